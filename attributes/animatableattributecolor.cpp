/*
 * Parses the key texts into colours once, then blends the two keys around the requested time.
 * Without interpolation the weight is 0 or 1, so one key's channels come out unchanged.
 */
#include "attributes/animatableattributecolor.h"

AnimatableAttributeColor::AnimatableAttributeColor(const QDomNode &node, const SvgElement &element,
                                                   const QString &name, const QStringList &keys)
    : AnimatableAttribute(node, element, name)
{
    m_values.reserve(keys.size());
    for (const QString &key : keys) {
        QColor colour;
        colour.setNamedColor(key.trimmed());
        // A key that names no colour still takes its slot; dropping it would shift the times of
        // the others.
        m_values.append(colour);
    }
    setValueCount(m_values.size());
}

AnimatableAttributeColor::~AnimatableAttributeColor() = default;

QString AnimatableAttributeColor::valueAt(int t) const
{
    const int count = usableCount(m_values.size());
    if (count <= 0)
        return QString();
    const KeyPosition position = keyPositionAt(t, count);
    const QColor &a = m_values.at(position.from);
    const QColor &b = m_values.at(position.to);
    // Channels are 0..255 and the weight 0..1, so the mix stays within 0..255.
    const auto channel = [&position](int from, int to) {
        // The sum is truncated, not rounded: 200 to 101 at weight 0.5 gives 150.5, hence 150.
        return static_cast<int>(from + (to - from) * position.weight);
    };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue())).name();
}
