#ifndef TINYSVG_QUICK_ANIMATEDSVG_H
#define TINYSVG_QUICK_ANIMATEDSVG_H

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

class TinySvgItem;

/*!
    The QML type \c AnimatedSvg of the module \c TinySvg (<tt>import TinySvg</tt>):
    an animated, restylable SVG shape in a Qt Quick scene.

    \code
        import QtQuick
        import TinySvg

        AnimatedSvg {
            source: "spinner.svg"          // or svg: "<svg ...>...</svg>"
            timingModel: AnimatedSvg.Browser
            width: 128; height: 128
            fillColor: "#2a9d8f"
            onStatusChanged: if (status === AnimatedSvg.Error) console.warn(errorString)
        }
    \endcode

    The item holds a TinySvgItem and draws its frames with TinySvgItem::renderFrame(),
    so a shape looks in Qt Quick as it looks in a QGraphicsScene and in the
    tools. The shape is fitted into the item keeping its aspect ratio and
    centred; its implicit size is the document rectangle's.

    While \c running, the item clock (\c time, in ms) follows the wall clock;
    the timing model maps it to document time as the C++ item does (\c speed,
    and in the default model the hold and \c duration, the playback length).
    At the end of the playback (TinySvgItem::playbackEndTime()) the clock
    starts again, \c loops times in all (AnimatedSvg.Infinite, the default, without
    end), then stops at the end and \c running turns false; running again
    starts from 0. A shape whose playback has no length (no animation) keeps
    its clock where it is. A new frame is
    drawn only when the static frame text of the clock's moment differs from
    the one drawn last (TinySvgItem::frameSvg()): a shape inside its hold,
    after its end or without animation is not drawn again however often the
    clock moves (\c renderCount counts the frames drawn).

    Properties (each with a change signal; read-only where marked):
    | property | type | meaning |
    |---|---|---|
    | \c source | url | a file to load (path, \c file: or \c qrc: URL, relative to the QML file); replaces \c svg |
    | \c svg | string | SVG text to load; replaces \c source |
    | \c timingModel | enumeration | AnimatedSvg.Default (at first) or AnimatedSvg.Browser (see TimingModel) |
    | \c running | bool | whether the clock follows the wall clock; true at first |
    | \c time | int | the item clock in ms (TinySvgItem::currentTime()) |
    | \c speed | real | playback rate (TinySvgItem::animationSpeed()); 1 at first |
    | \c loops | int | how many times the playback runs while running; AnimatedSvg.Infinite (-1) at first |
    | \c duration | int | playback length in ms of the default model (TinySvgItem::duration()) |
    | \c playbackEndTime | int, read-only | item time at which the playback ends (TinySvgItem::playbackEndTime()) |
    | \c fillColor, \c outlineColor | color | overrides; unset (\c undefined resets them) keeps the shape's own |
    | \c fillOpacity, \c outlineOpacity | real | overrides from 0 to 1; -1 (unset) keeps the shape's own |
    | \c outlineWidth | int | override; 0 (unset) keeps the shape's own |
    | \c points | list, read-only | the adjustable points: objects with \c index, \c id, \c x, \c y (document coordinates) and \c bounds (the drag rectangle) |
    | \c status | enumeration, read-only | AnimatedSvg.Null (no text), Ready (drawn) or Error (see \c errorString) |
    | \c errorString | string, read-only | why the shape is not drawn (TinySvgLoadVerdict::message()) |
    | \c diagnostics | list, read-only | TinySvgItem::diagnostics() as objects with \c code, \c line, \c column and \c message |
    | \c documentRect | rect, read-only | (0, 0, view-box width, view-box height) |
    | \c renderCount | int, read-only | how many frames the item has drawn |

    The style overrides are those of TinySvgItem, with the opacities as
    numbers from 0 to 1 (-1: not overridden, the shape's own). Adjustable
    points are read through \c points and moved with setPointPosition() by
    index or id. Replacing the text (\c source, \c svg or \c timingModel)
    loads the shape anew, keeping the style, the clock and the playback
    settings; the points start where the new text puts them.
*/
class AnimatedSvg : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    // The properties are listed in the class comment.
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString svg READ svg WRITE setSvg NOTIFY svgChanged)
    Q_PROPERTY(Timing timingModel READ timingModel WRITE setTimingModel NOTIFY timingModelChanged)
    Q_PROPERTY(bool running READ isRunning WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(int time READ time WRITE setTime NOTIFY timeChanged)
    Q_PROPERTY(qreal speed READ speed WRITE setSpeed NOTIFY speedChanged)
    Q_PROPERTY(int loops READ loops WRITE setLoops NOTIFY loopsChanged)
    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(int playbackEndTime READ playbackEndTime NOTIFY playbackChanged)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor RESET resetFillColor NOTIFY styleChanged)
    Q_PROPERTY(qreal fillOpacity READ fillOpacity WRITE setFillOpacity RESET resetFillOpacity NOTIFY styleChanged)
    Q_PROPERTY(QColor outlineColor READ outlineColor WRITE setOutlineColor RESET resetOutlineColor NOTIFY styleChanged)
    Q_PROPERTY(qreal outlineOpacity READ outlineOpacity WRITE setOutlineOpacity RESET resetOutlineOpacity NOTIFY styleChanged)
    Q_PROPERTY(int outlineWidth READ outlineWidth WRITE setOutlineWidth RESET resetOutlineWidth NOTIFY styleChanged)
    Q_PROPERTY(QVariantList points READ points NOTIFY pointsChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString errorString READ errorString NOTIFY statusChanged)
    Q_PROPERTY(QVariantList diagnostics READ diagnostics NOTIFY statusChanged)
    Q_PROPERTY(QRectF documentRect READ documentRect NOTIFY statusChanged)
    Q_PROPERTY(int renderCount READ renderCount NOTIFY renderCountChanged)

