#ifndef TINYSVG_TINYSVGITEM_H
#define TINYSVG_TINYSVGITEM_H

#include <tinysvg/cachedrawer.h>
#include <tinysvg/cachetype.h>
#include <tinysvg/drawcontext.h>
#include <tinysvg/drawutils.h>
#include <tinysvg/stylingobject.h>
#include <tinysvg/timingmodel.h>
#include <tinysvg/tinysvgdiagnostic.h>
#include <tinysvg/tinysvgsource.h>
#include <tinysvg/tinysvg_export.h>

#include <QColor>
#include <QGraphicsSvgItem>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>

class QIODevice;
class QPainter;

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
    to invalidate() and \c update(), or turns on setAutoUpdate(), after which
    the item repaints itself after every change.

    Text that cannot be drawn still yields an item, with an empty bounding
    rectangle. The item never gives QGraphicsSvgItem a renderer.

    Besides painting in a scene, the item answers what a host or tool asks of
    a moment without changing it: the moments of its playback (fullViewTime(),
    playbackEndTime()), the static SVG text of a frame (frameSvg()) and the
    frame's picture (renderFrame(), drawFrame()), none of which touches the
    clock, the cached picture or the style.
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

    //! The value type() returns, so that qgraphicsitem_cast<TinySvgItem *>() finds the item.
    enum { Type = UserType + 1 };

    //! The clock that a time passed to frameSvg() or drawFrame() is read on.
    enum class Clock {
        //! The item's clock, as setCurrentTime() takes it: mapped to document
        //! time by the timing model (hold, conclusion timing, speed), as paint() maps it.
        Item,
        //! The document's own clock, drawn as it is: no hold, no conclusion timing, no speed.
        Document,
    };

    //! \a svgText is decoded text: an encoding that its XML declaration names is disregarded.
    //! \a parent, when given, owns the item, as for every QGraphicsItem.
    explicit TinySvgItem(const QString &svgText, QGraphicsItem *parent = nullptr);
    //! As above, timing the animation by \a model (see TimingModel).
    TinySvgItem(const QString &svgText, TimingModel model, QGraphicsItem *parent = nullptr);
    /*!
        The text of \a source, timed by \a model, child of \a parent when
        given. A source that could not be read or decoded gives an empty item
        whose loadVerdict() says so (TinySvgLoadVerdict::Unreadable or
        TinySvgLoadVerdict::NotText, with the source's errorString() as detail).
    */
    explicit TinySvgItem(const TinySvgSource &source, TimingModel model = TimingModel::Default,
                         QGraphicsItem *parent = nullptr);
    ~TinySvgItem() override;

    //! (0, 0, view-box width, view-box height).
    QRectF boundingRect() const override;
    //! Draws the frame of currentTime() through the cache (redrawn unless the
    //! clock is inside the hold), then the hover frame when hovered and not selected.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    //! QGraphicsItem::UserType + 1.
    int type() const override;

    //! The model by which the shape's animation is timed; kept by resetSvgContent().
    TimingModel timingModel() const;

    //! Replaces the shape; style, clock, speed, highlight, timing model and styling object are kept.
    //! The scene learns of the new bounding rectangle.
    //! The kept style is applied to the new shape, except for the values that
    //! its svg element declares, which are applied instead (as at construction).
    void resetSvgContent(const QString &svgText);

    //! The item clock in ms, as last set; 0 at first.
    int currentTime() const;
    //! Playback length in ms; the conclusion animation is timed to end at this moment.
    int duration() const;
    //! Sets the playback length (ms; 0 at first). The browser model disregards it.
    void setDuration(int duration);
    //! Playback rate; 1 at first.
    double animationSpeed() const;
    //! Playback rate; a rate of zero or below draws document time 0. NaN and
    //! infinities are ignored: the rate stays as it was.
    void setAnimationSpeed(double speed);
    //! The document's animation length in ms (not scaled by the speed).
    int documentDuration() const;
    //! Document time at which the conclusion begins, or the whole duration without one.
    int documentFullViewTime() const;

    /*!
        Item time at which the full view is first drawn; the document's end
        in the browser model.

        In the default model, with document duration D, conclusion length C
        (documentDuration() - documentFullViewTime()), speed s and playback
        length T (duration()), the item plays the document up to the full
        view, holds it, then plays the conclusion so that it ends at T (or one
        second after the full view when T is shorter):
        \code
            item time: 0 ...... fullView ====== hold ====== holdEnd ...... end
            drawn:     playing  | full view (cached)        | conclusion   | D
        \endcode
        with fullView = D / s - C / s, holdEnd = max(T - C / s, fullView + 1000)
        and end = holdEnd + C / s, each quotient truncated toward zero as
        paint() truncates it. A document of 10 s with a conclusion of 2 s,
        played at speed 2 for T = 20000, reaches the full view at 4000 and
        ends at 20000; with T = 0 it ends at 6000.

        In the browser model the item clock is the document clock divided by
        the speed, with no hold and no conclusion: both moments are D / s (a
        document of 3 s at speed 2 is drawn to its end at item time 1500).

        Both moments are 0 at a speed of zero or below, which draws document
        time 0 at every item time; results saturate at the int range.
    */
    int fullViewTime() const;
    //! Item time at which the playback ends: the conclusion's last frame, or
    //! the document's end in the browser model (see fullViewTime()).
    int playbackEndTime() const;

    //! Last fill colour applied; invalid when none.
    QColor fillColor() const;
    //! Recolours every overridable fill (alpha forced to 255) and linear gradient.
    void setFillColor(QColor color);
    //! Last fill opacity applied (0..255), or -1.
    int fillOpacity() const;
    //! Clamped to 0..255.
    void setFillOpacity(int opacity);
    //! Last outline colour applied; invalid when none.
    QColor outlineColor() const;
    //! Recolours every overridable outline (alpha forced to 255).
    void setOutlineColor(QColor color);
    //! Last outline opacity applied (0..255), or -1.
    int outlineOpacity() const;
    //! Clamped to 0..255.
    void setOutlineOpacity(int opacity);
    //! Last outline width applied, 0 when none.
    int outlineWidth() const;
    //! Writes \a width on every overridable outline width (not clamped: see OUTLINE_WIDTH_MAX).
    //! The style setters emit documentChanged() when the value changes.
    void setOutlineWidth(int width);

    //! Stored by setHighlight(); drawing does not use it.
    bool highlighted() const;

    //! The hover frame's style; null when unset or destroyed. Not owned.
    StylingObject *stylingObject() const;
    //! Stores \a stylingObject as a guarded pointer (not owned); does not repaint.
    void setStylingObject(StylingObject *stylingObject);

    //! The drawer's cache type; CachedDrawer::defaultCacheType at first and
    //! after resetSvgContent(), which gives the item a new drawer.
    CacheType cacheType() const;
    //! Sets the drawer's cache type; a change drops the cached picture and schedules a repaint.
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
    //! A point without id cannot be moved: the call then does nothing.
    void setAdjustablePointPos(int index, QPointF position);
    //! The id of point \a index; empty when the point has none (it cannot be
    //! moved) or when \a index is out of range.
    QString adjustablePointId(int index) const;

    /*!
        The values of the occurrences of style attribute \a name that the
        item overrides (\c fill, \c fill-opacity, \c stroke,
        \c stroke-opacity or \c stroke-width), in document order: one per
        element that writes \a name as an attribute, the svg element
        included, except where an override would make no sense (a paint
        keyword or paint server, an animation's \c fill, paint inside a clip
        path, an id with the retain marker). They read as the source writes
        them: the setters, which override every one of them, leave this list
        as it is, and resetSvgContent() reads it anew. Empty for any other
        name and for a shape without such occurrences.

        \code
            <svg viewBox="0 0 10 10">
              <path stroke-width="6" fill="none" d="..."/>
              <path stroke-width="2px" fill="#ff0000" d="..."/>
            </svg>
        \endcode
        gives ("6", "2px") for \c stroke-width and ("#ff0000") for \c fill,
        before and after setOutlineWidth() or setFillColor(), while
        outlineWidth() reads 0 and fillColor() is invalid until a setter
        applies a value.
    */
    QStringList styleValues(const QString &name) const;

    /*!
        The static SVG text of the frame that the item draws at \a time on
        \a clock, with the style overrides and point moves applied and the
        points' references replaced by numbers, as Qt's renderer receives it.
        The text is a value: the item, its clock and its cache are unchanged.

        In the default model, the animations that Qt's renderer plays itself
        (animateColor, animateTransform) are left in the text; the renderer
        evaluates them at the frame's time when it draws, so another program
        showing this text as a still shows them at their start. In the
        browser model the text is a still with no animation elements.

        \code
            item.setAnimationSpeed(2);             // a document of 10 s
            item.frameSvg(1000);                   // document time 2000
            item.frameSvg(1000, Clock::Document);  // document time 1000
        \endcode
    */
    QString frameSvg(int time, Clock clock = Clock::Item) const;

    /*!
        The frame at item time \a time in a new image of \a size (32-bit
        premultiplied ARGB at the common resolution of 96 dots per inch,
        transparent where the shape draws nothing), the document rectangle
        scaled to fill it: pass a size of the rectangle's proportions to keep
        them. The picture is the one paint() draws at that time and scale
        with an antialiasing painter (as the bundled tools paint), without
        the hover frame. The item's clock, cached picture and style
        are unchanged, and no scene is needed. A null image when \a size is
        empty or cannot be allocated, or when the shape has nothing to draw
        (an empty bounding rectangle).

        \code
            const QImage thumbnail = item.renderFrame(item.fullViewTime(), QSize(64, 64));
        \endcode
    */
    QImage renderFrame(int time, const QSize &size) const;

    //! Draws the frame at \a time on \a clock with \a painter (not owned;
    //! in document coordinates, as paint() draws), as paint() draws it but
    //! without the cache and the hover frame. The item is unchanged.
    void drawFrame(QPainter *painter, int time, Clock clock = Clock::Item) const;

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
        ("renderer-message"), also while this item painted it (at most 64
        such messages; they do not reach the host's log). The first call reads the text again and draws
        three frames of the shape with renderers of its own (the item's clock
        and cached picture stay as they are); later calls return the kept list
        until the item loads another text. Host overrides and point
        moves are not diagnosed. GUI thread only, like the item.
    */
    QList<TinySvgDiagnostic> diagnostics() const;
    //! Whether the loaded text is drawn, and if not, why; costs no pass over the text when it loaded.
    TinySvgLoadVerdict loadVerdict() const;

    /*!
        A new item of the file at \a fileName, decoded as TinySvgSource::fromFile()
        decodes it, timed by \a model, child of \a parent when given. The caller
        owns the item (or the parent, or the scene it is added to). Never null:
        a file that cannot be read or decoded gives an empty item whose
        loadVerdict() tells the two apart.
        \code
            auto *spinner = TinySvgItem::fromFile(QStringLiteral("spinner.svg"), TimingModel::Browser);
            if (!spinner->loadVerdict().isLoaded())
                qWarning().noquote() << spinner->loadVerdict().message(QStringLiteral("spinner.svg"));
        \endcode
    */
    static TinySvgItem *fromFile(const QString &fileName, TimingModel model = TimingModel::Default,
                                 QGraphicsItem *parent = nullptr);
    //! As fromFile(), for what \a device (not owned) holds from its position on
    //! (see TinySvgSource::fromDevice()).
    static TinySvgItem *fromDevice(QIODevice *device, TimingModel model = TimingModel::Default,
                                   QGraphicsItem *parent = nullptr);
    //! As fromFile(), for the bytes \a data (see TinySvgSource::fromData()).
    static TinySvgItem *fromData(const QByteArray &data, TimingModel model = TimingModel::Default,
                                 QGraphicsItem *parent = nullptr);
    //! As resetSvgContent(const QString &), with the text of \a source; a source
    //! that failed leaves an empty item whose loadVerdict() says why.
    void resetSvgContent(const TinySvgSource &source);

    //! Whether the item repaints itself after each change; false at first.
    bool autoUpdate() const;
    /*!
        With \a on, every style setter, setDuration(), setAnimationSpeed() and
        setAdjustablePointPos() drops the cached picture and schedules a
        repaint when it changes something, and setCurrentTime() and
        setStylingObject() schedule a repaint (drawn from the cache while the
        clock is inside the hold), so
        that a QPropertyAnimation on \c currentTime plays the shape with no
        further calls. resetSvgContent() repaints either way. Off, the host
        calls invalidate() and \c update() itself, as before.
    */
    void setAutoUpdate(bool on);

    //! The index of the adjustable point whose id is \a id, for
    //! setAdjustablePointPos(); -1 when no point has that id (or \a id is empty).
    int adjustablePointIndex(const QString &id) const;

signals:
    //! Emitted by setSize().
    void geometryChanged();
    //! Emitted when a style setter changes a value and when a point moves.
    void documentChanged();
    //! Emitted when the left button is released after the movable item was dragged elsewhere.
    void itemMoved();

public slots:
    //! Scales the item so that its document rectangle takes \a size (compounds).
    //! A size with NaN or an infinity, or one too large for a finite scale, is ignored.
    void setSize(const QSizeF &size);
    //! Sets the item clock (ms); nothing is repainted by that alone.
    void setCurrentTime(int);
    //! Stores the highlight; does not repaint.
    void setHighlight(bool);

protected:
    //! Repaints, to show the hover frame.
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    //! Repaints, to hide the hover frame.
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    //! Emits itemMoved() after a drag with the left button.
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

#endif // TINYSVG_TINYSVGITEM_H
