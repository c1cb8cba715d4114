/*
 * Timing in which an item plays up to the full view, holds it, then plays the conclusion. The
 * clock questions go to PlaybackClock with the document's duration and conclusion length, so those
 * two must be read before the clock is asked. Loading fills them through readTimeline() and
 * conclusionDuration().
 */
#include "model/defaultmodel.h"

#include "model/defaultframes.h"

#include "document/animationparser.h"
#include "document/conditionaltiming.h"
#include "document/framecomposer.h"
#include "document/svgdocument.h"
#include "dom/svgnames.h"

#include <algorithm>
#include <climits>

PlaybackClock::Frame DefaultModel::documentFrame(int itemTime, int playbackLength, double speed,
                                                 const SvgDocument &document) const
{
    return PlaybackClock::map(itemTime, playbackLength, speed, document.duration(), document.conclusionDuration());
}

int DefaultModel::fullViewTime(double speed, const SvgDocument &document) const
{
    return PlaybackClock::fullViewTime(speed, document.duration(), document.conclusionDuration());
}

int DefaultModel::playbackEndTime(int playbackLength, double speed, const SvgDocument &document) const
{
    return PlaybackClock::endTime(playbackLength, speed, document.duration(), document.conclusionDuration());
}

QVector<int> DefaultModel::sampleTimes(const SvgDocument &document) const
{
    // The full view is held for a second, then the conclusion plays.
    const int duration = document.duration();
    const int conclusion = document.conclusionDuration();
    const double fullView = static_cast<double>(duration) - conclusion;
    // Item time when the conclusion has ended after a one-second hold. Duration 2000 and
    // conclusion 500 give a full view at 1500 and an end at 3000. With duration 500 and conclusion
    // 2000 the full view is -1500, sampled as 0, and the end is 1500.
    const double end = std::max(0.0, std::max(-static_cast<double>(conclusion), fullView + 1000.0) + conclusion);
    QVector<int> times;
    for (const double itemTime : {0.0, std::max(0.0, fullView), end}) {
        // The sums are made in double and capped here, since a duration near INT_MAX plus the hold
        // would overflow int.
        const int time = static_cast<int>(std::min(itemTime, static_cast<double>(INT_MAX)));
        times.append(PlaybackClock::map(time, 0, 1.0, duration, conclusion).documentTime);
    }
    return times;
}

// ---- What the diagnostics ask of a model ----

bool DefaultModel::timesAnimationsAsSmil() const
{
    return false;
}

bool DefaultModel::playsConclusion() const
{
    return true;
}

bool DefaultModel::buildsAnimateAttributes() const
{
    return true;
}

bool DefaultModel::playsAnimationElement(const QString &tag) const
{
    // The engine plays animate, Qt's renderer animateColor; set is not played.
    return tag == SvgNames::AnimateTag || tag == SvgNames::AnimateColorTag;
}

bool DefaultModel::animationsTargetHref() const
{
    return false;
}

DocumentTiming::Timeline DefaultModel::readTimeline(SvgDocument &document, int rendererDuration, bool resolved) const
{
    // The renderer plays animateColor and animateTransform; the library
    // evaluates the animate elements, parsed once the begins are resolved.
    Timeline timeline;
    timeline.duration = rendererDuration;
    timeline.rendererDuration = rendererDuration;
    timeline.hasAnimation = resolved;
    if (resolved) {
        int maxEnd = 0;
        timeline.attributes = AnimationParser::parseAnimations(document, maxEnd);
        // The longer side wins: a renderer duration of 1000 with a maxEnd of 2500 gives 2500.
        // Unresolved begins skip this, leaving the renderer's duration and no attributes.
        timeline.duration = std::max(timeline.duration, maxEnd);
    }
    return timeline;
}

int DefaultModel::conclusionDuration(SvgDocument &document) const
{
    return ConditionalTiming::conclusionDuration(document);
}

QVector<SvgDocument::EndingRendererAnimation> DefaultModel::endingRendererAnimations(SvgDocument &document) const
{
    // Reloaded first because the scan reads the DOM itself.
    document.reloadDom();
    return FrameComposer::endingRendererAnimations(document.dom());
}

std::unique_ptr<DocumentFrames> DefaultModel::frames() const
{
    return std::make_unique<DefaultFrames>();
}
