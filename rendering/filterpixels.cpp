/*
 * Does the per-pixel arithmetic of the filter primitives on premultiplied 32-bit ARGB images.
 * Inputs are left as they are and a result image is returned; nothing is kept between calls but
 * the two colour space tables. Functions that map colours unpremultiply, compute and premultiply
 * again, while blurring, compositing and morphology work on the premultiplied values directly. Two
 * images that go in together must have the same size.
 */
#include "rendering/filterpixels.h"

#include <QPainter>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

// Rounds to the nearest integer and limits to 0 to 255. The limits are tested before the
// conversion, so a value too large for an int is not converted.
int clampByte(double v)
{
    return v <= 0 ? 0 : v >= 255 ? 255 : int(v + 0.5);
}

// The 256 entries of an 8-bit transfer between sRGB and linear RGB.
const std::array<quint8, 256> &transferTable(bool toLinear)
{
    // Both tables are built on first use and live as long as the program, so the returned
    // reference stays valid. As examples, sRGB 128 becomes linear 55 and 55 goes back to 128, but
    // sRGB 1 to 6 all round to linear 0 and cannot be recovered.
    static const auto make = [](bool linear) {
        std::array<quint8, 256> table{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            const double v = linear ? (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4))
                                    : (c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055);
            table[i] = quint8(clampByte(v * 255));
        }
        return table;
    };
    static const std::array<quint8, 256> linear = make(true);
    static const std::array<quint8, 256> srgb = make(false);
    return toLinear ? linear : srgb;
}

QImage convertSpace(const QImage &image, bool toLinear)
{
    const std::array<quint8, 256> &table = transferTable(toLinear);
    QImage out = image.copy();
    const int width = out.width();
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            // A transparent pixel has no colour to convert, and skipping it saves the division.
            // Alpha is the same in both spaces and is passed on unchanged.
            if (a == 0)
                continue;
            // The curve is not linear, so it must see the plain colour: applied to a premultiplied
            // channel it would give another shade for each alpha.
            const QRgb u = qUnpremultiply(p);
            line[x] = qPremultiply(qRgba(table[qRed(u)], table[qGreen(u)], table[qBlue(u)], a));
        }
    }
    return out;
}

// One box blur of \a size pixels along a line of \a count pixels: output
// pixel i averages input pixels [i - left, i - left + size), those outside
// the line counted as transparent.
void boxLine(const QRgb *in, QRgb *out, int count, int size, int left)
{
    quint32 sum[4] = {0, 0, 0, 0};
    const auto add = [&](QRgb p) {
        sum[0] += p >> 24;
        sum[1] += (p >> 16) & 0xff;
        sum[2] += (p >> 8) & 0xff;
        sum[3] += p & 0xff;
    };
    const auto remove = [&](QRgb p) {
        sum[0] -= p >> 24;
        sum[1] -= (p >> 16) & 0xff;
        sum[2] -= (p >> 8) & 0xff;
        sum[3] -= p & 0xff;
    };
    // Fills the sums with the window of pixel 0 except for its last pixel, which the loop below
    // adds as the entering one. For size 5 and left 2 these are pixels 0 and 1, then pixel 2
    // enters.
    for (int j = std::max(0, -left); j < std::min(count, size - left - 1); ++j)
        add(in[j]);
    // Division by the size as a multiplication in 32.32 fixed point.
    const quint64 scale = (quint64(1) << 32) / quint64(size);
    // Adding a half before the shift rounds to the nearest value: a sum of 13 over a size of 5 is
    // 2.6 and gives 3.
    const quint64 half = quint64(1) << 31;
    const auto average = [&](quint32 v) { return quint32((v * scale + half) >> 32); };
    for (int i = 0; i < count; ++i) {
        const int entering = i - left + size - 1;
        if (entering >= 0 && entering < count)
            add(in[entering]);
        out[i] = (std::min(average(sum[0]), 255u) << 24) | (std::min(average(sum[1]), 255u) << 16)
            | (std::min(average(sum[2]), 255u) << 8) | std::min(average(sum[3]), 255u);
        // The leaving pixel belongs to the window of pixel i, so it is taken off after the output
        // is written. This must read the unchanged input, which is why in and out may not be the
        // same line.
        const int leaving = i - left;
        if (leaving >= 0 && leaving < count)
            remove(in[leaving]);
    }
}