public:
    //! The timing models (see TimingModel).
    enum Timing {
        Default, //!< shapes written for this library
        Browser, //!< files written for web browsers
    };
    Q_ENUM(Timing)

    //! What loading came to.
    enum Status {
        Null,  //!< neither \c source nor \c svg is set
        Ready, //!< the shape is drawn
        Error, //!< the text could not be read, decoded or drawn
    };
    Q_ENUM(Status)

    //! The value of \c loops that plays without end.
    enum Loops { Infinite = -1 };
    Q_ENUM(Loops)

    //! An empty item, child of \a parent.
    explicit AnimatedSvg(QQuickItem *parent = nullptr);
    ~AnimatedSvg() override;

    //! The \c source property.
    QUrl source() const { return m_source; }
    //! Sets the \c source property and loads it.
    void setSource(const QUrl &source);
    //! The \c svg property.
    QString svg() const { return m_svg; }
    //! Sets the \c svg property and loads it.
    void setSvg(const QString &svg);
    //! The \c timingModel property.
    Timing timingModel() const { return m_timing; }
    //! Sets the \c timingModel property; the shape is loaded again.
    void setTimingModel(Timing timing);
    //! The \c running property.
    bool isRunning() const { return m_running; }
    //! Sets the \c running property.
    void setRunning(bool running);
    //! The \c time property.
    int time() const { return m_time; }
    //! Sets the \c time property.
    void setTime(int time);
    //! The \c speed property.
    qreal speed() const { return m_speed; }
    //! Sets the \c speed property.
    void setSpeed(qreal speed);
    //! The \c loops property.
    int loops() const { return m_loops; }
    //! Sets the \c loops property; the loops played so far start again.
    void setLoops(int loops);
    //! The \c duration property.
    int duration() const { return m_duration; }
    //! Sets the \c duration property.
    void setDuration(int duration);
    //! The \c playbackEndTime property.
    int playbackEndTime() const;

    //! The \c fillColor property.
    QColor fillColor() const { return m_fillColor; }
    //! Sets the \c fillColor property.
    void setFillColor(const QColor &color);
    //! The \c fillOpacity property.
    qreal fillOpacity() const { return m_fillOpacity; }
    //! Sets the \c fillOpacity property.
    void setFillOpacity(qreal opacity);
    //! The \c outlineColor property.
    QColor outlineColor() const { return m_outlineColor; }
    //! Sets the \c outlineColor property.
    void setOutlineColor(const QColor &color);
    //! The \c outlineOpacity property.
    qreal outlineOpacity() const { return m_outlineOpacity; }
    //! Sets the \c outlineOpacity property.
    void setOutlineOpacity(qreal opacity);
    //! The \c outlineWidth property.
    int outlineWidth() const { return m_outlineWidth; }
    //! Sets the \c outlineWidth property.
    void setOutlineWidth(int width);

    //! Resets \c fillColor: the shape's own fills.
    void resetFillColor() { setFillColor(QColor()); }
    //! Resets \c fillOpacity: the shape's own fill opacities.
    void resetFillOpacity() { setFillOpacity(-1); }
    //! Resets \c outlineColor: the shape's own outlines.
    void resetOutlineColor() { setOutlineColor(QColor()); }
    //! Resets \c outlineOpacity: the shape's own outline opacities.
    void resetOutlineOpacity() { setOutlineOpacity(-1); }
    //! Resets \c outlineWidth: the shape's own outline widths.
    void resetOutlineWidth() { setOutlineWidth(0); }

    //! The \c points property.
    QVariantList points() const;
    //! The \c status property.
    Status status() const;
    //! The \c errorString property.
    QString errorString() const;
    //! The \c diagnostics property.
    QVariantList diagnostics() const;
    //! The \c documentRect property.
    QRectF documentRect() const;
    //! The \c renderCount property.
    int renderCount() const { return m_renderCount; }

    //! The index of the point whose id is \a id; -1 when there is none.
    Q_INVOKABLE int pointIndex(const QString &id) const;
    //! Moves the point \a indexOrId (its index, or its id) to \a position in
    //! document coordinates (clamped to the document rectangle, as
    //! TinySvgItem::setAdjustablePointPos() clamps); false when there is no
    //! such point or it cannot be moved.
    Q_INVOKABLE bool setPointPosition(const QVariant &indexOrId, const QPointF &position);
    //! Where \a point of the item lies in document coordinates.
    Q_INVOKABLE QPointF mapToDocument(const QPointF &point) const;
    //! Where \a point in document coordinates lies in the item.
    Q_INVOKABLE QPointF mapFromDocument(const QPointF &point) const;

    //! Draws the last frame drawn, fitted into the item.
    void paint(QPainter *painter) override;

