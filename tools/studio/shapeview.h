#ifndef TINYSVG_STUDIO_SHAPEVIEW_H
#define TINYSVG_STUDIO_SHAPEVIEW_H

#include <QGraphicsView>

/*!
    The view of the studio's scene: keeps the shape fitted to the window,
    accepts SVG files dropped onto it, and draws the background the user
    chose behind the shape (a checkerboard shows where the shape is
    transparent; its squares keep their size on screen at any zoom).
*/
class ShapeView : public QGraphicsView
{
    Q_OBJECT
public:
    enum class Background { Light, Dark, Checker };

    explicit ShapeView(QGraphicsScene *scene, QWidget *parent = nullptr);

    Background background() const { return m_background; }
    void setBackground(Background background);

    //! The scene rectangle to keep in view (the shape's bounds with a margin).
    void setFitRect(const QRectF &rect);

signals:
    void fileDropped(const QString &path);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;

private:
    void fit();

    QRectF m_fitRect;
    Background m_background = Background::Light;
};

#endif // TINYSVG_STUDIO_SHAPEVIEW_H
