// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_TRANSFORMLAYERS_H
#define TINYSVG_TRANSFORMLAYERS_H

#include "dom/domwriter.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QTransform>
#include <QVector>

/*!
    A frame whose only animated values are the transforms of a few elements
    (a spinner turning one group), split into layers in paint order: the
    static content before the first animated element, that element without
    its transform, the content between it and the next one, and so on.

    \code
        <circle/>  <g><animateTransform type="rotate" .../>...</g>  <rect/>
        layers:    circle | g, drawn turned by its transform | rect
    \endcode

    Each layer's text never changes, so each is parsed by Qt's renderer once;
    a frame draws the layers with the animated element's transform applied by
    the painter instead of the text. The picture is the one Qt draws from the
    whole frame text: the element's transform enters the painter exactly where
    the renderer would apply it, between its parent's transforms and its
    content.

    build() declines (isNull()) whatever layering could change: animated
    elements inside one another or inside definitions, an element shown by a
    \c use (a layer without it would hide its copy too), style sheets, a
    transform on the root, and frames that clip.
*/
class TransformLayers
{
public:
    struct Layer
    {
        QByteArray text; //!< the layer's document, lowered
        int element = -1; //!< the animated element it shows (index into the build's list), or -1
        QTransform inner; //!< for an element's layer: its parent's user space to the renderer's device space
    };

    TransformLayers() = default;
    /*!
        Splits \a dom (a frame DOM, prepared and lowered) around \a animated,
        the elements whose transforms frames change, drawn into \a bounds.
        Layer texts are written with \a indent and \a order; \a dom is
        left as it was.
    */
    static TransformLayers build(QDomDocument &dom, const QVector<QDomElement> &animated, const QRectF &bounds,
                                 int indent, const DomWriter::AttributeOrder &order);

    bool isNull() const { return m_layers.isEmpty(); }
    const QVector<Layer> &layers() const { return m_layers; }

    /*!
        The painter transform that draws an element's layer as if its
        transform were \a transform, when the painter's own transform is \a
        painter.
    */
    static QTransform layerTransform(const Layer &layer, const QTransform &transform, const QTransform &painter);

private:
    QVector<Layer> m_layers;
};

#endif // TINYSVG_TRANSFORMLAYERS_H