// A Gaussian kernel of deviation \a sigma along a line (for small deviations).
void kernelLine(const QRgb *in, QRgb *out, int count, int step, const QVector<double> &kernel)
{
    const int radius = kernel.size() / 2;
    for (int i = 0; i < count; ++i) {
        double sum[4] = {0, 0, 0, 0};
        for (int k = -radius; k <= radius; ++k) {
            const int index = i + k;
            // Pixels beyond the ends count as transparent: their weight is dropped and the rest is
            // not scaled up, so content fades towards the image's edge.
            if (index < 0 || index >= count)
                continue;
            const QRgb p = in[index * step];
            const double w = kernel.at(k + radius);
            sum[0] += w * qAlpha(p);
            sum[1] += w * qRed(p);
            sum[2] += w * qGreen(p);
            sum[3] += w * qBlue(p);
        }
        out[i * step] = qRgba(clampByte(sum[1]), clampByte(sum[2]), clampByte(sum[3]), clampByte(sum[0]));
    }
}

// Blurs every line of \a image along one axis with deviation \a sigma.
void blurAxis(QImage &image, double sigma, bool horizontal)
{
    // Written as a negation so that NaN returns here too, along with zero and negative deviations.
    if (!(sigma > 0))
        return;
    const int width = image.width();
    const int height = image.height();
    const int count = horizontal ? width : height;
    const int lines = horizontal ? height : width;
    // Lines may be padded, so the distance from one row to the next is taken from the image in
    // pixels, not from its width.
    const int stride = image.bytesPerLine() / 4;
    const int step = horizontal ? 1 : stride;
    auto *bits = reinterpret_cast<QRgb *>(image.bits());
    QVector<QRgb> a(count), b(count);
    QVector<double> kernel;
    int size = 0;
    // From a deviation of 2 on, three box blurs stand in for the Gaussian, at a cost per pixel
    // that does not grow with the deviation. The size is 4 for a deviation of 2 and 9 for 5.
    // Smaller deviations would give boxes too coarse, so they leave size at 0 and use a real
    // kernel.
    if (sigma >= 2) {
        size = int(std::floor(sigma * 3 * std::sqrt(2 * Pi) / 4 + 0.5));
    } else {
        // A deviation of 0.5 gives a radius of 2 and five weights. Dividing by the total makes
        // them add up to 1, so an even area keeps its value.
        const int radius = std::max(1, int(std::ceil(3 * sigma)));
        double total = 0;
        for (int k = -radius; k <= radius; ++k) {
            kernel.append(std::exp(-(k * k) / (2 * sigma * sigma)));
            total += kernel.last();
        }
        for (double &w : kernel)
            w /= total;
    }
    for (int line = 0; line < lines; ++line) {
        QRgb *start = bits + (horizontal ? line * stride : line);
        // The line is copied out so that a column, whose pixels lie a stride apart, can be handled
        // like a row. After either branch the result is in a, from where it is written back.
        for (int i = 0; i < count; ++i)
            a[i] = start[i * step];
        if (size == 0) {
            kernelLine(a.constData(), b.data(), count, 1, kernel);
            std::swap(a, b);
        } else if (size % 2 == 1) {
            for (int pass = 0; pass < 3; ++pass) {
                boxLine(a.constData(), b.data(), count, size, size / 2);
                std::swap(a, b);
            }
        } else {
            // Two boxes of an even size, centred on either side of the
            // pixel, and one a pixel wider centred on it.
            boxLine(a.constData(), b.data(), count, size, size / 2);
            boxLine(b.constData(), a.data(), count, size, size / 2 - 1);
            boxLine(a.constData(), b.data(), count, size + 1, size / 2);
            std::swap(a, b);
        }
        for (int i = 0; i < count; ++i)
            start[i * step] = a.at(i);
    }
}

} // namespace

