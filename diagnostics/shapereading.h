// Tools-only interface: for the programs bundled with the library
// (tinysvg-check, tinysvg-studio). Exported from the shared library so that
// they need nothing else, but not installed, and without any compatibility
// promise: it changes with the tools, in the same commit. Hosts use the
// public headers under include/tinysvg/.
#ifndef TINYSVG_SHAPEREADING_H
#define TINYSVG_SHAPEREADING_H

#include <tinysvg/timingmodel.h>
#include <tinysvg/tinysvg_export.h>

#include <QMap>
#include <QPair>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

#include <optional>

/*!
    How the library reads one shape: the facts that tinysvg-check prints.
    Times are document times in milliseconds; line numbers refer to the
    start of an element in the author's text (0 when unknown), and columns
    (from 1) to the "<" that starts it.

    ShapeReading::read() fills what only the library's internals know. The
    fields marked "from the item" are what a host reads from a TinySvgItem
    (TinySvgItem::fullViewTime(), adjustablePointPos(), adjustablePointBounds(),
    adjustablePointId(), diagnostics()); read() leaves them empty and the
    tools fill them through that public API.
*/
struct ShapeReport
{
    //! One \c animate element, as the library's animation engine plays it.
    struct Animation {
        int line = 0;
        int column = 0;
        QString element;       // the animated element, "rect#tile"
        QString attributeName; // the attribute it drives
        QString kind;          // colour, number, number list, text, adjustable point
        QString beginText;     // "begin" as written
        int begin = 0;         // resolved
        bool beginRewritten = false; // begin written otherwise than as its resolved clock value (a reference)
        int end = 0;           // begin + one dur
        int repeatCount = 1;   // -1: indefinite
        bool freeze = false;
        bool discrete = false;
        int keyCount = 0;
        QString id;
    };

    //! One animateColor or animateTransform, which Qt's renderer plays itself.
    struct RendererAnimation {
        int line = 0;
        int column = 0;
        QString tag;
        QString element;
        QString what; // attributeName, and type for animateTransform
        QString beginText; // "begin" as written
        QString begin;     // "begin" as the renderer receives it, after begin references are resolved
        QString dur;
        QString repeatCount;
        // The same three as the player of the model reads them (Qt's renderer
        // in the default model, the library's timeline in the browser model):
        std::optional<double> beginTime; // ms, of the first interval; none when it never begins
        std::optional<double> duration;  // ms, one simple duration; none when indefinite or unplayable
        std::optional<double> repeats;   // 1 without repeatCount; none for indefinite
    };

    //! One adjustable point, in the order of TinySvgItem's point indexes.
    struct Point {
        int index = 0;
        int line = 0;
        int column = 0;
        QString id;            // from the item
        QPointF position;      // from the item
        QRectF bounds;         // from the item
        bool complete = false; // id, posX and posY: references to it are replaced
    };

    struct StyleOccurrence {
        int line = 0;
        int column = 0;
        QString element;
        QString value;
    };

    //! What one of the host's five style overrides reaches.
    struct Override {
        QString name;        // the attribute it writes: fill, stroke, stroke-width, fill-opacity, stroke-opacity
        int occurrences = 0; // what it writes (for fill, the stops of gradients that follow it too)
        QString reason;      // when it reaches nothing, why: "no fill attribute may be written (...)"
        bool authored = false; // reaching nothing, the shape writes the attribute in a form it cannot reach
        // Browser model: the painted elements it reaches, and how many by each route.
        int painted = 0;
        QVector<QPair<QString, int>> routes;
    };

    struct Warning {
        int line = 0;
        int column = 0;
        QString code;    // short stable name for scripts ("smil-unread-attribute")
        QString message; // one line for authors
    };

    //! What the library rewrites so that Qt's renderer draws SVG it does not know.
    struct Lowering {
        int symbols = 0;           // symbols drawn only through uses
        int symbolUses = 0;        // uses placed in a symbol's viewport
        int clippedViewports = 0;  // of those, viewports that a browser cuts and Qt draws uncut
        int hrefs = 0;             // plain href read as xlink:href
        int hiddenDefinitions = 0; // clip paths, masks, ... moved into defs
    };

    //! One use of what the browser model draws beyond Qt's renderer (EffectRules).
    struct Effect {
        int line = 0;
        int column = 0;
        QString construct; // mask, group opacity, filter, pattern, marker, font
        QString element;   // the element that uses it, "g#a"
        QString detail;    // what it uses: "url(#m)", an opacity, "fill url(#p)", the family a text is drawn in
        QString reason;    // why it is not drawn; empty when it is
    };

    QString name; // the tool's name for the input
    //! The model the shape was read with.
    TimingModel timing = TimingModel::Default;
    //! The text is one line, so columns are shown beside line numbers.
    bool singleLine = false;
    bool hasViewBox = false;
    QRectF rect;
    int duration = 0;
    int rendererDuration = 0;
    int fullViewTime = 0; // from the item
    int conclusionDuration = 0;
    QString conclusion; // the deciding CONCLUSION element, empty without one
    QVector<Animation> animations;
    QVector<RendererAnimation> rendererAnimations;
    QVector<Point> points;
    QMap<QString, QVector<StyleOccurrence>> styleAttributes; // the five overridable names
    Lowering lowering;
    QVector<Override> overrides; // in the order the item applies them
    QVector<Warning> warnings; // from the item, and the tools' own findings
    //! In a model whose frames draw them (FrameModel::drawsEffects()), in document order; else empty.
    QVector<Effect> effects;
};

/*!
    The library's reading of a shape, for the report of tinysvg-check: what
    the document resolved (animations with their begins and ends, what Qt's
    renderer receives, the conclusion, the overridable style occurrences,
    the lowering of a frame), pointed at the author's text.
*/
class TINYSVG_EXPORT ShapeReading
{
public:
    /*!
        The report of \a text read with the timing model \a model, without
        the fields marked "from the item" and without a name; points come one
        per adjustable point element, in document order. The text must be
        one that TinySvgItem::loadVerdict() accepts as XML.
    */
    static ShapeReport read(const QString &text, TimingModel model = TimingModel::Default);

    /*!
        What each of the host's style overrides reaches in \a text read with
        \a model, as ShapeReport::overrides gives it, for a tool that applies
        overrides and reads nothing else of the report.
    */
    static QVector<ShapeReport::Override> overrides(const QString &text, TimingModel model = TimingModel::Default);
};

#endif // TINYSVG_SHAPEREADING_H
