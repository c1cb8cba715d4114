#include "attributes/animatableattribute.h"

AnimatableAttribute::AnimatableAttribute(const QDomNode &node, const QDomNode &root, const QString &name)
    : AdjustableAttribute(node, root, name, QString())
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
