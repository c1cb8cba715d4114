#include "renderoptions.h"

#include "common/framepainter.h"
#include "common/optionvalues.h"

#include <QCommandLineParser>

#include <cmath>

#include <unistd.h>

namespace {

struct Options {
    QCommandLineOption time{QStringLiteral("time"),
                            QStringLiteral("Item times to draw, comma-separated: 0,500,1.5s (ms unless \"s\")."),
                            QStringLiteral("list")};
    QCommandLineOption documentTime{QStringLiteral("document-time"),
                                    QStringLiteral("Document times to draw, as --time, bypassing the item clock "
                                                   "(no hold, no conclusion timing, no --speed or --playback)."),
                                    QStringLiteral("list")};
    QCommandLineOption frames{QStringLiteral("frames"),
                              QStringLiteral("Draw N frames: at --fps from 0, or spread over the whole playback."),
                              QStringLiteral("N")};
    QCommandLineOption fps{QStringLiteral("fps"), QStringLiteral("Frames per second for --frames."),
                           QStringLiteral("F")};
    QCommandLineOption output{{QStringLiteral("o"), QStringLiteral("output")},
                              QStringLiteral("Write frames in the format the extension names (PNG without one, or "
                                             "for \"-\", standard output, one frame); {n} is the frame index (0000), "
                                             "{t} the time in ms. Without any output option, one PNG frame goes to "
                                             "standard output unless that is a terminal."),
                              QStringLiteral("pattern")};
    QCommandLineOption sheet{QStringLiteral("sheet"),
                             QStringLiteral("Write one contact sheet (format as for -o), with the time under each "
                                            "frame."),
                             QStringLiteral("file")};
    QCommandLineOption columns{QStringLiteral("columns"),
                               QStringLiteral("Frames per row on the contact sheet (default: up to 6)."),
                               QStringLiteral("N")};
    QCommandLineOption title{QStringLiteral("title"),
                             QStringLiteral("Title of the contact sheet (default: the file name)."),
                             QStringLiteral("text")};
    QCommandLineOption frameSvg{QStringLiteral("frame-svg"),
                                QStringLiteral("Write the static SVG drawn at each time ({n}, {t} as for -o; "
                                               "\"-\" for standard output with one time)."),
                                QStringLiteral("pattern")};
    QCommandLineOption exportText{QStringLiteral("export"),
                                  QStringLiteral("Write the edited shape as SVG text (\"-\" for standard output)."),
                                  QStringLiteral("file")};
    QCommandLineOption size{QStringLiteral("size"),
                            QStringLiteral("Frame size. WxH: exactly that size, the shape scaled to fit and centred; "
                                           "N: the shape scaled to fit an NxN box, keeping its aspect, and the frame "
                                           "as large as the shape (a 200x100 shape at --size 80 is 80x40). Default: "
                                           "the viewBox's size."),
                            QStringLiteral("WxH|N")};
    QCommandLineOption width{{QStringLiteral("w"), QStringLiteral("width")},
                             QStringLiteral("Frame width; the height follows the shape's aspect. With -h: that size, "
                                            "as --size WxH."),
                             QStringLiteral("px")};
    QCommandLineOption height{{QStringLiteral("h"), QStringLiteral("height")},
                              QStringLiteral("Frame height; the width follows the shape's aspect (-h is the height, "
                                             "not help: see --help)."),
                              QStringLiteral("px")};
    QCommandLineOption zoom{QStringLiteral("zoom"),
                            QStringLiteral("Frame size as a factor of the viewBox's size (2 draws a 20x20 shape at "
                                           "40x40)."),
                            QStringLiteral("factor")};
    QCommandLineOption background{QStringLiteral("background"),
                                  QStringLiteral("Frame background colour (default: transparent in formats that keep "
                                                 "transparency, such as PNG, TIFF and WebP; white in the others, "
                                                 "such as JPEG and BMP, where transparency would turn black)."),
                                  QStringLiteral("colour")};
    QCommandLineOption fill{QStringLiteral("fill"), QStringLiteral("Fill colour override."),
                            QStringLiteral("colour")};
    QCommandLineOption stroke{QStringLiteral("stroke"), QStringLiteral("Outline colour override."),
                              QStringLiteral("colour")};
    QCommandLineOption fillOpacity{QStringLiteral("fill-opacity"),
                                   QStringLiteral("Fill opacity override, 0 to 255 or a percentage."),
                                   QStringLiteral("opacity")};
    QCommandLineOption strokeOpacity{QStringLiteral("stroke-opacity"),
                                     QStringLiteral("Outline opacity override, 0 to 255 or a percentage."),
                                     QStringLiteral("opacity")};
    QCommandLineOption strokeWidth{QStringLiteral("stroke-width"),
                                   QStringLiteral("Outline width override; the item's width is whole, so a fraction is "
                                                  "rounded."),
                                   QStringLiteral("width")};
    QCommandLineOption point{QStringLiteral("point"),
                             QStringLiteral("Move an adjustable point, named by its index (from 0) or its id, to "
                                            "X,Y (document units), clamped to its drag rectangle; repeatable. A "
                                            "number is read as an index."),
                             QStringLiteral("INDEX|ID=X,Y")};
    QCommandLineOption speed{QStringLiteral("speed"), QStringLiteral("Playback rate (default 1)."),
                             QStringLiteral("rate")};
    QCommandLineOption playback{QStringLiteral("playback"),
                                QStringLiteral("Playback length: the conclusion ends at this item time (default "
                                               "timing model only)."),
                                QStringLiteral("ms")};
    QCommandLineOption timing{QStringLiteral("timing"),
                              QStringLiteral("Timing model of the animation: default or browser (default: default)."),
                              QStringLiteral("model")};
    // -h is the height, as in other image converters; help has only its long name.
    QCommandLineOption help{QStringLiteral("help"), QStringLiteral("Show this help.")};
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Show the version.")};

