#ifndef TINYSVG_STYLINGOBJECT_H
#define TINYSVG_STYLINGOBJECT_H

#include <tinysvg/tinysvg_export.h>

#include <QColor>
#include <QObject>

/*!
    The decoration style of the hover frame that items draw around themselves.

    The host owns the object and hands it to any number of items; the items
    only observe it through a guarded pointer and never delete it.
*/
class TINYSVG_EXPORT StylingObject : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QColor frameColor READ frameColor WRITE setFrameColor NOTIFY styleChanged)
    Q_PROPERTY(qreal frameWidth READ frameWidth WRITE setFrameWidth NOTIFY styleChanged)
    Q_PROPERTY(Qt::PenStyle frameStyle READ frameStyle WRITE setFrameStyle NOTIFY styleChanged)
public:
    //! A blue (#2f80ed), one pixel wide, solid frame style.
    explicit StylingObject(QObject *parent = nullptr);
    ~StylingObject() override;

    //! Colour of the frame line.
    QColor frameColor() const;
    //! Emits styleChanged() when the colour differs.
    void setFrameColor(const QColor &color);

    //! Width of the frame line in device pixels (a cosmetic pen).
    qreal frameWidth() const;
    //! Emits styleChanged() when the width differs; NaN and infinities are ignored.
    void setFrameWidth(qreal width);

    //! Dash pattern of the frame line.
    Qt::PenStyle frameStyle() const;
    //! Emits styleChanged() when the style differs.
    void setFrameStyle(Qt::PenStyle style);

signals:
    //! One of the three properties changed; items that show the frame repaint.
    void styleChanged();

private:
    QColor m_frameColor;
    qreal m_frameWidth;
    Qt::PenStyle m_frameStyle;
};

#endif // TINYSVG_STYLINGOBJECT_H
