#include "attributes/animatableattribute.h"

#include <cmath>

AnimatableAttribute::AnimatableAttribute(const QDomNode &node, const SvgElement &element, const QString &name)
    : AdjustableAttribute(node, element, name, QString())
{
}

AnimatableAttribute::~AnimatableAttribute() = default;

void AnimatableAttribute::bindToPoints(const QDomNode &root)
{
    Q_UNUSED(root)
}

void AnimatableAttribute::setTiming(int begin, int end, int repeatCount, bool freeze, bool interpolate)
{
    m_begin = begin;
    m_end = end;
    m_repeatCount = repeatCount;
    m_freeze = freeze;
    m_interpolate = interpolate;
}

double AnimatableAttribute::progressAt(int t) const
{
    // In double throughout: t - begin and end - begin can leave the int range.
    // A negative length (a negative dur) divides like any other; only 0 has
    // no share to compute.
    const double length = static_cast<double>(m_end) - static_cast<double>(m_begin);
    double p = length != 0.0 ? (static_cast<double>(t) - static_cast<double>(m_begin)) / length : 1.0;
    // Before begin, or after begin with a negative length: the first key.
    if (!(p > 0.0)) // also NaN
        p = 0.0;
    if (m_repeatCount >= 0 && p > m_repeatCount)
        p = m_repeatCount;
    if (p > 1.0)
        p -= std::trunc(p);
    return p;
}

AnimatableAttribute::KeyPosition AnimatableAttribute::keyPositionAt(int t, int count) const
{
    KeyPosition position;
    if (count <= 1)
        return position;
    const double x = (count - 1) * progressAt(t);
    position.from = static_cast<int>(std::floor(x));
    position.to = static_cast<int>(std::ceil(x));
    // x lies in [0, count - 1]; the bounds guard against rounding only.
    position.from = qBound(0, position.from, count - 1);
    position.to = qBound(0, position.to, count - 1);
    position.weight = x > 1.0 ? x - std::trunc(x) : x;
    if (!m_interpolate)
        position.weight = position.weight > 0.5 ? 1.0 : 0.0;
    return position;
}

double AnimatableAttribute::readNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

QString AnimatableAttribute::formatNumber(double value)
{
    QString text;
    text.setNum(value, 'f', 3);
    return text;
}

double AnimatableAttribute::mix(double a, double b, double w)
{
    const double value = a + (b - a) * w;
    if (std::isfinite(value))
        return value;
    // b - a overflows for keys near the limits of double; this form does not.
    const double spread = a * (1.0 - w) + b * w;
    return std::isfinite(spread) ? spread : 0.0;
}
