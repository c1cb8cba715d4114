/*
 * Builds documents by value or behind a shared pointer, turning the timing model into a frame
 * model and passing a fresh FrameProbe where the caller gives no probe.
 */
#include "rendering/documentloader.h"

#include "model/framemodel.h"
#include "rendering/frameprobe.h"

SvgDocument DocumentLoader::load(const QString &text, TimingModel model)
{
    return SvgDocument(text, FrameProbe(), FrameModel::of(model));
}

SvgDocument DocumentLoader::load(const QString &text, const RendererProbe &renderer, TimingModel model)
{
    return SvgDocument(text, renderer, FrameModel::of(model));
}

std::shared_ptr<SvgDocument> DocumentLoader::share(const QString &text, TimingModel model)
{
    return std::make_shared<SvgDocument>(text, FrameProbe(), FrameModel::of(model));
}
