// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_DOCUMENTLOADER_H
#define TINYSVG_DOCUMENTLOADER_H

#include "document/svgdocument.h"

#include <tinysvg/timingmodel.h>

#include <QString>

#include <memory>

class RendererProbe;

/*!
    Loads documents as the library draws them: asked of Qt's renderer as
    frames reach it (FrameProbe) unless a probe is given, and timed by the
    frame model of a TimingModel (FrameModel::of()). The document itself is
    made with the model only (SvgDocument takes a DocumentTiming), so that
    nothing in document/ reaches the models or the renderer.
    \code
        SvgDocument document = DocumentLoader::load(text, TimingModel::Browser);
    \endcode
*/
class DocumentLoader
{
public:
    //! \a text loaded with Qt's renderer's check (FrameProbe), timed by \a model.
    static SvgDocument load(const QString &text, TimingModel model = TimingModel::Default);
    //! \a text loaded asking \a renderer, timed by \a model.
    static SvgDocument load(const QString &text, const RendererProbe &renderer,
                            TimingModel model = TimingModel::Default);
    //! load() of \a text, held to be shared.
    static std::shared_ptr<SvgDocument> share(const QString &text, TimingModel model = TimingModel::Default);
};

#endif // TINYSVG_DOCUMENTLOADER_H
