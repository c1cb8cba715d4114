/*
 * Stands in for an animation until its key texts are numeric, then passes value requests on to a
 * delegate built from them. bindToPoints() finds the animation element in the substituted DOM,
 * keyTexts() reads its keys and bindToKeys() picks the delegate's kind. Timing is copied at that
 * moment, so setTiming() on the proxy has to come before binding.
 */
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
    bindToKeys(keyTexts(m_animationElement.node(root)));
}

AnimatableAttributeAdjustablePoint::KeyTexts AnimatableAttributeAdjustablePoint::keyTexts(const QDomNode &animation)
{
    KeyTexts keys;
    const QDomNamedNodeMap attributes = animation.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomNode attribute = attributes.item(i);
        const QString attributeName = attribute.nodeName();
        if (attributeName == QLatin1String("to"))
            keys.to = attribute.nodeValue();
        else if (attributeName == QLatin1String("from"))
            keys.from = attribute.nodeValue();
        else if (attributeName == QLatin1String("values"))
            keys.values = attribute.nodeValue();
    }
    return keys;
}

void AnimatableAttributeAdjustablePoint::bindToKeys(const KeyTexts &texts)
{
    // A non-empty values text wins over from and to. Without it there are exactly two keys, even
    // when a text is empty, and split() keeps empty parts, so first() below has an element in
    // either case.
    const QStringList keys = texts.values.isEmpty() ? QStringList{texts.from, texts.to}
                                                    : texts.values.split(QLatin1Char(';'));

    // The delegate shares the proxy's locator: substitution changes texts
    // only, so the element sits at the same path in the substituted DOM.
    bool firstIsNumber = false;
    // The first key alone decides the kind: "20" parses as a whole and gives a float, whereas "20
    // 30" or an empty text does not and gives a float list.
    keys.first().trimmed().toDouble(&firstIsNumber);
    if (firstIsNumber)
        m_delegate = std::make_shared<AnimatableAttributeFloat>(QDomNode(), element(), name(), keys);
    else
        m_delegate = std::make_shared<AnimatableAttributeFloatList>(QDomNode(), element(), name(), keys);
    m_delegate->setTiming(begin(), end(), repeatCount(), freeze(), interpolate());
}