// A new QImage has undefined contents, so it is cleared before use.
QImage FilterPixels::blank(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage FilterPixels::toLinear(const QImage &image)
{
    return convertSpace(image, true);
}

QImage FilterPixels::toSrgb(const QImage &image)
{
    return convertSpace(image, false);
}

QImage FilterPixels::alphaOnly(const QImage &image)
{
    QImage out = image.copy();
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        // Black needs no premultiplication, since its channels are 0 at any alpha.
        for (int x = 0; x < out.width(); ++x)
            line[x] = qRgba(0, 0, 0, qAlpha(line[x]));
    }
    return out;
}

// A Gaussian can be split by axis, so the rows are blurred first and then the columns of that
// result. Capping the deviation limits the box size.
QImage FilterPixels::blur(const QImage &image, double sx, double sy)
{
    QImage out = image.copy();
    blurAxis(out, std::min(sx, MaxDeviation), true);
    blurAxis(out, std::min(sy, MaxDeviation), false);
    return out;
}

// What moves past an edge is lost and the area uncovered stays transparent. The smooth transform
// interpolates when the shift is a fraction of a pixel.
QImage FilterPixels::offset(const QImage &image, const QPointF &offset)
{
    QImage out = blank(image.size());
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(QTransform::fromTranslate(offset.x(), offset.y()));
    painter.drawImage(QPointF(0, 0), image);
    return out;
}

QImage FilterPixels::colourMatrix(const QImage &image, const std::array<double, 20> &m)
{
    std::array<float, 20> f;
    // Every fifth entry is a constant in the range 0 to 1, while the channels run to 255, so it is
    // scaled to match. With an alpha row of 0 0 0 18 -7, alpha 100 gives 1800 - 1785 = 15, alpha
    // 99 falls below 0 and alpha 128 is held at 255.
    for (int i = 0; i < 20; ++i)
        f[i] = float(m[i] * (i % 5 == 4 ? 255 : 1));
    const auto apply = [&f](QRgb u) {
        const float c[4] = {float(qRed(u)), float(qGreen(u)), float(qBlue(u)), float(qAlpha(u))};
        int v[4];
        for (int row = 0; row < 4; ++row) {
            const float *r = &f[row * 5];
            v[row] = clampByte(r[0] * c[0] + r[1] * c[1] + r[2] * c[2] + r[3] * c[3] + r[4]);
        }
        return v[3] == 0 ? QRgb(0) : qPremultiply(qRgba(v[0], v[1], v[2], v[3]));
    };
    // Transparent pixels all become the matrix's constant colour.
    const QRgb fromTransparent = apply(0);
    QImage out = image.copy();
    const int width = out.width();
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb p = line[x];
            // An opaque pixel is the same premultiplied or not, so it goes straight in. The colour
            // for 0 was computed once before the loop.
            line[x] = p == 0 ? fromTransparent : apply(qAlpha(p) == 255 ? p : qUnpremultiply(p));
        }
    }
    return out;
}

QImage FilterPixels::arithmetic(const QImage &in, const QImage &in2, double k1, double k2, double k3, double k4)
{
    QImage out = blank(in.size());
    for (int y = 0; y < out.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(in.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(in2.constScanLine(y));
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const auto channel = [&](int i1, int i2) {
                const double p = i1 / 255.0, q = i2 / 255.0;
                return clampByte(255 * (k1 * p * q + k2 * p + k3 * q + k4));
            };
            const int alpha = channel(qAlpha(a[x]), qAlpha(b[x]));
            // A premultiplied channel must not exceed its alpha. With k2 = 1 and k3 = -1, two
            // opaque pixels of red 200 and 0 give alpha 0 but red 200, which is cut to 0.
            const auto colour = [&](int i1, int i2) { return std::min(alpha, channel(i1, i2)); };
            line[x] = qRgba(colour(qRed(a[x]), qRed(b[x])), colour(qGreen(a[x]), qGreen(b[x])),
                            colour(qBlue(a[x]), qBlue(b[x])), alpha);
        }
    }
    return out;
}

