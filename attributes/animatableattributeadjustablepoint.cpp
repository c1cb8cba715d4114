#include "attributes/animatableattributeadjustablepoint.h"

#include "attributes/animatableattributefloat.h"
#include "attributes/animatableattributefloatlist.h"

#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QStringList>

AnimatableAttributeAdjustablePoint::AnimatableAttributeAdjustablePoint(const QDomNode &node,
                                                                       const SvgElement &element,
                                                                       const QString &name,
                                                                       const SvgElement &animationElement)
    : AnimatableAttribute(node, element, name)
    , m_animationElement(animationElement)
{
}

AnimatableAttributeAdjustablePoint::~AnimatableAttributeAdjustablePoint() = default;

QString AnimatableAttributeAdjustablePoint::valueAt(int t) const
{
    return m_delegate ? m_delegate->valueAt(t) : QString();
}

void AnimatableAttributeAdjustablePoint::bindToPoints(const QDomNode &root)
{
    const QDomNode node = element().node(root);

    QString from;
    QString to;
    QString values;
    const QDomNamedNodeMap attributes = m_animationElement.node(root).attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomNode attribute = attributes.item(i);
        const QString attributeName = attribute.nodeName();
        if (attributeName == QLatin1String("to"))
            to = attribute.nodeValue();
        else if (attributeName == QLatin1String("from"))
            from = attribute.nodeValue();
        else if (attributeName == QLatin1String("values"))
            values = attribute.nodeValue();
    }
    const QStringList keys = values.isEmpty() ? QStringList{from, to} : values.split(QLatin1Char(';'));

    // The delegate shares the proxy's locator: substitution changes texts
    // only, so the element sits at the same path in the substituted DOM.
    bool firstIsNumber = false;
    keys.first().trimmed().toDouble(&firstIsNumber);
    if (firstIsNumber)
        m_delegate = std::make_shared<AnimatableAttributeFloat>(node, element(), name(), keys);
    else
        m_delegate = std::make_shared<AnimatableAttributeFloatList>(node, element(), name(), keys);
    m_delegate->setTiming(begin(), end(), repeatCount(), freeze(), interpolate());
}
