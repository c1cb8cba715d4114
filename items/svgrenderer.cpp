#include <tinysvg/svgrenderer.h>

// A placeholder: the library has no SVG 1.1 renderer. Every query answers
// "nothing here", so that an SvgItem built on it has no size and draws
// nothing but its hover frame.

SvgRenderer::SvgRenderer(const QString &svgText, QObject *parent)
    : QObject(parent)
{
    Q_UNUSED(svgText)
}

SvgRenderer::~SvgRenderer() = default;

bool SvgRenderer::isSupported()
{
    return false;
}

bool SvgRenderer::isValid() const
{
    return false;
}

QString SvgRenderer::errorMessage() const
{
    return QStringLiteral("SVG 1.1 rendering is unsupported");
}

QSize SvgRenderer::defaultSize() const
{
    return QSize();
}

void SvgRenderer::render(QPainter *painter, const QRectF &bounds)
{
    Q_UNUSED(painter)
    Q_UNUSED(bounds)
}

QPainter::RenderHints SvgRenderer::renderHints() const
{
    return {};
}

void SvgRenderer::setRenderHints(QPainter::RenderHints hints)
{
    Q_UNUSED(hints)
}

bool SvgRenderer::resetSvgContent(const QString &svgText)
{
    Q_UNUSED(svgText)
    return false;
}

QString SvgRenderer::toSvgContent() const
{
    return QString();
}
