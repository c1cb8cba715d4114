/*
 * Maps a timing model to its single shared, stateless instance.
 */
#include "model/framemodel.h"

#include "document/svgdocument.h"
#include "model/browsermodel.h"
#include "model/defaultmodel.h"

const FrameModel &FrameModel::of(TimingModel model)
{
    // Built on the first call and kept until exit, so callers may hold the reference.
    static const DefaultModel defaultModel;
    static const BrowserModel browserModel;
    switch (model) {
    case TimingModel::Browser:
        return browserModel;
    case TimingModel::Default:
        break;
    }
    return defaultModel;
}

const FrameModel &FrameModel::of(const SvgDocument &document)
{
    return of(document.timingModel());
}