    void addTo(QCommandLineParser &parser) const
    {
        parser.setApplicationDescription(
            QStringLiteral("Draws an animated SVG shape the way a TinySvgItem shows it, without a display."));
        parser.addPositionalArgument(QStringLiteral("input"), QStringLiteral("SVG file, or - for standard input."));
        parser.addOptions({time, documentTime, frames, fps, output, sheet, columns, title, frameSvg, exportText, size,
                           width, height, zoom, background, fill, stroke, fillOpacity, strokeOpacity, strokeWidth,
                           point, speed, playback, timing, help, version});
    }
};

const char *const HelpTail = R"(
Two timing models read the animation (--timing). The default model gives each
animation one interval from its begin (a begin list is read as its trailing
offset), plays the document once, holds the full view and times the
conclusion; Qt's renderer plays animateTransform and animateColor. The browser
model plays SMIL as web browsers do: begin and end lists with syncbases,
repeats, min, max, restart and fill; values, keyTimes, keySplines, calcMode,
by, to, additive and accumulate; set, animateColor, animateTransform and
animateMotion, all evaluated by the library. It has no hold, no conclusion and
no playback length: the item clock times --speed is the document clock.

Times are item times, read by the item's clock. In the default model the shape
plays to its full view, holds it (at least a second), and plays its conclusion
(the animation with id CONCLUSION) so that it ends at --playback. Without
--time or --frames, -o and --frame-svg draw the full view (the document's end
in the browser model), and --sheet nine frames spread over the whole playback
(over the document's duration in the browser model). --document-time draws
moments of the document itself: the frame text and Qt's renderer at exactly
that time, as an external sample of the document would show it (style
overrides and point moves still apply). A --point outside the point's drag
rectangle (tinysvg-check lists it) is clamped to it, as the studio's handles
are; a note on standard error says so.

--frame-svg writes the text that the library hands to Qt's SVG renderer at
that moment: animated values, style overrides and point moves written in.
In the default model, animations that the renderer plays itself
(animateColor, animateTransform) stay in that text and are evaluated by the
renderer at the frame's time when it draws; a still of the text in another
SMIL engine shows them at their start. Clip paths stay as written; the
library draws their shapes as an eraser over the frame. In the browser model
the text is a still with no animation elements left, and clip paths clip.

Exit status:
  0  success
  2  bad option, option value or combination
  3  the input cannot be read
  4  the input is not well-formed XML, or not text in its encoding
  5  Qt's SVG renderer rejects the document, or it has no viewBox: nothing is
     drawn; or its frames are too large to draw at its own size (use --size)
  6  an output file cannot be written (a missing folder, a full disk)
)";

QCommandLineParser &configuredParser(QCommandLineParser &parser, const Options &options)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    options.addTo(parser);
    return parser;
}

