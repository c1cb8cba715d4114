// tinysvg-render: draws frames of an animated SVG shape without a display.

#include "renderjob.h"
#include "renderoptions.h"

#include "common/toolmessages.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Headless by default: the tool needs no display, only Qt's offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ToolMessages::install();
    // TinySvgItem is a graphics-view item, a widgets-module class.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral(TINYSVG_TOOL_NAME));
    QApplication::setApplicationVersion(QStringLiteral(TINYSVG_VERSION));

    const QString tool = QApplication::applicationName();
    ToolError error;
    const RenderOptions options = RenderOptions::parse(QApplication::arguments(), error);
    if (error.failed())
        return reportError(tool, error);
    if (options.helpRequested) {
        std::fputs(qUtf8Printable(RenderOptions::helpText()), stdout);
        return toInt(ExitCode::Ok);
    }
    if (options.versionRequested) {
        std::printf("%s %s\n", qUtf8Printable(tool), TINYSVG_VERSION);
        return toInt(ExitCode::Ok);
    }

    RenderJob job(options);
    if (const ToolError failure = job.run(); failure.failed())
        return reportError(tool, failure);
    return toInt(ExitCode::Ok);
}
