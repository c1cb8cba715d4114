#ifndef TINYSVG_TINYSVGITEM_H
#define TINYSVG_TINYSVGITEM_H

#include <tinysvg/cachedrawer.h>
#include <tinysvg/cachetype.h>
#include <tinysvg/drawcontext.h>
#include <tinysvg/drawutils.h>
#include <tinysvg/stylingobject.h>
#include <tinysvg/timingmodel.h>
#include <tinysvg/tinysvgdiagnostic.h>
#include <tinysvg/tinysvg_export.h>

#include <QColor>
#include <QGraphicsSvgItem>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

class QImage;
class FrameRenderer;
class ItemDiagnostics;
class StyleState;
class SvgDocument;

/*!
    An animated, restylable SVG shape in a QGraphicsScene.

    The item is built from SVG text with SMIL animation. The host moves its
    clock with setCurrentTime() (nothing is repainted by that alone: call
    \c update()), overrides the fill and outline colours, their opacities and
    the outline width, lets the user drag the shape's adjustable points, and
    reads the edited shape back with toSvgText().

    Time mapping (TimingModel::Default): the item plays the document once,
    holds the full view (the moment before the "CONCLUSION" animation, or the
    end) for at least a second, and times the conclusion to end at duration()
    when that is set. While the clock is inside the hold, the cached picture
    is reused. In TimingModel::Browser, document time is the item's time
    times the speed, and the animation plays as a browser plays it.

    Every paint goes through a CachedDrawer; setters emit documentChanged()
    without invalidating it, so a host typically connects documentChanged()
    to invalidate() and \c update().

    Text that cannot be drawn still yields an item, with an empty bounding
    rectangle. The item never gives QGraphicsSvgItem a renderer.
*/
class TINYSVG_EXPORT TinySvgItem : public QGraphicsSvgItem
{
    Q_OBJECT
    Q_PROPERTY(int currentTime READ currentTime WRITE setCurrentTime)
    Q_PROPERTY(CacheType cacheType READ cacheType WRITE setCacheType)
public:
    //! The largest outline width that toSvgText() writes (4); setters do not clamp
    //! to it. A wider outline is left out of the export, so an item loaded from
    //! it draws the shape's own widths: the one difference between the two pictures.
    static const int OUTLINE_WIDTH_MAX;

    //! \a svgText is decoded text: an encoding that its XML declaration names is disregarded.
    explicit TinySvgItem(const QString &svgText);
    //! As above, timing the animation by \a model (see TimingModel).
    TinySvgItem(const QString &svgText, TimingModel model);
    ~TinySvgItem() override;

    //! (0, 0, view-box width, view-box height).
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    //! QGraphicsItem::UserType + 1.
    int type() const override;

    //! The model by which the shape's animation is timed; kept by resetSvgContent().
    TimingModel timingModel() const;

    //! Replaces the shape; style, clock, speed, highlight, timing model and styling object are kept.
    //! The kept style is applied to the new shape, except for the values that
    //! its svg element declares, which are applied instead (as at construction).
    void resetSvgContent(const QString &svgText);

    int currentTime() const;
    //! Playback length in ms; the conclusion animation is timed to end at this moment.
    int duration() const;
    void setDuration(int duration);
    double animationSpeed() const;
    //! Playback rate; a rate of zero or below draws document time 0.
    void setAnimationSpeed(double speed);
    //! The document's animation length in ms (not scaled by the speed).
    int documentDuration() const;
    //! Document time at which the conclusion begins, or the whole duration without one.
    int documentFullViewTime() const;

    //! Last fill colour applied; invalid when none.
    QColor fillColor() const;
    //! Recolours every overridable fill (alpha forced to 255) and linear gradient.
    void setFillColor(QColor color);
    //! Last fill opacity applied (0..255), or -1.
    int fillOpacity() const;
    //! Clamped to 0..255.
    void setFillOpacity(int opacity);
    QColor outlineColor() const;
    void setOutlineColor(QColor color);
    int outlineOpacity() const;
    void setOutlineOpacity(int opacity);
    //! Last outline width applied, 0 when none.
    int outlineWidth() const;
    void setOutlineWidth(int width);

