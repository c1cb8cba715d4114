/*
 * Reads one transform animation element and computes the matrix it gives at a chosen time. read()
 * must succeed first: it stores the type, flattens the keyframes into m_arguments with three
 * numbers each, and copies the attributes into m_timing. setTime() then lets
 * RendererStill::stillCycles work out the cycle position and whether the animation applies, picks
 * two neighbouring keyframes and builds m_matrix from them. Both return false for input that is
 * not handled here.
 */
#include "rendering/painterrenderertransform.h"

#include "document/rendererreading.h"
#include "rendering/framesanitizer.h"
#include "rendering/rendererstill.h"

#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// The numbers of one keyframe, padded to three as the renderer pads them;
// false for a keyframe the renderer would misalign (none, or too many).
bool appendKeyframe(const QVector<double> &numbers, QVector<double> &arguments)
{
    // Values the sanitiser would drop are left to it.
    if (numbers.isEmpty() || numbers.size() > 3
        || std::any_of(numbers.cbegin(), numbers.cend(),
                       [](double v) { return !(std::fabs(v) <= FrameSanitizer::AnimationValueLimit); }))
        return false;
    // The comparison above is negated so that NaN is refused along with values that are too large.
    // The padding keeps a fixed stride of three, on which setTime() bases its indices: "10" is
    // stored as 10, 0, 0.
    arguments += numbers;
    for (int i = int(numbers.size()); i < 3; ++i)
        arguments.append(0.0);
    return true;
}

} // namespace

// A refusal can come after the type and some keyframes have been replaced, so the object is usable
// only once this returns true.
bool PainterRendererTransform::read(const QDomElement &element)
{
    const QString type = element.attribute(QStringLiteral("type"));
    if (type == QLatin1String("translate"))
        m_type = Type::Translate;
    else if (type == QLatin1String("scale"))
        m_type = Type::Scale;
    else if (type == QLatin1String("rotate"))
        m_type = Type::Rotate;
    else if (type == QLatin1String("skewX"))
        m_type = Type::SkewX;
    else if (type == QLatin1String("skewY"))
        m_type = Type::SkewY;
    else
        return false;
    m_adds = element.attribute(QStringLiteral("additive")) == QLatin1String("sum");
    m_arguments.clear();
    const QString values = element.attribute(QStringLiteral("values"));
    const QString from = element.attribute(QStringLiteral("from"));
    const QString to = element.attribute(QStringLiteral("to"));
    if (!values.isEmpty()) {
        // Each list runs as far as numbers go; one character (the ';') ends it.
        const QChar *s = values.constData();
        while (!s->isNull()) {
            if (!appendKeyframe(RendererReading::readNumberList(s), m_arguments))
                return false;
            // A ';' at the very end is accepted, since the loop stops at the null after it.
            if (s->isNull())
                break;
            ++s;
        }
    } else if (!from.isEmpty() && !to.isEmpty() && !element.hasAttribute(QStringLiteral("by"))) {
        // A from/to pair becomes two keyframes, so setTime() needs no separate case for it.
        const QChar *f = from.constData();
        const QChar *t = to.constData();
        if (!appendKeyframe(RendererReading::readNumberList(f), m_arguments)
            || !appendKeyframe(RendererReading::readNumberList(t), m_arguments))
            return false;
    } else {
        return false;
    }
    if (m_arguments.isEmpty())
        return false;
    m_timing.clear();
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.size(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        m_timing.append(attribute.name(), attribute.value());
    }
    return true;
}

bool PainterRendererTransform::setTime(int time)
{
    double cycles = 0;
    if (!RendererStill::stillCycles(m_timing, true, time, cycles, m_applies))
        return false;
    // m_matrix keeps its earlier value here, so it has meaning only while m_applies is true.
    if (!m_applies)
        return true;
    // The renderer's arithmetic: the fraction of the current cycle picks
    // the keyframes around it and also interpolates between them.
    double fraction = cycles;
    // Exactly 1 is kept and reaches the last keyframe, whereas 2 wraps to 0 and the first.
    if (fraction > 1)
        fraction -= int(fraction);
    const int count = int(m_arguments.size() / 3);
    const double position = fraction * (count - 1);
    // Both are offsets into m_arguments. With three keyframes and a fraction of 0.75 the position
    // is 1.5, so end is 6 and start is 3. At fraction 0, or with a single keyframe, both are 0.
    const int end = std::min(qCeil(position), count - 1) * 3;
    const int start = std::max(end / 3 - 1, 0) * 3;
    const double *a = m_arguments.constData();
    const auto between = [&](int i) { return a[start + i] + (a[end + i] - a[start + i]) * fraction; };
    m_matrix = QTransform();
    switch (m_type) {
    case Type::Translate:
        m_matrix.translate(between(0), between(1));
        break;
    case Type::Scale: {
        const double x = between(0);
        double y = between(1);
        // A keyframe with one number was padded with 0, so a zero stands for "same as x": "2"
        // scales by 2 both ways.
        if (y == 0)
            y = x;
        m_matrix.scale(x, y);
        break;
    }
    case Type::Rotate: {
        const double x = between(1);
        const double y = between(2);
        // QTransform applies the last call to a point first: the centre moves to the origin, the
        // turn happens there, and then it moves back.
        m_matrix.translate(x, y);
        m_matrix.rotate((a[end] - a[start]) * fraction);
        m_matrix.translate(-x, -y);
        break;
    }
    case Type::SkewX:
        // The factor is pi / 180, because qTan takes radians; 45 degrees shears by 1.
        m_matrix.shear(qTan(between(0) * 0.017453292519943295769), 0);
        break;
    case Type::SkewY:
        m_matrix.shear(0, qTan(between(0) * 0.017453292519943295769));
        break;
    }
    return true;
}
