#ifndef TINYSVG_STUDIO_SHAPEVIEW_H
#define TINYSVG_STUDIO_SHAPEVIEW_H

#include <QGraphicsView>

/*!
    The view of the studio's scene: keeps the shape fitted to the window and
    accepts SVG files dropped onto it.
*/
class ShapeView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit ShapeView(QGraphicsScene *scene, QWidget *parent = nullptr);

    //! The scene rectangle to keep in view (the shape's bounds with a margin).
    void setFitRect(const QRectF &rect);

signals:
    void fileDropped(const QString &path);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void fit();

    QRectF m_fitRect;
};

#endif // TINYSVG_STUDIO_SHAPEVIEW_H