// in2 is the destination and in is drawn onto it. Modes such as SourceIn also clear the
// destination, but just where the drawn image lies, so in has to cover all of it.
QImage FilterPixels::compose(const QImage &in, const QImage &in2, int mode)
{
    QImage out = in2.copy();
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode(mode));
    painter.drawImage(0, 0, in);
    return out;
}

namespace {

// The blend function of \a mode on unpremultiplied channels in [0, 1]: b the backdrop, s the source.
double blendChannel(FilterPixels::Blend mode, double b, double s)
{
    using Blend = FilterPixels::Blend;
    // Multiplies with the doubled source up to 0.5 and screens above it; a source of 0.5 returns
    // the backdrop from either side. Overlay is the same function with the arguments exchanged.
    const auto hardLight = [](double backdrop, double source) {
        return source <= 0.5 ? backdrop * 2 * source : 1 - (1 - backdrop) * (1 - (2 * source - 1));
    };
    switch (mode) {
    case Blend::Normal:
        return s;
    case Blend::Multiply:
        return b * s;
    case Blend::Screen:
        return b + s - b * s;
    case Blend::Darken:
        return std::min(b, s);
    case Blend::Lighten:
        return std::max(b, s);
    case Blend::Overlay:
        return hardLight(s, b);
    case Blend::ColorDodge:
        // The order of the tests matters: a black backdrop stays black even under a white source,
        // and s >= 1 is caught before the division by 1 - s. Color burn mirrors this with a white
        // backdrop and s <= 0.
        return b == 0 ? 0 : s >= 1 ? 1 : std::min(1.0, b / (1 - s));
    case Blend::ColorBurn:
        return b >= 1 ? 1 : s <= 0 ? 0 : 1 - std::min(1.0, (1 - b) / s);
    case Blend::HardLight:
        return hardLight(b, s);
    case Blend::SoftLight: {
        // The two pieces meet at b = 0.25, where both give 0.5. A source of 0.5 leaves the
        // backdrop unchanged.
        const double d = b <= 0.25 ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
        return s <= 0.5 ? b - (1 - 2 * s) * b * (1 - b) : b + (2 * s - 1) * (d - b);
    }
    case Blend::Difference:
        return std::abs(b - s);
    case Blend::Exclusion:
        return b + s - 2 * b * s;
    }
    return s;
}

} // namespace

QImage FilterPixels::blend(const QImage &in, const QImage &in2, Blend mode)
{
    QImage out = blank(in.size());
    const int width = out.width();
    for (int y = 0; y < out.height(); ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(in.constScanLine(y));
        const auto *dst = reinterpret_cast<const QRgb *>(in2.constScanLine(y));
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb s = src[x], b = dst[x];
            const double as = qAlpha(s) / 255.0, ab = qAlpha(b) / 255.0;
            // Where one side is transparent the other is the result. These two exits also keep pb
            // / ab and ps / as below from dividing by zero.
            if (qAlpha(s) == 0) {
                line[x] = b;
                continue;
            }
            if (qAlpha(b) == 0) {
                line[x] = s;
                continue;
            }
            // co = cs (1 - ab) + cb (1 - as) + as ab B(Cb, Cs), on premultiplied cs and cb.
            const auto channel = [&](int cs, int cb) {
                const double ps = cs / 255.0, pb = cb / 255.0;
                const double mixed = blendChannel(mode, pb / ab, ps / as);
                return clampByte(255 * (ps * (1 - ab) + pb * (1 - as) + as * ab * mixed));
            };
            // The union of both coverages: two alphas of one half give 0.5 + 0.5 - 0.25 = 0.75.
            // Channels are rounded separately, so they are capped at alpha to stay valid
            // premultiplied values.
            const int alpha = clampByte(255 * (as + ab - as * ab));
            const auto colour = [&](int cs, int cb) { return std::min(alpha, channel(cs, cb)); };
            line[x] = qRgba(colour(qRed(s), qRed(b)), colour(qGreen(s), qGreen(b)), colour(qBlue(s), qBlue(b)), alpha);
        }
    }
    return out;
}

