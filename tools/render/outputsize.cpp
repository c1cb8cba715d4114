#include "outputsize.h"

#include "common/framepainter.h"

#include <algorithm>
#include <cmath>

namespace {

// A side in whole pixels, rounded up as the document's own size is (a
// 20.5-unit document is 21 px), at least 1. The small allowance keeps a
// product such as 20 × 1.1 = 22.000000000000004 at 22.
double side(double length)
{
    return std::max(1.0, std::ceil(length - 1e-6));
}

} // namespace

ToolError OutputSize::resolve(const QSizeF &document, QSize &size) const
{
    size = QSize();
    if (isNatural())
        return {};
    if (exact) {
        size = *exact;
        return {};
    }
    const double w = document.width();
    const double h = document.height();
    double across = 0; // the frame's width and height, in whole pixels
    double down = 0;
    QString option;
    if (box) {
        const double scale = *box / std::max(w, h);
        across = side(w * scale);
        down = side(h * scale);
        option = QStringLiteral("--size %1").arg(*box);
    } else if (width) {
        across = *width;
        down = side(h * *width / w);
        option = QStringLiteral("-w %1").arg(*width);
    } else if (height) {
        across = side(w * *height / h);
        down = *height;
        option = QStringLiteral("-h %1").arg(*height);
    } else {
        across = side(w * *zoom);
        down = side(h * *zoom);
        option = QStringLiteral("--zoom %1").arg(*zoom);
    }
    // Compared as numbers: a zoom of 1e9 must not overflow int.
    if (across > FramePainter::MaxSide || down > FramePainter::MaxSide)
        return ToolError::usage(QStringLiteral("%1: the frame would be %2×%3 px (at most %4 px a side)")
                                    .arg(option)
                                    .arg(across, 0, 'f', 0)
                                    .arg(down, 0, 'f', 0)
                                    .arg(FramePainter::MaxSide));
    size = QSize(static_cast<int>(across), static_cast<int>(down));
    return {};
}
