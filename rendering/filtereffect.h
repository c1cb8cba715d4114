// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_FILTEREFFECT_H
#define TINYSVG_FILTEREFFECT_H

#include <QDomElement>
#include <QImage>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QVector>

/*!
    A \c filter element read for drawing: its region and its chain of
    primitives, applied to the picture of the filtered element in device
    pixels.

    \code
        <filter id="goo">
          <feGaussianBlur in="SourceGraphic" stdDeviation="1" result="y"/>
          <feColorMatrix in="y" values="1 0 0 0 0  0 1 0 0 0  0 0 1 0 0  0 0 0 18 -7" result="z"/>
          <feBlend in="SourceGraphic" in2="z"/>
        </filter>
    \endcode
    blurs the element, makes the blur's alpha steep (shapes that come close
    merge) and draws the element over it. The region is the element's
    bounding box grown by 10 % on each side (filterUnits objectBoundingBox);
    lengths of the primitives are in user space (primitiveUnits).

    Primitives: feGaussianBlur, feOffset, feFlood, feColorMatrix,
    feComposite, feMerge, feBlend, feDropShadow, feComponentTransfer and
    feMorphology, each in the colour space its color-interpolation-filters
    names (its own, else the filter's or its ancestors'; linear RGB by
    default). A filter
    with any other primitive, or an input the picture cannot give
    (BackgroundImage, FillPaint), is unsupported: its element is drawn
    without it.

    Deviations, offsets and the region are read in the element's user space
    and taken to the device with the element's transform: a blur's
    deviation scales with the transform's scale on each axis.
*/
class FilterEffect
{
public:
    //! Primitives a filter may chain; one with more is not drawn.
    static constexpr int MaxPrimitives = 64;

    //! Reads \a filter (a \c filter element); isSupported() tells whether it can be drawn.
    explicit FilterEffect(const QDomElement &filter);

    //! Whether every primitive and input of the filter can be drawn.
    bool isSupported() const { return m_supported; }
    //! Why the filter cannot be drawn (its first primitive or input that cannot); empty when it can.
    QString unsupportedReason() const { return m_unsupportedReason; }
    //! Whether the filter has no primitives: its element is not drawn at all.
    bool isEmpty() const { return m_primitives.isEmpty(); }
    //! Whether the region depends on the element's bounding box.
    bool needsBoundingBox() const { return m_regionInBox || m_primitivesInBox; }

    /*!
        The filter region in the element's user space, for the element's
        bounding box \a box and a viewport of \a viewport (percentages of
        user-space lengths).
    */
    QRectF region(const QRectF &box, const QSizeF &viewport) const;
    /*!
        How far, in device pixels, the primitives may carry content
        (blurs, offsets) under \a toDevice for \a box: the margin of the
        working area beyond what is visible.
    */
    double reach(const QTransform &toDevice, const QRectF &box) const;

    /*!
        Applies the filter to \a source, the element drawn in sRGB into the
        working area \a area (device pixels), the element's user space
        mapped to the device by \a toDevice; \a box is its bounding box and
        \a regionOnDevice the filter region mapped to the device.
    */
    QImage apply(const QImage &source, const QRect &area, const QTransform &toDevice, const QRectF &box,
                 const QPolygonF &regionOnDevice) const;

    /*!
        \a rect of user space on the device under \a toDevice: grown to whole
        pixels where the transform keeps axes (regions are cut at pixel edges).
    */
    static QPolygonF onDevice(const QRectF &rect, const QTransform &toDevice);

private:
    struct Primitive
    {
        QDomElement element;
        QString kind; //!< the local name without "fe"
        QString in;
        QString in2;
        QString result;
        bool linear = true; //!< color-interpolation-filters is linearRGB
        QStringList mergeInputs; //!< of feMerge
    };

    void markUnsupported(const QString &reason);

    QVector<Primitive> m_primitives;
    QString m_unsupportedReason;
    QDomElement m_filter;
    bool m_supported = true;
    bool m_regionInBox = true; //!< filterUnits objectBoundingBox
    bool m_primitivesInBox = false; //!< primitiveUnits objectBoundingBox
};

#endif // TINYSVG_FILTEREFFECT_H
