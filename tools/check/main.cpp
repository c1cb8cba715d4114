// tinysvg-check: tells a shape's author how the library reads the shape.

#include "reportwriter.h"
#include "shapeinspector.h"

#include "common/optionvalues.h"
#include "common/outputfile.h"
#include "common/shapeinput.h"
#include "common/toolmessages.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QJsonDocument>

#include <cstdio>

namespace {

const char *const HelpTail = R"(
The report lists the timing model, the document rectangle, the duration and
the full-view time (when the CONCLUSION animation begins), every <animate>
with its kind and resolved begin and end, the animations Qt's renderer plays
itself, the adjustable points with the rectangles they may be dragged in, the
style attributes a host can override, and warnings for what the library
ignores or reads differently than a browser would. Times are document times
in ms.

With --timing browser the shape is read as the browser timing model plays it:
the warnings name what that model never fires (event, accessKey and wallclock
begins and ends) or ignores (the CONCLUSION id), and leave out the default
model's own limits, and the report lists per override the painted elements it
reaches and by which route. In the default model, a file written for browsers' timing
(begin lists, keySplines, repeats without freeze, set, animateMotion...) gets
the hint browser-timing-suggested.

With --json, an input that cannot be read, is not XML or is rejected by Qt's
renderer gives {"file": ..., "error": {"code": ..., "message": ...}} on
standard output instead of the report (code: unreadable, not-xml or
rejected), the message on standard error and the exit status below.

Exit status:
  0  the shape was read (warnings or not, unless --strict)
  1  --strict was given and there are warnings
  2  bad option or usage
  3  the input cannot be read
  4  the input is not well-formed XML, or not text in its encoding
  5  Qt's SVG renderer rejects the document: nothing would be drawn
  6  the report cannot be written (standard output is full or closed)
)";

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ToolMessages::install();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral(TINYSVG_TOOL_NAME));
    QApplication::setApplicationVersion(QStringLiteral(TINYSVG_VERSION));
    const QString tool = QApplication::applicationName();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tells how the library reads an animated SVG shape."));
    parser.addPositionalArgument(QStringLiteral("input"), QStringLiteral("SVG file, or - for standard input."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Write the report as JSON."));
    const QCommandLineOption strict(QStringLiteral("strict"), QStringLiteral("Exit with status 1 on warnings."));
    const QCommandLineOption timing(QStringLiteral("timing"),
                                    QStringLiteral("Timing model to read the shape with: default or browser "
                                                   "(default: default)."),
                                    QStringLiteral("model"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version."));
    parser.addOptions({json, strict, timing, help, version});

    if (!parser.parse(QApplication::arguments()))
        return reportError(tool, ToolError::usage(parser.errorText()));
    if (parser.isSet(help)) {
        std::fputs(qUtf8Printable(parser.helpText() + QString::fromUtf8(HelpTail)), stdout);
        return toInt(ExitCode::Ok);
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", qUtf8Printable(tool), TINYSVG_VERSION);
        return toInt(ExitCode::Ok);
    }
    if (parser.positionalArguments().size() != 1)
        return reportError(tool, ToolError::usage(parser.positionalArguments().isEmpty()
                                                      ? QStringLiteral("no input file given (see --help)")
                                                      : QStringLiteral("more than one input file given")));

    TimingModel model = TimingModel::Default;
    if (QString problem; parser.isSet(timing) && !OptionValues::readTimingModel(parser.value(timing), model, problem))
        return reportError(tool, ToolError::usage(QStringLiteral("--timing %1: %2").arg(parser.value(timing), problem)));

    const ShapeInput input = ShapeInput::read(parser.positionalArguments().constFirst());
    if (input.error().failed()) {
        // A script that reads the JSON report learns why there is none on the same stream.
        if (parser.isSet(json))
            OutputFile::write(QStringLiteral("-"), QJsonDocument(ReportWriter::errorJson(input.name(), input.error())).toJson());
        return reportError(tool, input.error());
    }

    const ShapeReport report = ShapeInspector::inspect(input.name(), input.text(), model);
    const QByteArray out = parser.isSet(json) ? QJsonDocument(ReportWriter::json(report)).toJson()
                                              : ReportWriter::text(report).toUtf8();
    if (const ToolError error = OutputFile::write(QStringLiteral("-"), out); error.failed())
        return reportError(tool, error);
    return parser.isSet(strict) && !report.warnings.isEmpty() ? toInt(ExitCode::Warnings) : toInt(ExitCode::Ok);
}