signals:
    //! \c source changed.
    void sourceChanged();
    //! \c svg changed.
    void svgChanged();
    //! \c timingModel changed.
    void timingModelChanged();
    //! \c running changed.
    void runningChanged();
    //! \c time changed.
    void timeChanged();
    //! \c speed changed.
    void speedChanged();
    //! \c loops changed.
    void loopsChanged();
    //! \c duration changed.
    void durationChanged();
    //! \c playbackEndTime may have changed.
    void playbackChanged();
    //! A style override changed.
    void styleChanged();
    //! A point moved, or the shape was loaded.
    void pointsChanged();
    //! The shape was loaded: \c status, \c errorString, \c diagnostics and \c documentRect.
    void statusChanged();
    //! A frame was drawn.
    void renderCountChanged();

protected:
    //! Loads the shape once the QML properties are set.
    void componentComplete() override;
    //! Draws the frame again at the new size.
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    //! Draws the frame again for the new device pixel ratio.
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void load();
    void applyStyle();
    void tick();
    void updateTimer();
    //! Draws the frame of the clock's moment when it differs from the one drawn, or when \a force.
    void refresh(bool force = false);
    QRectF fittedRect() const;

    QUrl m_source;
    QString m_svg;
    bool m_fromSource = false; // the last text set came from source
    Timing m_timing = Default;
    bool m_running = true;
    int m_time = 0;
    qreal m_speed = 1.0;
    int m_loops = Infinite;
    int m_loopsPlayed = 0;
    int m_duration = 0;
    QColor m_fillColor;
    qreal m_fillOpacity = -1;
    QColor m_outlineColor;
    qreal m_outlineOpacity = -1;
    int m_outlineWidth = 0;

    std::unique_ptr<TinySvgItem> m_item;
    QString m_sourceName; // for errorString
    mutable QVariantList m_diagnostics;
    mutable bool m_diagnosticsRead = false;
    QString m_drawnFrame; // the frame text of m_image
    QImage m_image;
    int m_renderCount = 0;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

#endif // TINYSVG_QUICK_ANIMATEDSVG_H
