// How the tests measure a frame against a browser's frame of the same
// moment, as the corpus's reference-frames README does.
#ifndef TINYSVG_TOOLS_TESTS_FRAMECOMPARISON_H
#define TINYSVG_TOOLS_TESTS_FRAMECOMPARISON_H

#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace FrameComparison {

//! A frame agrees when at most this share of its pixels differ.
constexpr double Agreement = 0.02;

//! The share of pixels whose largest premultiplied channel difference exceeds 48 of 255.
inline double differingShare(const QImage &ours, const QImage &theirs)
{
    const QImage a = ours.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = theirs.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max({std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                                    std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x]))});
            differing += d > 48;
        }
    }
    return double(differing) / (double(a.width()) * a.height());
}

//! Whether some pixel of \a image is more than faintly drawn.
inline bool showsSomething(const QImage &image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pixels.height(); ++y) {
        const QRgb *p = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (qAlpha(p[x]) > 48)
                return true;
        }
    }
    return false;
}

} // namespace FrameComparison

#endif // TINYSVG_TOOLS_TESTS_FRAMECOMPARISON_H
