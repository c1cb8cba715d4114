/*
 * Reads the key texts as numbers once, then formats the mix of the two keys around the requested
 * time.
 */
#include "attributes/animatableattributefloat.h"

AnimatableAttributeFloat::AnimatableAttributeFloat(const QDomNode &node, const SvgElement &element,
                                                   const QString &name, const QStringList &keys)
    : AnimatableAttribute(node, element, name)
{
    m_values.reserve(keys.size());
    for (const QString &key : keys)
        m_values.append(readNumber(key));
    setValueCount(m_values.size());
}

AnimatableAttributeFloat::~AnimatableAttributeFloat() = default;

QString AnimatableAttributeFloat::valueAt(int t) const
{
    const int count = usableCount(m_values.size());
    if (count <= 0)
        return QString();
    const KeyPosition position = keyPositionAt(t, count);
    // Keys 10;20;40 at three quarters of the duration: the position is 1.5, so keys 1 and 2 mix at
    // 0.5 to "30.000".
    return formatNumber(mix(m_values.at(position.from), m_values.at(position.to), position.weight));
}
