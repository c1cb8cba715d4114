// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_FILTERPIXELS_H
#define TINYSVG_FILTERPIXELS_H

#include <QColor>
#include <QImage>
#include <QPointF>

#include <array>

/*!
    The pixel operations of filter primitives, on premultiplied ARGB32
    images of one size (FilterEffect's working area in device pixels).

    Colours are read in the colour space an image is in: FilterEffect
    converts between sRGB and linear RGB with toLinear() and toSrgb() where
    a primitive's color-interpolation-filters asks for it.
*/
class FilterPixels
{
public:
    //! Largest blur deviation in device pixels; a larger one is not drawn.
    static constexpr double MaxDeviation = 2048;
    //! Largest morphology radius in device pixels.
    static constexpr int MaxRadius = 256;
    //! Most pixel visits of one morphology; a larger one leaves its input as it is.
    static constexpr qint64 MaxMorphologyWork = qint64(1) << 27;

    //! A transparent image of \a size, ready to draw into.
    static QImage blank(const QSize &size);

    //! \a image with its colours converted from sRGB to linear RGB.
    static QImage toLinear(const QImage &image);
    //! \a image with its colours converted from linear RGB to sRGB.
    static QImage toSrgb(const QImage &image);
    //! The alpha of \a image in black.
    static QImage alphaOnly(const QImage &image);

    /*!
        A Gaussian blur with deviations \a sx and \a sy (device pixels): a
        deviation of 2 or more as three box blurs, a smaller one as the
        kernel itself; edges are transparent. An axis whose deviation is not
        positive is left as it is.
    */
    static QImage blur(const QImage &image, double sx, double sy);
    //! \a image moved by \a offset device pixels (filtered where not whole pixels).
    static QImage offset(const QImage &image, const QPointF &offset);
    //! \a matrix (4 rows of 5, the last column in units of 1) applied to the unpremultiplied colours.
    static QImage colourMatrix(const QImage &image, const std::array<double, 20> &matrix);
    //! k1 i1 i2 + k2 i1 + k3 i2 + k4 of the premultiplied channels, clamped.
    static QImage arithmetic(const QImage &in, const QImage &in2, double k1, double k2, double k3, double k4);
    //! \a in drawn over \a in2 with \a mode (a QPainter composition mode).
    static QImage compose(const QImage &in, const QImage &in2, int mode);
    //! The separable blend modes of feBlend.
    enum class Blend { Normal, Multiply, Screen, Darken, Lighten, Overlay, ColorDodge, ColorBurn, HardLight, SoftLight,
                       Difference, Exclusion };
    //! \a in blended over \a in2 with \a mode (the W3C compositing formulas, computed here alike in every Qt).
    static QImage blend(const QImage &in, const QImage &in2, Blend mode);
    //! \a colour as a premultiplied pixel of \a image's size, filling it.
    static QImage flood(const QSize &size, const QColor &colour, bool linear);
    //! Each channel (A, R, G, B) of the unpremultiplied colours through its table of 256 values.
    static QImage transfer(const QImage &image, const std::array<std::array<quint8, 256>, 4> &tables);
    /*!
        feMorphology: each channel the largest (\a dilate) or smallest value
        within \a rx and \a ry pixels (radii up to MaxRadius; work up to
        MaxMorphologyWork, else \a image as it is).
    */
    static QImage morphology(const QImage &image, int rx, int ry, bool dilate);
};

#endif // TINYSVG_FILTERPIXELS_H
