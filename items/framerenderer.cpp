#include "items/framerenderer.h"

#include "document/clockvalue.h"
#include "document/svgdocument.h"
#include "items/clipcompositor.h"
#include "items/framesanitizer.h"

#include <QPainter>
#include <QRectF>

#include <limits>
#include <memory>

// Qt's SVG module ships no private headers on this platform, but exports its
// internal document class (symbol version Qt_5_PRIVATE_API). These are the
// only entry points used, declared here by their exported signatures. The
// class is polymorphic and its first virtual function is the destructor, so
// deleting through this declaration runs the real destructor. Nothing else
// of the class is assumed: no size, no member offset.
class QSvgTinyDocument
{
public:
    virtual ~QSvgTinyDocument();
    static QSvgTinyDocument *load(const QByteArray &contents);
    void setWidth(int length, bool percent);
    void setHeight(int length, bool percent);
    void draw(QPainter *painter, const QRectF &bounds);
    void restartAnimation();
    void setFramesPerSecond(int num);
    void setCurrentFrame(int frame);
    bool animated() const;

private:
    QSvgTinyDocument() = delete;
};

namespace {

// Seeks the renderer's animation clock to \a time without touching its
// private state. After restartAnimation() the clock starts now; at 1000
// frames per second setCurrentFrame(-t) moves its start back by t ms, so the
// renderer's elapsed time reads t. setCurrentFrame divides by the document's
// own animation length, so the clock is moved only when that length is
// positive; otherwise the renderer has nothing that depends on the time.
void seekRendererClock(QSvgTinyDocument *renderer, int time, int rendererDuration)
{
    renderer->restartAnimation();
    if (rendererDuration <= 0 || !renderer->animated())
        return;
    renderer->setFramesPerSecond(1000);
    // -INT_MIN does not exist; such a time is drawn as the earliest one.
    renderer->setCurrentFrame(time == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -time);
}

} // namespace

void FrameRenderer::renderFrame(const SvgDocument &document, QPainter *painter, int time, bool composeClips)
{
    const QByteArray frame = document.frameAt(time);
    const QRectF rect = document.rect();
    const int rendererDuration = document.rendererDuration();
    // Each text is loaded from its own bytes: a reader shared with the
    // document would stop at a nested svg's end tag.
    const auto drawText = [&](const QByteArray &text, QPainter *target) {
        std::unique_ptr<QSvgTinyDocument> renderer(QSvgTinyDocument::load(text));
        if (!renderer)
            return;
        // Whole units, saturating: a view box beyond the int range (or NaN)
        // must not reach an undefined float-to-int conversion.
        renderer->setWidth(ClockValue::toInt(rect.width()), false);
        renderer->setHeight(ClockValue::toInt(rect.height()), false);
        seekRendererClock(renderer.get(), time, rendererDuration);
        renderer->draw(target, rect);
    };

    // The frame's bytes, lowered and with the renderer's known faults neutralised.
    const QByteArray text = FrameSanitizer::sanitize(frame, time);
    if (composeClips && ClipCompositor::mayClip(text))
        ClipCompositor::draw(text, painter, rect, drawText);
    else
        drawText(text, painter);
}