QImage FilterPixels::flood(const QSize &size, const QColor &colour, bool linear)
{
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    QColor c = colour;
    // The colour is given in sRGB, so for a linear buffer it goes through the table before
    // premultiplication; alpha does not.
    if (linear) {
        const std::array<quint8, 256> &table = transferTable(true);
        c = QColor(table[c.red()], table[c.green()], table[c.blue()], c.alpha());
    }
    out.fill(qPremultiply(c.rgba()));
    return out;
}

QImage FilterPixels::transfer(const QImage &image, const std::array<std::array<quint8, 256>, 4> &tables)
{
    QImage out = image.copy();
    const int width = out.width();
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb u = qUnpremultiply(line[x]);
            // Transparent pixels are not skipped, since the alpha table may lift 0: an intercept
            // of 0.5 makes them 128, with the colour the other tables give for 0.
            const int a = tables[0][qAlpha(u)];
            line[x] = a == 0 ? 0
                             : qPremultiply(qRgba(tables[1][qRed(u)], tables[2][qGreen(u)], tables[3][qBlue(u)], a));
        }
    }
    return out;
}

QImage FilterPixels::morphology(const QImage &image, int rx, int ry, bool dilate)
{
    rx = std::min(rx, MaxRadius);
    ry = std::min(ry, MaxRadius);
    const int width = image.width(), height = image.height();
    // The estimate is the pixels visited by both passes, 2 * rx + 1 and 2 * ry + 1 for each output
    // pixel. Beyond the limit the input is returned unchanged. The 64-bit start keeps the product
    // from overflowing an int.
    if (qint64(width) * height * (2 * rx + 2 * ry + 2) > MaxMorphologyWork)
        return image;
    // Takes the larger or smaller value of each channel on its own. On premultiplied pixels no
    // channel ends up above the alpha picked with it.
    const auto pick = [dilate](QRgb a, QRgb b) {
        const auto channel = [&](int shift) {
            const quint32 p = (a >> shift) & 0xff, q = (b >> shift) & 0xff;
            return (dilate ? std::max(p, q) : std::min(p, q)) << shift;
        };
        return QRgb(channel(24) | channel(16) | channel(8) | channel(0));
    };
    // Outside the image counts as transparent.
    QImage across = blank(image.size());
    for (int y = 0; y < height; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(across.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // When eroding, a window that crosses the edge takes in transparent pixels, so it
            // starts at 0 and stays there. When dilating, they could not raise the maximum and are
            // left out.
            QRgb v = (x - rx < 0 || x + rx >= width) && !dilate ? 0 : in[x];
            for (int k = std::max(0, x - rx); k <= std::min(width - 1, x + rx); ++k)
                v = pick(v, in[k]);
            out[x] = v;
        }
    }
    // The largest or smallest value in a rectangle is that of its rows' results, so the second
    // pass runs down the columns of the first. This needs 2 * rx + 2 * ry + 2 steps per pixel
    // instead of the product of both window sizes.
    QImage result = blank(image.size());
    for (int y = 0; y < height; ++y) {
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            QRgb v = (y - ry < 0 || y + ry >= height) && !dilate ? 0 : across.pixel(x, y);
            for (int k = std::max(0, y - ry); k <= std::min(height - 1, y + ry); ++k)
                v = pick(v, reinterpret_cast<const QRgb *>(across.constScanLine(k))[x]);
            out[x] = v;
        }
    }
    return result;
}
