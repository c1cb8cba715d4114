#ifndef TINYSVG_BENCHMARKS_FRAMESUBJECT_H
#define TINYSVG_BENCHMARKS_FRAMESUBJECT_H

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QVector>

#include <tinysvg/timingmodel.h>

#include <memory>

class FrameRenderer;
class QSvgRenderer;
class SvgDocument;

/*!
    One document prepared for the frame case and its floor.

    The frame is drawn at a few times spread over the document's duration
    (cycled through by the benchmark loop, so that no step can profit from
    drawing the same moment twice). For each of those times the floor gets the
    static bytes of that frame: the source after composition at that time,
    with the adjustable points substituted, as the frame renderer does. The
    frame renderer's own safety pass over those bytes belongs to the measured
    frame, not to the floor.

    Building one runs the load pipeline and the composition once per time:
    that is setup, never timed.
*/
class FrameSubject
{
public:
    explicit FrameSubject(const QString &text, int timeCount = 8, TimingModel model = TimingModel::Default);
    ~FrameSubject();

    FrameSubject(const FrameSubject &) = delete;
    FrameSubject &operator=(const FrameSubject &) = delete;

    //! False when the document cannot be drawn; reason() says why.
    bool isValid() const { return m_reason.isEmpty(); }
    QString reason() const { return m_reason; }

    SvgDocument &document() const { return *m_document; }
    QRectF rect() const { return m_rect; }
    int timeCount() const { return m_times.size(); }
    int time(int index) const { return m_times.at(index); }
    const QByteArray &composed(int index) const { return m_composed.at(index); }

    //! A transparent image of the document's size, to draw frames into.
    QImage makeImage() const;
    //! One frame as an item draws it (one FrameRenderer across frames) at time \a index.
    void drawFrame(QImage &image, int index) const;
    //! The floor: QSvgRenderer loading and drawing the static bytes of time \a index.
    void drawFloor(QImage &image, int index) const;
    //! The draw-only floor: a QSvgRenderer that loaded the bytes of time \a index
    //! once (on the first call) drawing them again.
    void drawLoaded(QImage &image, int index) const;
    //! Renderer documents that drawFrame() has parsed so far.
    int rendererLoads() const;

private:
    std::shared_ptr<SvgDocument> m_document;
    std::unique_ptr<FrameRenderer> m_renderer;
    QRectF m_rect;
    QVector<int> m_times;
    QVector<QByteArray> m_composed;
    mutable QVector<std::shared_ptr<QSvgRenderer>> m_loaded; // per time, for drawLoaded()
    QString m_reason;
};

#endif // TINYSVG_BENCHMARKS_FRAMESUBJECT_H