// Reads one option's value with \a reader, or sets the error.
template<typename Reader>
bool readValue(const QCommandLineParser &parser, const QCommandLineOption &option, ToolError &error, Reader reader)
{
    if (!parser.isSet(option))
        return true;
    QString problem;
    const QString text = parser.value(option);
    if (reader(text, problem))
        return true;
    error = ToolError::usage(QStringLiteral("--%1 %2: %3").arg(option.names().constLast(), text, problem));
    return false;
}

bool standardOutputIsTerminal()
{
    return isatty(STDOUT_FILENO) == 1;
}

} // namespace

QString RenderOptions::helpText()
{
    QCommandLineParser parser;
    const Options options;
    return configuredParser(parser, options).helpText() + QString::fromUtf8(HelpTail);
}

RenderOptions RenderOptions::parse(const QStringList &arguments, ToolError &error)
{
    RenderOptions result;
    QCommandLineParser parser;
    const Options o;
    configuredParser(parser, o);
    if (!parser.parse(arguments)) {
        error = ToolError::usage(parser.errorText());
        return result;
    }
    result.helpRequested = parser.isSet(o.help);
    result.versionRequested = parser.isSet(o.version);
    if (result.helpRequested || result.versionRequested)
        return result;

    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        error = ToolError::usage(positional.isEmpty() ? QStringLiteral("no input file given (see --help)")
                                                      : QStringLiteral("more than one input file given"));
        return result;
    }
    result.input = positional.constFirst();

    ShapeSettings &s = result.settings;
    using namespace OptionValues;
    const bool valuesRead =
        readValue(parser, o.time, error, [&](const QString &t, QString &e) { return readTimeList(t, result.times, e); })
        && readValue(parser, o.documentTime, error,
                     [&](const QString &t, QString &e) { return readTimeList(t, result.documentTimes, e); })
        && readValue(parser, o.frames, error,
                     [&](const QString &t, QString &e) {
                         int n = 0;
                         return readInt(t, 1, 100000, n, e) && (result.frameCount = n, true);
                     })
        && readValue(parser, o.fps, error,
                     [&](const QString &t, QString &e) {
                         double f = 0;
                         return readPositive(t, f, e) && (result.fps = f, true);
                     })
        && readValue(parser, o.columns, error,
                     [&](const QString &t, QString &e) { return readInt(t, 1, 1000, result.sheetColumns, e); })
        && readValue(parser, o.size, error,
                     [&](const QString &t, QString &e) {
                         // One number is the side of a square box; WxH is the size itself.
                         if (!t.contains(QLatin1Char('x'), Qt::CaseInsensitive)) {
                             int side = 0;
                             if (readInt(t, 1, FramePainter::MaxSide, side, e))
                                 return result.size.box = side, true;
                             e = QStringLiteral("not a size WxH or N, from 1 to %1 px").arg(FramePainter::MaxSide);
                             return false;
                         }
                         QSize size;
                         return readSize(t, size, e) && (result.size.exact = size, true);
                     })
        && readValue(parser, o.width, error,
                     [&](const QString &t, QString &e) {
                         int v = 0;
                         return readInt(t, 1, FramePainter::MaxSide, v, e) && (result.size.width = v, true);
                     })
        && readValue(parser, o.height, error,
                     [&](const QString &t, QString &e) {
                         int v = 0;
                         return readInt(t, 1, FramePainter::MaxSide, v, e) && (result.size.height = v, true);
                     })
        && readValue(parser, o.zoom, error,
                     [&](const QString &t, QString &e) {
                         double v = 0;
                         return readPositive(t, v, e) && (result.size.zoom = v, true);
                     })
        && readValue(parser, o.background, error,
                     [&](const QString &t, QString &e) {
                         QColor c;
                         return readColor(t, c, e) && (result.background = c, true);
                     })
        && readValue(parser, o.fill, error,
                     [&](const QString &t, QString &e) {
                         QColor c;
                         return readColor(t, c, e) && (s.fill = c, true);
                     })
        && readValue(parser, o.stroke, error,
                     [&](const QString &t, QString &e) {
                         QColor c;
                         return readColor(t, c, e) && (s.stroke = c, true);
                     })
        && readValue(parser, o.fillOpacity, error,
                     [&](const QString &t, QString &e) {
                         int v = 0;
                         return readOpacity(t, v, e) && (s.fillOpacity = v, true);
                     })
        && readValue(parser, o.strokeOpacity, error,
                     [&](const QString &t, QString &e) {
                         int v = 0;
                         return readOpacity(t, v, e) && (s.strokeOpacity = v, true);
                     })
        && readValue(parser, o.strokeWidth, error,
                     [&](const QString &t, QString &e) {
                         double v = 0;
                         if (!readNumberIn(t, 0, 1000, v, e))
                             return false;
                         s.strokeWidth = static_cast<int>(std::lround(v));
                         if (*s.strokeWidth != v)
                             result.notes << QStringLiteral("--stroke-width %1: the item's outline width is whole, "
                                                            "so %2 is used")
                                                 .arg(t.trimmed())
                                                 .arg(*s.strokeWidth);
                         return true;
                     })
        && readValue(parser, o.speed, error,
                     [&](const QString &t, QString &e) {
                         double v = 0;
                         return readPositive(t, v, e) && (s.speed = v, true);
                     })
        && readValue(parser, o.playback, error,
                     [&](const QString &t, QString &e) {
                         int v = 0;
                         return readTime(t, v, e) && (s.playback = v, true);
                     })
        && readValue(parser, o.timing, error,
                     [&](const QString &t, QString &e) { return readTimingModel(t, result.timing, e); });
    if (!valuesRead)
        return result;

    // --point may be given several times; each value is checked on its own.
    const QStringList pointTexts = parser.values(o.point);
    for (const QString &text : pointTexts) {
        ShapeSettings::PointMove move{0, QString(), QPointF()};
        QString problem;
        if (!readPoint(text, move.index, move.id, move.position, problem)) {
            error = ToolError::usage(QStringLiteral("--point %1: %2").arg(text, problem));
            return result;
        }
        s.points.append(move);
    }

    result.framePattern = parser.value(o.output);
    result.sheetFile = parser.value(o.sheet);
    result.sheetTitle = parser.value(o.title);
    result.frameSvgPattern = parser.value(o.frameSvg);
    result.exportFile = parser.value(o.exportText);

    // -w and -h together name the size itself; each alone lets the aspect give the other side.
    OutputSize &size = result.size;
    if (size.width && size.height) {
        size.exact = QSize(*size.width, *size.height);
        size.width.reset();
        size.height.reset();
    }
    const int sizings = (parser.isSet(o.size) ? 1 : 0) + (parser.isSet(o.width) || parser.isSet(o.height) ? 1 : 0)
        + (parser.isSet(o.zoom) ? 1 : 0);
    if (sizings > 1) {
        error = ToolError::usage(QStringLiteral("--size, -w/-h and --zoom each set the frame size: give one of them"));
        return result;
    }

    // A converter's habit: with no output named, the image goes down the pipe.
    const bool outputNamed = !result.framePattern.isEmpty() || !result.sheetFile.isEmpty()
        || !result.frameSvgPattern.isEmpty() || !result.exportFile.isEmpty();
    if (!outputNamed && !standardOutputIsTerminal())
        result.framePattern = QStringLiteral("-");

    int toStandardOutput = 0;
    for (const QString *path : {&result.framePattern, &result.sheetFile, &result.frameSvgPattern, &result.exportFile})
        toStandardOutput += *path == QLatin1String("-") ? 1 : 0;
    if (result.timing == TimingModel::Browser && parser.isSet(o.playback))
        error = ToolError::usage(QStringLiteral("--playback has no meaning in the browser timing model (it has no "
                                                "conclusion to time)"));
    else if (parser.isSet(o.time) && (result.frameCount || result.fps))
        error = ToolError::usage(QStringLiteral("--time cannot be combined with --frames or --fps"));
    else if (parser.isSet(o.documentTime) && (parser.isSet(o.time) || result.frameCount || result.fps))
        error = ToolError::usage(QStringLiteral("--document-time cannot be combined with --time, --frames or --fps"));
    else if (result.framePattern.isEmpty() && result.sheetFile.isEmpty() && result.frameSvgPattern.isEmpty()
             && result.exportFile.isEmpty())
        error = ToolError::usage(QStringLiteral("nothing to write: give -o, --sheet, --frame-svg or --export "
                                                "(standard output is a terminal, so no image goes there unless "
                                                "asked for with -o -)"));
    else if (toStandardOutput > 1)
        error = ToolError::usage(QStringLiteral("only one output can go to standard output (\"-\")"));
    return result;
}
