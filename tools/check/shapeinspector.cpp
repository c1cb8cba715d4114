#include "shapeinspector.h"

#include "attributes/animatableattribute.h"
#include "common/framepainter.h"
#include "diagnostics/documentrules.h"
#include "diagnostics/sourcepositions.h"
#include "document/conditionaltiming.h"
#include "document/svgdocument.h"
#include "document/svgelement.h"
#include "platform/qtcompat.h"
#include "rendering/clipcompositor.h"
#include "rendering/framesanitizer.h"
#include "styling/styleregistry.h"
#include "styling/stylestate.h"

#include <tinysvg/tinysvgitem.h>

#include <QDomElement>

#include <algorithm>

namespace {

const QStringList StyleNames = {QStringLiteral("fill"), QStringLiteral("fill-opacity"), QStringLiteral("stroke"),
                                QStringLiteral("stroke-width"), QStringLiteral("stroke-opacity")};

// The names the item registers, in its order; the last two are the point
// coordinates (library constants, so not read during static initialisation).
QStringList registeredNames()
{
    return StyleNames + QStringList{PosXAttribute, PosYAttribute};
}

// The same element in the author's DOM, found by its path in the library's DOM
// (rewrites on load change attributes only, never the structure).
QDomNode authorNode(const QDomNode &node, const QDomDocument &library, const QDomDocument &author)
{
    return SvgElement(node, library.documentElement()).node(author.documentElement());
}

void readAnimations(ShapeReport &report, const SvgDocument &document, const QDomDocument &author,
                    const SourcePositions &positions)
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
        animation.kind = DocumentRules::kindName(attribute);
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
            const SourcePositions::Position at = positions.of(element);
            animation.line = at.line;
            animation.column = at.column;
            animation.beginText = element.attribute(QStringLiteral("begin"));
            animation.id = element.attribute(QStringLiteral("id"));
        }
        report.animations.append(animation);
    }
}

void readRendererAnimations(ShapeReport &report, const SvgDocument &document, const QDomDocument &author,
                            const SourcePositions &positions)
{
    for (const QString &tag : {QStringLiteral("animateColor"), QStringLiteral("animateTransform")}) {
        const QDomNodeList nodes = author.elementsByTagName(tag);
        // The library's DOM has the same elements in the same order, with the
        // begins that the renderer receives (references resolved on load).
        const QDomNodeList received = document.dom().elementsByTagName(tag);
        for (int i = 0; i < nodes.size(); ++i) {
            const QDomElement element = nodes.item(i).toElement();
            ShapeReport::RendererAnimation animation;
            const SourcePositions::Position at = positions.of(element);
            animation.line = at.line;
            animation.column = at.column;
            animation.tag = tag;
            animation.element = ShapeInspector::describe(element.parentNode());
            animation.what = element.attribute(QStringLiteral("attributeName"));
            if (element.hasAttribute(QStringLiteral("type")))
                animation.what += QStringLiteral(" (%1)").arg(element.attribute(QStringLiteral("type")));
            animation.beginText = element.attribute(QStringLiteral("begin"));
            animation.begin = i < received.size() ? received.item(i).toElement().attribute(QStringLiteral("begin"))
                                                  : animation.beginText;
            animation.dur = element.attribute(QStringLiteral("dur"));
            animation.repeatCount = element.attribute(QStringLiteral("repeatCount"));
            report.rendererAnimations.append(animation);
        }
    }
}

void readConclusion(ShapeReport &report, const SvgDocument &document, const QDomDocument &author,
                    const SourcePositions &positions)
{
    // The library's own search: the element that decides the conclusion.
    int length = 0;
    const QDomElement element = ConditionalTiming::conclusion(document.dom(), document.duration(), &length);
    if (element.isNull())
        return;
    const int begin = SvgDocument::parseClockValue(element.attribute(QStringLiteral("begin")));
    const SourcePositions::Position at = positions.of(authorNode(element, document.dom(), author));
    const QString where = report.singleLine ? QStringLiteral("%1:%2").arg(at.line).arg(at.column)
                                            : QString::number(at.line);
    report.conclusion = QStringLiteral("<%1> on %2 (line %3), begins at %4 ms")
                            .arg(element.tagName(), ShapeInspector::describe(element.parentNode()), where)
                            .arg(begin);
}

