#include "shapeinspector.h"

#include "shapelint.h"

#include "attributes/animatableattribute.h"
#include "attributes/animatableattributeadjustablepoint.h"
#include "attributes/animatableattributecolor.h"
#include "attributes/animatableattributefloat.h"
#include "attributes/animatableattributefloatlist.h"
#include "attributes/animatableattributetext.h"
#include "document/svgdocument.h"
#include "document/svgelement.h"

#include <tinysvg/tinysvgitem.h>

#include <QDomElement>

namespace {

const QStringList StyleNames = {QStringLiteral("fill"), QStringLiteral("fill-opacity"), QStringLiteral("stroke"),
                                QStringLiteral("stroke-width"), QStringLiteral("stroke-opacity")};

// The names the item registers, in its order; the last two are the point
// coordinates (library constants, so not read during static initialisation).
QStringList registeredNames()
{
    return StyleNames + QStringList{PosXAttribute, PosYAttribute};
}

QString kindName(const AnimatableAttribute &attribute)
{
    if (dynamic_cast<const AnimatableAttributeAdjustablePoint *>(&attribute))
        return QStringLiteral("adjustable point");
    if (dynamic_cast<const AnimatableAttributeColor *>(&attribute))
        return QStringLiteral("colour");
    if (dynamic_cast<const AnimatableAttributeFloat *>(&attribute))
        return QStringLiteral("number");
    if (dynamic_cast<const AnimatableAttributeFloatList *>(&attribute))
        return QStringLiteral("number list");
    if (dynamic_cast<const AnimatableAttributeText *>(&attribute))
        return QStringLiteral("text");
    return QStringLiteral("unknown");
}

// The same element in the author's DOM, found by its path in the library's DOM
// (rewrites on load change attributes only, never the structure).
QDomNode authorNode(const QDomNode &node, const QDomDocument &library, const QDomDocument &author)
{
    return SvgElement(node, library.documentElement()).node(author.documentElement());
}

void readAnimations(ShapeReport &report, const SvgDocument &document, const QDomDocument &author)
{
    // The engine builds one attribute per animate element with an
    // attributeName, in document order: the two lists pair up.
    QVector<QDomElement> elements;
    const QDomNodeList animates = author.elementsByTagName(QStringLiteral("animate"));
    for (int i = 0; i < animates.size(); ++i) {
        const QDomElement element = animates.item(i).toElement();
        if (!element.isNull() && element.hasAttribute(QStringLiteral("attributeName")))
            elements.append(element);
    }
    const SvgDocument::AttributeList &attributes = document.attributes();
    for (int i = 0; i < attributes.size(); ++i) {
        const AnimatableAttribute &attribute = *attributes.at(i);
        ShapeReport::Animation animation;
        animation.attributeName = attribute.name();
        animation.kind = kindName(attribute);
        animation.begin = attribute.begin();
        animation.end = attribute.end();
        animation.repeatCount = attribute.repeatCount();
        animation.freeze = attribute.freeze();
        animation.discrete = !attribute.interpolate();
        animation.keyCount = attribute.valueCount();
        const QDomNode animated = attribute.element().node(document.dom().documentElement());
        animation.element = ShapeInspector::describe(animated);
        if (elements.size() == attributes.size()) {
            const QDomElement element = elements.at(i);
            animation.line = element.lineNumber();
            animation.beginText = element.attribute(QStringLiteral("begin"));
            animation.id = element.attribute(QStringLiteral("id"));
        }
        report.animations.append(animation);
    }
}

void readRendererAnimations(ShapeReport &report, const QDomDocument &author)
{
    for (const QString &tag : {QStringLiteral("animateColor"), QStringLiteral("animateTransform")}) {
        const QDomNodeList nodes = author.elementsByTagName(tag);
        for (int i = 0; i < nodes.size(); ++i) {
            const QDomElement element = nodes.item(i).toElement();
            ShapeReport::RendererAnimation animation;
            animation.line = element.lineNumber();
            animation.tag = tag;
            animation.element = ShapeInspector::describe(element.parentNode());
            animation.what = element.attribute(QStringLiteral("attributeName"));
            if (element.hasAttribute(QStringLiteral("type")))
                animation.what += QStringLiteral(" (%1)").arg(element.attribute(QStringLiteral("type")));
            animation.begin = element.attribute(QStringLiteral("begin"));
            animation.dur = element.attribute(QStringLiteral("dur"));
            animation.repeatCount = element.attribute(QStringLiteral("repeatCount"));
            report.rendererAnimations.append(animation);
        }
    }
}

void readConclusion(ShapeReport &report, const SvgDocument &document, const QDomDocument &author)
{
    if (report.conclusionDuration == 0)
        return;
    // The same search as the library's: tag order, then document order, the
    // first CONCLUSION with a positive (resolved) begin decides.
    const QStringList tags = {QStringLiteral("animate"), QStringLiteral("animateMotion"),
                              QStringLiteral("animateColor"), QStringLiteral("animateTransform")};
    for (const QString &tag : tags) {
        const QDomNodeList nodes = document.dom().elementsByTagName(tag);
        for (int i = 0; i < nodes.size(); ++i) {
            const QDomElement element = nodes.item(i).toElement();
            if (element.attribute(QStringLiteral("id")) != QLatin1String("CONCLUSION"))
                continue;
            const int begin = SvgDocument::parseClockValue(element.attribute(QStringLiteral("begin")));
            if (begin <= 0)
                continue;
            const int line = authorNode(element, document.dom(), author).lineNumber();
            report.conclusion = QStringLiteral("<%1> on %2 (line %3), begins at %4 ms")
                                    .arg(tag, ShapeInspector::describe(element.parentNode()))
                                    .arg(line)
                                    .arg(begin);
            return;
        }
    }
}

void readPoints(ShapeReport &report, const QString &text, const QDomDocument &author)
{
    const TinySvgItem item(text);
    const QDomNodeList nodes = author.elementsByTagName(AdjustablePointTag);
    for (int i = 0; i < item.adjustablePointCount(); ++i) {
        ShapeReport::Point point;
        point.index = i;
        point.position = item.adjustablePointPos(i);
        point.bounds = item.adjustablePointBounds(i);
        const QDomElement element = nodes.item(i).toElement();
        point.line = element.lineNumber();
        point.id = element.attribute(QStringLiteral("id"));
        // The rule by which the document collects the points whose references it replaces.
        point.complete = !point.id.isEmpty() && !element.attribute(PosXAttribute).isEmpty()
            && !element.attribute(PosYAttribute).isEmpty();
        report.points.append(point);
    }
}

void readStyleAttributes(ShapeReport &report, SvgDocument &document, const QDomDocument &author)
{
    document.registerStyleAttributes(registeredNames());
    const QDomElement root = document.dom().documentElement();
    for (const QString &name : StyleNames) {
        QVector<ShapeReport::StyleOccurrence> occurrences;
        for (const auto &attribute : document.styleAttributes().value(name)) {
            const QDomNode node = attribute->element().node(root);
            occurrences.append({authorNode(node, document.dom(), author).lineNumber(), ShapeInspector::describe(node),
                                attribute->value()});
        }
        report.styleAttributes.insert(name, occurrences);
    }
}

} // namespace

QString ShapeInspector::describe(const QDomNode &node)
{
    const QDomElement element = node.toElement();
    if (element.isNull())
        return QStringLiteral("?");
    const QString id = element.attribute(QStringLiteral("id"));
    return id.isEmpty() ? element.tagName() : element.tagName() + QLatin1Char('#') + id;
}

ShapeReport ShapeInspector::inspect(const QString &name, const QString &text)
{
    QDomDocument author;
    author.setContent(text);

    SvgDocument document(text);
    ShapeReport report;
    report.name = name;
    report.hasViewBox = author.elementsByTagName(QStringLiteral("svg")).item(0).toElement().hasAttribute(
        QStringLiteral("viewBox"));
    report.rect = document.rect();
    report.duration = document.duration();
    report.rendererDuration = document.rendererDuration();
    report.conclusionDuration = document.conclusionDuration();
    report.fullViewTime = document.duration() - document.conclusionDuration();

    readAnimations(report, document, author);
    readRendererAnimations(report, author);
    readConclusion(report, document, author);
    readPoints(report, text, author);
    readStyleAttributes(report, document, author);

    ShapeLint lint(text, author, document);
    report.warnings = lint.warnings(report);
    return report;
}
