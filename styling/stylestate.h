// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_STYLESTATE_H
#define TINYSVG_STYLESTATE_H

#include <QMap>
#include <QString>
#include <QVector>

#include <array>
#include <map>
#include <memory>

class AdjustableAttribute;

/*!
    What a host may restyle in one document, found once after it is loaded:
    the overridable occurrences of each registered style attribute (and of
    the adjustable points' coordinates), and the stops of the linear
    gradients that follow the fill colour, with each stop's step from the
    one before it. StyleRegistry and GradientRecolourer fill it and write
    through it; the item that shows the document keeps it beside it.
*/
class StyleState
{
public:
    using Occurrences = QVector<std::shared_ptr<AdjustableAttribute>>;
    using OccurrenceMap = QMap<QString, Occurrences>;
    using ColourOffsets = std::array<int, 3>;
    using GradientStopMap = std::map<std::shared_ptr<AdjustableAttribute>, ColourOffsets>;

    StyleState();
    ~StyleState();

    //! Per registered name, its occurrences in document order.
    OccurrenceMap occurrences;
    //! The recorded stops and their steps (red, green, blue) from the stop before.
    GradientStopMap gradientStops;
    //! Browser model: each recorded stop's colour as the author wrote it
    //! (attribute or style declaration), which the export writes back.
    std::map<std::shared_ptr<AdjustableAttribute>, QString> authorStopColours;
    //! Browser model: per override name, how each occurrence came by its value
    //! (a BrowserRestyle::Route), in the order of occurrences; -1 for an
    //! occurrence that is not painted itself (a use).
    QMap<QString, QVector<int>> routes;
    //! Browser model: per override name, the computed value that each
    //! occurrence had before any override (currentColor as the colour it names).
    QMap<QString, QStringList> computedValues;
    //! Browser model: per paint name, the animation texts that name
    //! currentColor, with the author's text as their base.
    OccurrenceMap keywordTexts;
};

#endif // TINYSVG_STYLESTATE_H
