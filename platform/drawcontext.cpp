#include <tinysvg/drawcontext.h>

DrawContext::DrawContext(QPainter *painter, const QRectF &rect, const QTransform &transform)
    : m_painter(painter)
    , m_rect(rect)
    , m_transform(transform)
{
}

DrawContext::~DrawContext() = default;

std::unique_ptr<DrawContext> DrawContext::copyWithPainter(QPainter *painter) const
{
    auto copy = std::unique_ptr<DrawContext>(new DrawContext(*this));
    copy->m_painter = painter;
    return copy;
}

DrawContextSVG::DrawContextSVG(QPainter *painter, const QRectF &rect, const QTransform &transform, int time)
    : DrawContext(painter, rect, transform)
    , m_time(time)
{
}

DrawContextSVG::~DrawContextSVG() = default;

std::unique_ptr<DrawContext> DrawContextSVG::copyWithPainter(QPainter *painter) const
{
    return std::unique_ptr<DrawContext>(new DrawContextSVG(painter, rect(), transform(), m_time));
}