    bool highlighted() const;

    //! The hover frame's style; null when unset or destroyed. Not owned.
    StylingObject *stylingObject() const;
    void setStylingObject(StylingObject *stylingObject);

    CacheType cacheType() const;
    void setCacheType(CacheType type);
    //! Drops the cached picture; the next paint renders a fresh frame.
    void invalidate();

    //! Number of adjustablePoint elements, also those without id or coordinates.
    int adjustablePointCount() const;
    //! Position of point \a index in document coordinates; (0, 0) when there is none.
    QPointF adjustablePointPos(int index) const;
    //! Rectangle within which the host should let the user drag point \a index.
    QRectF adjustablePointBounds(int index) const;
    //! Moves point \a index (clamped to the document rectangle); emits documentChanged().
    void setAdjustablePointPos(int index, QPointF position);

    //! The source text with the item's style written on the svg element and
    //! the current point positions copied in. An item loaded from it draws what
    //! this item draws (up to OUTLINE_WIDTH_MAX): where an element inherited a
    //! style from the svg element that the override did not replace, it keeps
    //! that value in its own style attribute. Attributes keep the source's
    //! order (the style's own, where the source had none, follow by name), so
    //! the same item state gives the same text in every process; an XML
    //! declaration names UTF-8, the encoding in which hosts store the text.
    QString toSvgText() const;

    /*!
        What the library ignored, rewrote or read differently than a browser
        in the text this item loaded (the constructor's or the last
        resetSvgContent()'s), by line, then what concerns the whole document,
        then what Qt's renderer said while drawing frames of it
        ("renderer-message"). The first call reads the text again and draws
        three frames of a private copy of the shape; later calls return the
        kept list until the item loads another text. Host overrides and point
        moves are not diagnosed. GUI thread only, like the item.
    */
    QList<TinySvgDiagnostic> diagnostics() const;
    //! Whether the loaded text is drawn, and if not, why; costs no pass over the text when it loaded.
    TinySvgLoadVerdict loadVerdict() const;

signals:
    void geometryChanged();
    void documentChanged();
    void itemMoved();

public slots:
    //! Scales the item so that its document rectangle takes \a size (compounds).
    void setSize(const QSizeF &size);
    void setCurrentTime(int);
    void setHighlight(bool);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    // The bundled tools read the working document (the composed frame text).
    friend class ItemInspector;

    void updateSvgItem();
    void drawFrame(DrawContext *context);

    static const QString FILL;
    static const QString FILL_OPACITY;
    static const QString STROKE;
    static const QString STROKE_OPACITY;
    static const QString STROKE_WIDTH;

    QString m_svgText;
    TimingModel m_timingModel = TimingModel::Default;
    std::shared_ptr<SvgDocument> m_document;
    std::shared_ptr<SvgDocument> m_clipDocument;
    std::unique_ptr<StyleState> m_style; // what the host restyles in m_document
    int m_currentTime = 0;
    int m_duration = 0;
    double m_animationSpeed = 1.0;
    QColor m_fillColor;
    int m_fillOpacity = -1;
    QColor m_outlineColor;
    int m_outlineOpacity = -1;
    int m_outlineWidth = -1;
    std::shared_ptr<QImage> m_image;
    QPointer<StylingObject> m_stylingObject;
    bool m_highlighted = false;
    std::unique_ptr<CachedDrawer> m_drawer;
    std::unique_ptr<FrameRenderer> m_frameRenderer; // for m_document
    std::unique_ptr<FrameRenderer> m_clipFrameRenderer; // for m_clipDocument
    mutable std::shared_ptr<ItemDiagnostics> m_diagnostics; // of m_document, made on the first diagnostics()
};

#endif // TINYSVG_TINYSVGITEM_H
