#include <tinysvg/stylingobject.h>

#include <cmath>

StylingObject::StylingObject(QObject *parent)
    : QObject(parent)
    , m_frameColor(0x2f, 0x80, 0xed)
    , m_frameWidth(1.0)
    , m_frameStyle(Qt::SolidLine)
{
}

StylingObject::~StylingObject() = default;

QColor StylingObject::frameColor() const
{
    return m_frameColor;
}

void StylingObject::setFrameColor(const QColor &color)
{
    if (color == m_frameColor)
        return;
    m_frameColor = color;
    emit styleChanged();
}

qreal StylingObject::frameWidth() const
{
    return m_frameWidth;
}

void StylingObject::setFrameWidth(qreal width)
{
    // Not a number or infinite: no width a pen can draw; the frame keeps its own.
    if (!std::isfinite(width) || qFuzzyCompare(width, m_frameWidth))
        return;
    m_frameWidth = width;
    emit styleChanged();
}

Qt::PenStyle StylingObject::frameStyle() const
{
    return m_frameStyle;
}

void StylingObject::setFrameStyle(Qt::PenStyle style)
{
    if (style == m_frameStyle)
        return;
    m_frameStyle = style;
    emit styleChanged();
}
