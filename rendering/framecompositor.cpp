#include "rendering/framecompositor.h"

#include "rendering/clipcompositor.h"
#include "rendering/filtercompositor.h"
#include "rendering/rooteffects.h"

#include <QRectF>

#include <algorithm>

namespace {

// The root's opacity, which a browser applies once to the whole picture:
// moved onto a group of the root's content, which the compositors after
// this one draw as any group.
class RootComposition : public FrameCompositor
{
public:
    bool mayCompose(const QByteArray &frame) const override { return RootEffects::mayMove(frame); }
    void draw(const QByteArray &frame, QPainter *painter, const QRectF &, const DrawText &drawText) const override
    {
        const QByteArray moved = RootEffects::moved(frame);
        drawText(moved.isEmpty() ? frame : moved, painter);
    }
};

// Filter effects: the frame in layers around its filtered elements, each
// filtered layer drawn into an image and run through the filter's
// primitives. Filtered content inside a filtered layer is filtered again;
// a frame the filters cannot draw (over their budget) goes on as it is.
class FilterComposition : public FrameCompositor
{
public:
    bool mayCompose(const QByteArray &frame) const override { return FilterCompositor::mayFilter(frame); }
    void draw(const QByteArray &frame, QPainter *painter, const QRectF &bounds, const DrawText &drawText) const override
    {
        FilterCompositor::DrawText drawLayer;
        drawLayer = [&](const QByteArray &layer, QPainter *target) {
            if (!FilterCompositor::mayFilter(layer) || !FilterCompositor::draw(layer, target, bounds, drawLayer))
                drawText(layer, target);
        };
        if (!FilterCompositor::draw(frame, painter, bounds, drawLayer))
            drawText(frame, painter);
    }
};

// Clip paths and symbol viewports.
class ClipComposition : public FrameCompositor
{
public:
    bool mayCompose(const QByteArray &frame) const override { return ClipCompositor::mayClip(frame); }
    void draw(const QByteArray &frame, QPainter *painter, const QRectF &bounds, const DrawText &drawText) const override
    {
        ClipCompositor::draw(frame, painter, bounds, drawText);
    }
};

bool composeFrom(int first, const QByteArray &frame, QPainter *painter, const QRectF &bounds,
                 const FrameCompositor::DrawText &drawText)
{
    const QVector<const FrameCompositor *> &compositors = FrameCompositor::compositors();
    for (int i = first; i < compositors.size(); ++i) {
        if (!compositors.at(i)->mayCompose(frame))
            continue;
        // The layers go on through the compositors after this one.
        const int next = i + 1;
        compositors.at(i)->draw(frame, painter, bounds, [&](const QByteArray &layer, QPainter *target) {
            if (!composeFrom(next, layer, target, bounds, drawText))
                drawText(layer, target);
        });
        return true;
    }
    return false;
}

} // namespace

const QVector<const FrameCompositor *> &FrameCompositor::compositors()
{
    // In the order a frame goes through them.
    static const RootComposition root;
    static const FilterComposition filters;
    static const ClipComposition clips;
    static const QVector<const FrameCompositor *> all{&root, &filters, &clips};
    return all;
}

bool FrameCompositor::mayComposeAny(const QByteArray &frame)
{
    const QVector<const FrameCompositor *> &all = compositors();
    return std::any_of(all.cbegin(), all.cend(),
                       [&frame](const FrameCompositor *compositor) { return compositor->mayCompose(frame); });
}

bool FrameCompositor::compose(const QByteArray &frame, QPainter *painter, const QRectF &bounds,
                              const DrawText &drawText)
{
    return composeFrom(0, frame, painter, bounds, drawText);
}
