#include "rendering/rendereranimationcheck.h"

#include "document/rendererreading.h"
#include "rendering/framesanitizer.h"

#include <cmath>
#include <limits>

using namespace RendererReading;

namespace {

using Attributes = FrameAnalysis::Attributes;
using Fault = FrameAnalysis::Fault;

// The numbers per keyframe that each animateTransform type takes.
int valuesPerKeyframe(const QString &type)
{
    if (type == QLatin1String("translate") || type == QLatin1String("scale"))
        return 2;
    if (type == QLatin1String("rotate"))
        return 3;
    if (type == QLatin1String("skewX") || type == QLatin1String("skewY"))
        return 1;
    return 0;
}

// Keyframe value lists of an animateTransform as the renderer splits them;
// empty when the renderer ignores the element.
QVector<QVector<double>> animationKeyframes(const Attributes &attributes)
{
    QVector<QVector<double>> keyframes;
    const QString values = FrameAnalysis::attributeValue(attributes, "values");
    const QString from = FrameAnalysis::attributeValue(attributes, "from");
    const QString to = FrameAnalysis::attributeValue(attributes, "to");
    const QString by = FrameAnalysis::attributeValue(attributes, "by");
    const auto list = [](const QString &text) {
        const QChar *s = text.constData();
        return readNumberList(s);
    };
    if (!values.isEmpty()) {
        // Each list runs as far as numbers go; one character (the ';') ends it.
        const QChar *s = values.constData();
        while (!s->isNull()) {
            keyframes.append(readNumberList(s));
            if (s->isNull())
                break;
            ++s;
        }
    } else if (from.isEmpty()) {
        if (!by.isEmpty())
            keyframes = {list(by)};
    } else if (!to.isEmpty()) {
        keyframes = {list(from), list(to)};
    } else if (!by.isEmpty()) {
        keyframes = {list(from), list(by)};
    }
    return keyframes;
}

// How many cycles past its begin the renderer evaluates an animation at
// \a time (its formula: elapsed since begin over the duration, capped by a
// non-negative repeat count); 0 when the renderer ignores the timing.
double rendererCycles(const Attributes &attributes, int time)
{
    bool ok = true;
    const int begin = readClockValue(FrameAnalysis::attributeValue(attributes, "begin"), &ok);
    if (!ok)
        return 0;
    const int duration = readClockValue(FrameAnalysis::attributeValue(attributes, "dur"), &ok);
    const qint64 end = qint64(begin) + duration;
    if (!ok || end <= begin)
        return 0;
    if (end > std::numeric_limits<int>::max())
        return std::numeric_limits<double>::infinity(); // the renderer's own sum overflows
    if (time < begin)
        return 0;
    double cycles = (double(time) - begin) / double(end - begin);
    const QString repeat = FrameAnalysis::attributeValue(attributes, "repeatCount");
    if (repeat != QLatin1String("indefinite")) {
        const double count = repeat.isEmpty() ? 1.0 : readWholeNumber(repeat, nullptr);
        if (count >= 0 && count < cycles)
            cycles = count;
    }
    return cycles;
}

// The renderer's cycle arithmetic converts the cycle count to int.
constexpr double CycleLimit = 1 << 30;

} // namespace

bool RendererAnimationCheck::cyclesOverflow(const Attributes &attributes, int time)
{
    return rendererCycles(attributes, time) >= CycleLimit;
}

// The earliest time at which rendererCycles() reaches CycleLimit.
int RendererAnimationCheck::firstCycleFault(const Attributes &attributes)
{
    bool ok = true;
    const int begin = readClockValue(FrameAnalysis::attributeValue(attributes, "begin"), &ok);
    if (!ok)
        return std::numeric_limits<int>::max();
    const int duration = readClockValue(FrameAnalysis::attributeValue(attributes, "dur"), &ok);
    const qint64 end = qint64(begin) + duration;
    if (!ok || end <= begin)
        return std::numeric_limits<int>::max();
    if (end > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::min();
    const QString repeat = FrameAnalysis::attributeValue(attributes, "repeatCount");
    if (repeat != QLatin1String("indefinite")) {
        const double count = repeat.isEmpty() ? 1.0 : readWholeNumber(repeat, nullptr);
        if (count >= 0 && count < CycleLimit)
            return std::numeric_limits<int>::max();
    }
    const double fault = std::ceil(double(begin) + CycleLimit * double(end - begin));
    return fault >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(fault);
}

void RendererAnimationCheck::inspectAnimateTransform(Element &element, const Attributes &attributes, int time)
{
    const int perKeyframe = valuesPerKeyframe(FrameAnalysis::attributeValue(attributes, "type"));
    const QVector<QVector<double>> keyframes = animationKeyframes(attributes);
    if (perKeyframe == 0 || keyframes.isEmpty())
        return; // the renderer ignores it
    double largest = 0;
    for (const auto &keyframe : keyframes) {
        if (keyframe.isEmpty() || keyframe.size() > perKeyframe) {
            element.fault = Fault::AnimationValues;
            return;
        }
        for (const double v : keyframe)
            largest = std::max(largest, std::fabs(v));
    }
    if (largest > FrameSanitizer::AnimationValueLimit) {
        element.fault = Fault::AnimationValues;
        return;
    }
    if (rendererCycles(attributes, time) >= CycleLimit) {
        element.fault = Fault::AnimationCycles;
        return;
    }
    // The largest entry of the matrix the animation can produce: a shear of
    // up to tan(89 degrees) for angles below 89, else the tangent's bound
    // near a right angle; otherwise the values themselves, doubled for a
    // rotation centre.
    const QString type = FrameAnalysis::attributeValue(attributes, "type");
    if (type.startsWith(QLatin1String("skew")))
        element.animationSlack = largest < 89 ? 1 + std::tan(89 * 0.017453292519943295769) : 1e17;
    else
        element.animationSlack = 1 + 2 * largest;
}
