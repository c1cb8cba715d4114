#include "document/animationparser.h"

#include "attributes/animatableattributeadjustablepoint.h"
#include "attributes/animatableattributecolor.h"
#include "attributes/animatableattributefloat.h"
#include "attributes/animatableattributefloatlist.h"
#include "attributes/animatableattributetext.h"
#include "document/clockvalue.h"
#include "document/svgdocument.h"
#include "dom/svgelement.h"
#include "dom/svgnames.h"
#include "dom/treewalker.h"

#include <QColor>
#include <QDomElement>
#include <QDomNamedNodeMap>

#include <functional>

using namespace SvgNames;

namespace {

/*!
    Visits the \c animate elements below \a root in document order, as
    elementsByTagName lists them, and hands each one over with locators for
    itself and its parent. The locators come from the walk itself: building
    them one by one from the nodes would count back through all preceding
    siblings of every animated element, which is quadratic when thousands of
    animated shapes are siblings.
*/
void forEachAnimate(const QDomNode &root,
                    const std::function<void(const QDomNode &, const SvgElement &, const SvgElement &)> &visit)
{
    for (TreeWalker walk(root); !walk.atEnd(); walk.next()) {
        const QDomNode &node = walk.node();
        if (walk.depth() > 0 && node.isElement() && node.nodeName() == AnimateTag)
            visit(node, walk.element(), walk.parentElement());
    }
}

bool isAllLetters(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isLetter())
            return false;
    }
    return true;
}

bool mentionsPoint(const QStringList &keys)
{
    // Equivalent to a search for .*posX.*|.*posY.* anywhere in each key.
    for (const QString &key : keys) {
        if (key.contains(PosXAttribute) || key.contains(PosYAttribute))
            return true;
    }
    return false;
}

} // namespace

SvgDocument::AttributeList AnimationParser::parseAnimations(SvgDocument &document, int &maxEnd)
{
    maxEnd = 0;
    document.reloadDom();
    const QDomElement root = document.dom().documentElement();
    SvgDocument::AttributeList parsed;

    forEachAnimate(root, [&](const QDomNode &animation, const SvgElement &animationElement,
                             const SvgElement &element) {
        // Texts stay null when absent: only a missing attributeName skips the element.
        QString attributeName, to, from, values, dur, begin, fill, calcMode, repeatCountText;
        const QDomNamedNodeMap attributes = animation.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            const QDomNode attribute = attributes.item(i);
            const QString name = attribute.nodeName();
            QString *text = name == QLatin1String("attributeName") ? &attributeName
                : name == QLatin1String("to")                      ? &to
                : name == QLatin1String("from")                    ? &from
                : name == QLatin1String("values")                  ? &values
                : name == QLatin1String("dur")                     ? &dur
                : name == QLatin1String("begin")                   ? &begin
                : name == QLatin1String("fill")                    ? &fill
                : name == QLatin1String("calcMode")                ? &calcMode
                : name == QLatin1String("repeatCount")             ? &repeatCountText
                                                                   : nullptr;
            if (text) {
                // An attribute present with an empty value is not absent.
                *text = attribute.nodeValue();
                if (text->isNull())
                    *text = QLatin1String("");
            }
        }
        if (attributeName.isNull())
            return;

        int beginTime = 0;
        int endTime = 0;
        ClockValue::parseInterval(begin, dur, beginTime, endTime);

        const QStringList keys = values.isEmpty() ? QStringList{from, to} : values.split(QLatin1Char(';'));
        const QString first = keys.first().trimmed();
        const QDomNode node = animation.parentNode();

        std::shared_ptr<AnimatableAttribute> attribute;
        bool firstIsNumber = false;
        first.toDouble(&firstIsNumber);
        if (mentionsPoint(keys))
            attribute = std::make_shared<AnimatableAttributeAdjustablePoint>(node, element, attributeName,
                                                                             animationElement);
        else if (QColor::isValidColor(first))
            attribute = std::make_shared<AnimatableAttributeColor>(node, element, attributeName, keys);
        else if (firstIsNumber)
            attribute = std::make_shared<AnimatableAttributeFloat>(node, element, attributeName, keys);
        else if (isAllLetters(first))
            attribute = std::make_shared<AnimatableAttributeText>(node, element, attributeName, keys);
        else
            attribute = std::make_shared<AnimatableAttributeFloatList>(node, element, attributeName, keys);

        bool ok = false;
        int repeatCount = repeatCountText.toInt(&ok, 10);
        if (!ok)
            repeatCount = repeatCountText.isEmpty() ? 1 : -1;

        attribute->setTiming(beginTime, endTime, repeatCount, fill == QLatin1String("freeze"),
                             calcMode != QLatin1String("discrete"));
        if (endTime > maxEnd)
            maxEnd = endTime;
        parsed.append(attribute);
    });
    return parsed;
}
