#include "common/contactsheet.h"

#include "common/optionvalues.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace {

constexpr int Margin = 12;
constexpr int Gap = 10;
constexpr int MaxDefaultColumns = 6;
constexpr int CheckerSquare = 8;

QFont labelFont()
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(12);
    return font;
}

QFont titleFont()
{
    QFont font = labelFont();
    font.setPixelSize(14);
    font.setBold(true);
    return font;
}

void drawCheckerboard(QPainter &painter, const QRect &rect)
{
    painter.fillRect(rect, QColor(0xff, 0xff, 0xff));
    for (int y = rect.top(); y <= rect.bottom(); y += CheckerSquare) {
        for (int x = rect.left(); x <= rect.right(); x += CheckerSquare) {
            if (((x - rect.left()) / CheckerSquare + (y - rect.top()) / CheckerSquare) % 2)
                painter.fillRect(QRect(x, y, CheckerSquare, CheckerSquare).intersected(rect), QColor(0xe8, 0xe8, 0xe8));
        }
    }
}

} // namespace

ContactSheet::ContactSheet(const QString &title, int columns)
    : m_title(title)
    , m_columns(columns)
{
}

void ContactSheet::addFrame(const QImage &frame, int itemTime)
{
    m_frames.append({frame, itemTime});
}

QSize ContactSheet::cellSize() const
{
    QSize size;
    for (const Frame &frame : m_frames)
        size = size.expandedTo(frame.image.size());
    return size;
}

int ContactSheet::columnCount() const
{
    return columnCount(m_columns, static_cast<int>(m_frames.size()));
}

int ContactSheet::columnCount(int columns, int frameCount)
{
    const int wanted = columns > 0 ? columns : MaxDefaultColumns;
    return std::max(1, std::min(wanted, frameCount));
}

int ContactSheet::titleHeight(const QString &title)
{
    return title.isEmpty() ? 0 : QFontMetrics(titleFont()).height() + Gap;
}

int ContactSheet::labelHeight()
{
    return QFontMetrics(labelFont()).height() + 4;
}

QSize ContactSheet::composedSize(const QString &title, int columns, int frameCount, const QSize &cell)
{
    // In 64 bits: a sheet of many large frames must not overflow before it is refused.
    const qint64 n = columnCount(columns, frameCount);
    const qint64 rows = (frameCount + n - 1) / n;
    const qint64 titleWidth = title.isEmpty() ? 0 : QFontMetrics(titleFont()).horizontalAdvance(title);
    const qint64 width = std::max(2 * Margin + n * cell.width() + (n - 1) * Gap, 2 * Margin + titleWidth);
    const qint64 height = 2 * Margin + titleHeight(title) + rows * (cell.height() + labelHeight()) + (rows - 1) * Gap;
    const auto clamp = [](qint64 v) { return static_cast<int>(std::min<qint64>(v, std::numeric_limits<int>::max())); };
    return QSize(clamp(width), clamp(height));
}

QRect ContactSheet::frameRect(int index) const
{
    const QSize cell = cellSize();
    const int column = index % columnCount();
    const int row = index / columnCount();
    return QRect(Margin + column * (cell.width() + Gap),
                 Margin + titleHeight(m_title) + row * (cell.height() + labelHeight() + Gap), cell.width(),
                 cell.height());
}

QImage ContactSheet::compose() const
{
    if (m_frames.isEmpty())
        return QImage();
    const QSize size = composedSize(m_title, m_columns, static_cast<int>(m_frames.size()), cellSize());
    const int width = size.width();
    QImage sheet(size, QImage::Format_ARGB32_Premultiplied);
    if (sheet.isNull())
        return sheet;
    sheet.fill(QColor(0xf6, 0xf6, 0xf6));
    QPainter painter(&sheet);
    if (!m_title.isEmpty()) {
        painter.setFont(titleFont());
        painter.setPen(QColor(0x20, 0x20, 0x20));
        painter.drawText(QRect(Margin, Margin, width - 2 * Margin, titleHeight(m_title) - Gap),
                         Qt::AlignLeft | Qt::AlignVCenter, m_title);
    }
    painter.setFont(labelFont());
    for (int i = 0; i < m_frames.size(); ++i) {
        const QRect rect = frameRect(i);
        drawCheckerboard(painter, rect);
        painter.drawImage(rect.topLeft(), m_frames.at(i).image);
        painter.setPen(QColor(0xc8, 0xc8, 0xc8));
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        painter.setPen(QColor(0x40, 0x40, 0x40));
        painter.drawText(QRect(rect.left(), rect.bottom() + 1, rect.width(), labelHeight()), Qt::AlignCenter,
                         OptionValues::formatTime(m_frames.at(i).time));
    }
    return sheet;
}
