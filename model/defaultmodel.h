// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_DEFAULTMODEL_H
#define TINYSVG_DEFAULTMODEL_H

#include "model/framemodel.h"

/*!
    The timing model of shapes written for this library.

    The item plays the document once and holds the full view (the moment the
    conclusion begins, or the end) for at least a second, long enough for
    the conclusion to end at the playback length (PlaybackClock::map()):
    \code
        duration 2 s, conclusion 0.5 s, playback 5 s, speed 1
        item 0 - 1.5 s -> document 0 - 1.5 s
        item 1.5 - 4.5 s -> document 1.5 s, the cached picture kept
        item 4.5 - 5 s -> document 1.5 - 2 s
    \endcode
    Frames write the values of the animate elements; Qt's renderer plays
    animateColor and animateTransform itself. Clip shapes erase the picture.
*/
class DefaultModel : public FrameModel
{
public:
    DefaultModel() = default;

    PlaybackClock::Frame documentFrame(int itemTime, int playbackLength, double speed,
                                       const SvgDocument &document) const override;
    int fullViewTime(double speed, const SvgDocument &document) const override;
    int playbackEndTime(int playbackLength, double speed, const SvgDocument &document) const override;
    QVector<int> sampleTimes(const SvgDocument &document) const override;

    ClipStrategy clipStrategy() const override { return ClipStrategy::EraseWithCompanion; }
    Composition composition() const override { return Composition::AnimatedAttributes; }
    std::unique_ptr<DocumentFrames> frames() const override;

    // What the load asks.
    TimingModel timingModel() const override { return TimingModel::Default; }
    bool normalisesColours() const override { return true; }
    bool resolvesBegins() const override { return true; }
    bool playsTimeline() const override { return false; }
    bool restylesComputedStyle() const override { return false; }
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

#endif // TINYSVG_DEFAULTMODEL_H
