#include "model/browsermodel.h"

#include "document/sourcenormaliser.h"
#include "model/browserframes.h"

#include "document/browsercomposer.h"
#include "document/svgdocument.h"

PlaybackClock::Frame BrowserModel::documentFrame(int itemTime, int playbackLength, double speed,
                                                 const SvgDocument &document) const
{
    Q_UNUSED(playbackLength)
    Q_UNUSED(document)
    return PlaybackClock::scale(itemTime, speed);
}

int BrowserModel::fullViewTime(double speed, const SvgDocument &document) const
{
    // Without a conclusion the full view is the end.
    return PlaybackClock::unscale(document.duration(), speed);
}

int BrowserModel::playbackEndTime(int playbackLength, double speed, const SvgDocument &document) const
{
    Q_UNUSED(playbackLength)
    return PlaybackClock::unscale(document.duration(), speed);
}

QVector<int> BrowserModel::sampleTimes(const SvgDocument &document) const
{
    const int duration = document.duration();
    return {0, duration, duration};
}

QRectF BrowserModel::documentBox(const QDomDocument &dom) const
{
    // Null unless the root has width and height and no viewBox at all.
    const QRectF sized = SourceNormaliser::sizeRect(dom);
    return sized.isNull() ? SourceNormaliser::viewBoxRect(dom) : sized;
}

// ---- What the diagnostics ask of a model ----

bool BrowserModel::timesAnimationsAsSmil() const
{
    return true;
}

bool BrowserModel::playsConclusion() const
{
    return false;
}

bool BrowserModel::buildsAnimateAttributes() const
{
    return false;
}

bool BrowserModel::playsAnimationElement(const QString &tag) const
{
    return BrowserComposer::isAnimationElement(tag);
}

bool BrowserModel::animationsTargetHref() const
{
    return true;
}

DocumentTiming::Timeline BrowserModel::readTimeline(SvgDocument &document, int rendererDuration, bool resolved) const
{
    // The browser model plays every animation itself and rewrites no
    // timing: the source keeps the author's text.
    Q_UNUSED(rendererDuration)
    Q_UNUSED(resolved)
    Timeline timeline;
    const BrowserComposer *composer = document.browserComposer();
    timeline.duration = composer->duration();
    timeline.hasAnimation = composer->hasAnimations();
    return timeline;
}

int BrowserModel::conclusionDuration(SvgDocument &document) const
{
    // Browsers play no conclusion.
    Q_UNUSED(document)
    return 0;
}

QVector<SvgDocument::EndingRendererAnimation> BrowserModel::endingRendererAnimations(SvgDocument &document) const
{
    // Qt's renderer plays no animation of a browser-model frame.
    Q_UNUSED(document)
    return {};
}

std::unique_ptr<DocumentFrames> BrowserModel::frames() const
{
    return std::make_unique<BrowserFrames>();
}