void readPoints(ShapeReport &report, const TinySvgItem &item, const SvgDocument &document,
                const QDomDocument &author, const SourcePositions &positions)
{
    // The points whose references the document replaces: the ones it collected.
    QVector<QDomNode> collected;
    for (const auto &point : document.adjustablePoints())
        collected.append(point->node(author.documentElement()));
    const QDomNodeList nodes = author.elementsByTagName(AdjustablePointTag);
    for (int i = 0; i < item.adjustablePointCount(); ++i) {
        ShapeReport::Point point;
        point.index = i;
        point.position = item.adjustablePointPos(i);
        point.bounds = item.adjustablePointBounds(i);
        const QDomElement element = nodes.item(i).toElement();
        const SourcePositions::Position at = positions.of(element);
        point.line = at.line;
        point.column = at.column;
        point.id = element.attribute(QStringLiteral("id"));
        point.complete = collected.contains(element);
        report.points.append(point);
    }
}

void readStyleAttributes(ShapeReport &report, SvgDocument &document, const QDomDocument &author,
                         const SourcePositions &positions)
{
    StyleState style;
    StyleRegistry::registerStyleAttributes(document, style, registeredNames());
    const QDomElement root = document.dom().documentElement();
    for (const QString &name : StyleNames) {
        QVector<ShapeReport::StyleOccurrence> occurrences;
        for (const auto &attribute : style.occurrences.value(name)) {
            const QDomNode node = attribute->element().node(root);
            const SourcePositions::Position at = positions.of(authorNode(node, document.dom(), author));
            occurrences.append({at.line, at.column, ShapeInspector::describe(node), attribute->value()});
        }
        report.styleAttributes.insert(name, occurrences);
    }
}

// The lowering of the frame at time 0, as every frame is lowered.
void readLowering(ShapeReport &report, const SvgDocument &document)
{
    FrameLowering::Summary summary;
    const QByteArray frame = FrameSanitizer::sanitize(document.substituted(document.source()), 0, &summary);
    report.lowering.symbols = summary.symbols;
    report.lowering.symbolUses = summary.symbolUses;
    report.lowering.clippedViewports = frame.count(ClipCompositor::ViewportAttribute.toLatin1().constData());
    report.lowering.hrefs = summary.hrefs;
    report.lowering.hiddenDefinitions = summary.hiddenDefinitions;
}

} // namespace

QString ShapeInspector::describe(const QDomNode &node)
{
    return DocumentRules::describe(node);
}


ShapeReport ShapeInspector::inspect(const QString &name, const QString &text, TimingModel model)
{
    QDomDocument author;
    QtCompat::setContent(author, text);

    SvgDocument document(text, model);
    const SourcePositions positions(text, author);
    ShapeReport report;
    report.name = name;
    report.timing = model;
    report.singleLine = positions.singleLine();
    report.hasViewBox = author.elementsByTagName(QStringLiteral("svg")).item(0).toElement().hasAttribute(
        QStringLiteral("viewBox"));
    report.rect = document.rect();
    report.duration = document.duration();
    report.rendererDuration = document.rendererDuration();
    report.conclusionDuration = document.conclusionDuration();
    report.fullViewTime = document.duration() - document.conclusionDuration();
    if (model == TimingModel::Browser) {
        // The browser model has no conclusion: its full view is the end.
        report.conclusionDuration = 0;
        report.fullViewTime = document.duration();
    }

    readAnimations(report, document, author, positions);
    readRendererAnimations(report, document, author, positions);
    if (model == TimingModel::Default)
        readConclusion(report, document, author, positions); // no conclusion in the browser model

    // One item, as a host sees the shape, for the points and the drawn frames.
    TinySvgItem item(text, model);
    readPoints(report, item, document, author, positions);
    readStyleAttributes(report, document, author, positions);
    readLowering(report, document);

    // The library's diagnostics, and the one finding that is the tools' own:
    // a frame too large for them to draw at the shape's own size, told just
    // before what the renderer said while drawing.
    const QList<TinySvgDiagnostic> diagnostics = item.diagnostics();
    for (const TinySvgDiagnostic &diagnostic : diagnostics)
        report.warnings.append({diagnostic.line, diagnostic.column, diagnostic.code, diagnostic.message});
    if (!report.rect.isEmpty() && !FramePainter::fits(FramePainter::naturalSize(item))) {
        const auto renderer = std::find_if(report.warnings.begin(), report.warnings.end(),
                                           [](const ShapeReport::Warning &w) {
                                               return w.code == QLatin1String("renderer-message");
                                           });
        report.warnings.insert(renderer,
                               {0, 0, QStringLiteral("frame-too-large"),
                                QStringLiteral("the document rectangle is %1 x %2: frames at its own size are too "
                                               "large to draw (at most %3 px a side); give tinysvg-render a --size")
                                    .arg(report.rect.width())
                                    .arg(report.rect.height())
                                    .arg(FramePainter::MaxSide)});
    }
    return report;
}
