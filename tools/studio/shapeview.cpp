#include "shapeview.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QUrl>

namespace {

const QColor LightBackground(0xf4, 0xf4, 0xf5);
const QColor DarkBackground(0x27, 0x27, 0x2a);
constexpr int CheckerSquare = 8; // device pixels

QBrush checkerBrush()
{
    QPixmap tile(2 * CheckerSquare, 2 * CheckerSquare);
    tile.fill(Qt::white);
    QPainter painter(&tile);
    const QColor grey(0xd4, 0xd4, 0xd8);
    painter.fillRect(0, 0, CheckerSquare, CheckerSquare, grey);
    painter.fillRect(CheckerSquare, CheckerSquare, CheckerSquare, CheckerSquare, grey);
    return QBrush(tile);
}

// The first local file among the dragged URLs, or empty.
QString droppedFile(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return QString();
    const QList<QUrl> urls = mime->urls();
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return QString();
}

} // namespace

ShapeView::ShapeView(QGraphicsScene *scene, QWidget *parent)
    : QGraphicsView(scene, parent)
{
    setAcceptDrops(true);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    setBackground(Background::Light);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ShapeView::setBackground(Background background)
{
    m_background = background;
    switch (background) {
    case Background::Light:
        setBackgroundBrush(LightBackground);
        break;
    case Background::Dark:
        setBackgroundBrush(DarkBackground);
        break;
    case Background::Checker:
        setBackgroundBrush(checkerBrush());
        break;
    }
    // The view caches nothing of its background by default; repaint it all.
    resetCachedContent();
    viewport()->update();
}

// The brush is painted in viewport coordinates, so that the checkerboard's
// squares do not scale with the shape.
void ShapeView::drawBackground(QPainter *painter, const QRectF &rect)
{
    painter->save();
    const QRect device = painter->transform().mapRect(rect).toAlignedRect();
    painter->resetTransform();
    painter->fillRect(device, backgroundBrush());
    painter->restore();
}

void ShapeView::setFitRect(const QRectF &rect)
{
    m_fitRect = rect;
    setSceneRect(rect);
    fit();
}

void ShapeView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    fit();
}

void ShapeView::fit()
{
    if (!m_fitRect.isEmpty())
        fitInView(m_fitRect, Qt::KeepAspectRatio);
}

// The scene has no drop targets, so the view takes file drops itself.
void ShapeView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void ShapeView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void ShapeView::dropEvent(QDropEvent *event)
{
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    emit fileDropped(path);
}
