// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_MARKERLOWERING_H
#define TINYSVG_MARKERLOWERING_H

#include <QByteArray>

/*!
    Markers, which Qt's SVG Tiny renderer does not draw, written out as
    groups it draws: after each path, line, polyline and polygon whose
    marker-start, marker-mid or marker-end (or the marker shorthand in a
    style) names a \c marker, a group holds a copy of the marker's content
    at each vertex (MarkerVertices) under the marker's transform:

    \code
        <marker id="a" viewBox="0 0 10 10" refX="5" refY="5" orient="auto"><path d="M0 0 10 5 0 10z"/></marker>
        <line x2="20" stroke-width="2" marker-end="url(#a)"/>
    \endcode
    gets, after the line, the arrow head's path in a group moved to (20, 0),
    turned along the line, scaled by the stroke width (markerUnits
    strokeWidth) and by the view box onto the 3 × 3 marker viewport, with
    its reference point (5, 5) on the vertex.

    orient is "auto", "auto-start-reverse" (the start marker turned half
    round) or an angle; copies whose content reaches past the marker
    viewport are cut to it unless overflow is visible. The content inherits the marker's own presentation
    attributes over SVG's initial values, not the shape's. A frame gets at
    most MaxCopies copies; markers beyond are not drawn.
*/
class MarkerLowering
{
public:
    //! Marker copies one frame may add.
    static constexpr int MaxCopies = 20000;
    //! Copies a frame may cut to their viewport (each a clip the frame composes); more are drawn uncut.
    static constexpr int MaxClips = 16;

    //! Whether \a frame may refer to markers (a test of its text, no parsing).
    static bool mayLower(const QByteArray &frame);

    //! \a frame with its markers written out; \a frame itself when it has none.
    static QByteArray lower(const QByteArray &frame);
};

#endif // TINYSVG_MARKERLOWERING_H
