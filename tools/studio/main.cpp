// tinysvg-studio: try a shape out as a host would show it.

#include "studiowindow.h"

#include "common/outputfile.h"
#include "common/toolmessages.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

int main(int argc, char *argv[])
{
    ToolMessages::install();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral(TINYSVG_TOOL_NAME));
    QApplication::setApplicationVersion(QStringLiteral(TINYSVG_VERSION));
    const QString tool = QApplication::applicationName();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows an animated SVG shape with the controls of a host."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Draw the window once the shape is shown, write it to FILE (format by extension, PNG "
                       "without one, \"-\" for standard output) and exit; with QT_QPA_PLATFORM=offscreen no "
                       "display is needed."),
        QStringLiteral("FILE"));
    parser.addOption(screenshot);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("SVG shape to open."),
                                 QStringLiteral("[file]"));
    parser.process(application);

    const QString screenshotFile = parser.value(screenshot);
    if (!screenshotFile.isEmpty()) {
        // A name no writer knows is a usage error, found before the window opens.
        QByteArray format;
        if (const ToolError error = OutputFile::imageFormat(QStringLiteral("--screenshot"), screenshotFile, format);
            error.failed())
            return reportError(tool, error);
    }

    StudioWindow window;
    // A file named on the command line must open: a script would otherwise go on with an empty window.
    if (!parser.positionalArguments().isEmpty()) {
        if (const ToolError error = window.load(parser.positionalArguments().constFirst()); error.failed())
            return reportError(tool, error);
    }
    window.show();
    if (!screenshotFile.isEmpty()) {
        // Queued behind the events of showing, so that layout and view fitting are done.
        QTimer::singleShot(0, &window, [&window, &screenshotFile, &tool] {
            const ToolError error = OutputFile::writeImage(screenshotFile, window.grab().toImage());
            QCoreApplication::exit(error.failed() ? reportError(tool, error) : toInt(ExitCode::Ok));
        });
    }
    return QApplication::exec();
}
