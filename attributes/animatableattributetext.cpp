/*
 * Trims the keywords once and picks one by the share of the duration that has passed, using
 * progressAt() directly because no value lies between two keywords.
 */
#include "attributes/animatableattributetext.h"

#include <cmath>

AnimatableAttributeText::AnimatableAttributeText(const QDomNode &node, const SvgElement &element,
                                                 const QString &name, const QStringList &keys)
    : AnimatableAttribute(node, element, name)
{
    m_values.reserve(keys.size());
    for (const QString &key : keys)
        m_values.append(key.trimmed());
    setValueCount(m_values.size());
}

AnimatableAttributeText::~AnimatableAttributeText() = default;

QString AnimatableAttributeText::valueAt(int t) const
{
    const int count = usableCount(m_values.size());
    if (count <= 0)
        return QString();
    // progressAt() lies in [0, 1]; its end belongs to the last key.
    const int index = static_cast<int>(std::floor(count * progressAt(t)));
    // With three keys, progress 0.5 gives index 1, while progress 1 gives 3, which the bound
    // brings back to 2.
    return m_values.at(qBound(0, index, count - 1));
}
