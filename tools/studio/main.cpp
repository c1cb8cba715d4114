// tinysvg-studio: try a shape out as a host would show it.

#include "studiowindow.h"

#include "common/toolmessages.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char *argv[])
{
    ToolMessages::install();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tinysvg-studio"));
    QApplication::setApplicationVersion(QStringLiteral(TINYSVG_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows an animated SVG shape with the controls of a host."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("SVG shape to open."), QStringLiteral("[file]"));
    parser.process(application);

    StudioWindow window;
    if (!parser.positionalArguments().isEmpty())
        window.openFile(parser.positionalArguments().constFirst());
    window.show();
    return QApplication::exec();
}
