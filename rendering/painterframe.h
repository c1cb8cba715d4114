// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_PAINTERFRAME_H
#define TINYSVG_PAINTERFRAME_H

#include "rendering/painternode.h"
#include "rendering/painterrenderertransform.h"

#include <QColor>
#include <QDomElement>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QVector>

#include <memory>
#include <vector>

class QDomDocument;
class QPainter;

/*!
    A frame DOM drawn with painter calls, as Qt's SVG Tiny renderer draws
    the frame's text, without writing or parsing any text: built once per
    lowered copy of a document, with its animated attributes left as places
    that each frame gives their values.
    \code
        <svg viewBox="0 0 24 24"><circle cx="12" cy="12" r="[place 0]" fill="#f00"/></svg>
        frame.setValue(0, "3.5");           r read as a number, nothing else
        frame.draw(painter, bounds);        drawEllipse(QRectF(8.5, 8.5, 7, 7))
    \endcode
    The subset it draws: the root svg with its view box, groups, the basic
    shapes and path data, with transforms, solid paint, the opacities,
    stroke widths, caps, joins, miter limits, dash arrays and offsets, fill
    rules, display and visibility, inherited as the renderer inherits them.
    Where the renderer plays animateTransform itself, build() may be told
    to take those animations too: each frame's time gives their matrices as
    the frame's still text would have the renderer compute them.
    Anything else in the DOM (text, images, uses, references, style sheets,
    other renderer animations, units other than px, an attribute not
    modelled) makes build() decline; a value a frame gives that it cannot
    read makes that frame not drawable(). Either way the caller draws the
    frame through the renderer, the reference this picture matches.
*/
class PainterFrame
{
public:
    //! An animated attribute of an element of the DOM.
    struct Place
    {
        QDomElement element;
        QString attribute;
    };

    PainterFrame();
    ~PainterFrame();
    PainterFrame(const PainterFrame &) = delete;
    PainterFrame &operator=(const PainterFrame &) = delete;

    /*!
        The frame of \a dom, whose animated attributes are \a places (a null
        element stands for a place that draws nothing), holding the values
        the DOM has now; null when the DOM holds anything outside the subset.
    */
    static std::unique_ptr<PainterFrame> build(const QDomDocument &dom, const QVector<Place> &places,
                                               bool rendererTransforms = false,
                                               const QVector<QDomNode> &ending = QVector<QDomNode>());

    //! Gives place \a place the text \a value (a null string: the attribute is absent).
    void setValue(int place, const QString &value);
    //! Gives the renderer's animations document time \a time (ms).
    void setTime(int time);
    //! Gives ending renderer animation \a animation (an index into build()'s
    //! \a ending) the tag \a tag: one the renderer does not know retires it.
    void setTagName(int animation, const QString &tag);
    //! Whether every place holds a value drawn directly, and every renderer animation its time.
    bool drawable() const { return m_refused == 0 && !m_timeRefused; }
    /*!
        Whether an element has an opacity between 0 and 1 now over parts that
        may overlap (two paints in its content: two shapes, or a fill and a
        stroke), which a compositor draws as one layer where the renderer
        applies the opacity to each part. With one paint both pictures agree.
    */
    bool layersOpacity() const;
    /*!
        Draws the frame into \a bounds as the renderer does when given
        \a bounds as its size too; false (nothing drawn) when the frame is
        not drawable() or \a bounds is empty.
    */
    bool draw(QPainter *painter, const QRectF &bounds) const;

private:
    //! What a node hands down to its children.
    struct State;
    void drawNode(QPainter *painter, int index, const QTransform &world, State state) const;
    void drawShape(QPainter *painter, const PainterNode &node, const State &state) const;
    //! The paints (up to 2) of node \a index and its content, a fill or stroke of none given by \a filled and \a stroked.
    int paintsOf(int index, bool filled, bool stroked, bool &layers) const;

    std::vector<PainterNode> m_nodes; //!< in document order, the root first; each knows where its subtree ends
    QRectF m_viewBox; //!< the root's, or null
    //! Per place, its node (-1: none) and attribute, the text applied last and whether it was refused.
    struct PlaceState
    {
        int node = -1;
        PainterNode::Attribute attribute = PainterNode::Attribute::Ignored;
        QString text;
        bool refused = false;
    };
    QVector<PlaceState> m_places;
    int m_refused = 0;
    //! The renderer's animateTransforms; each node knows its own (PainterNode::rendererTransforms).
    std::vector<PainterRendererTransform> m_rendererTransforms;
    bool m_timeRefused = false;
    QVector<int> m_ending; //!< per ending renderer animation, its index in m_rendererTransforms or -1
    QVector<bool> m_retired; //!< per renderer animation, whether its element is retired now
};

#endif // TINYSVG_PAINTERFRAME_H
