// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_BROWSERMODEL_H
#define TINYSVG_BROWSERMODEL_H

#include "model/framemodel.h"

/*!
    The timing model of files written for web browsers.

    Document time is item time times the speed, with no hold and no
    conclusion; the playback length has no effect:
    \code
        speed 2: item 0 - 1 s -> document 0 - 2 s, every frame drawn afresh
    \endcode
    The library evaluates every animation element (a frame is a still
    picture for Qt's renderer), and clip paths clip. A document without a
    viewBox that gives its width and height is drawn in the box they make.
*/
class BrowserModel : public FrameModel
{
public:
    BrowserModel() = default;

    PlaybackClock::Frame documentFrame(int itemTime, int playbackLength, double speed,
                                       const SvgDocument &document) const override;
    int fullViewTime(double speed, const SvgDocument &document) const override;
    int playbackEndTime(int playbackLength, double speed, const SvgDocument &document) const override;
    QVector<int> sampleTimes(const SvgDocument &document) const override;

    //! The viewBox's size, or where there is no viewBox the width and
    //! height in px, as browsers size a document (SourceNormaliser::sizeRect()).
    QRectF documentBox(const QDomDocument &dom) const override;

    ClipStrategy clipStrategy() const override { return ClipStrategy::Clip; }
    Composition composition() const override { return Composition::Timeline; }
    std::unique_ptr<DocumentFrames> frames() const override;

    // What the load asks.
    TimingModel timingModel() const override { return TimingModel::Browser; }
    bool normalisesColours() const override { return false; }
    bool resolvesBegins() const override { return false; }
    bool playsTimeline() const override { return true; }
    bool restylesComputedStyle() const override { return true; }
    Timeline readTimeline(SvgDocument &document, int rendererDuration, bool resolved) const override;
    int conclusionDuration(SvgDocument &document) const override;
    QVector<SvgDocument::EndingRendererAnimation> endingRendererAnimations(SvgDocument &document) const override;

    // ---- What the diagnostics ask of a model ----
    bool timesAnimationsAsSmil() const override;
    bool playsConclusion() const override;
    bool buildsAnimateAttributes() const override;
    bool playsAnimationElement(const QString &tag) const override;
    bool animationsTargetHref() const override;
};

#endif // TINYSVG_BROWSERMODEL_H
