#include "diagnostics/shapereading.h"

#include "attributes/animatableattribute.h"
#include "diagnostics/documentrules.h"
#include "diagnostics/effectrules.h"
#include "diagnostics/overridereach.h"
#include "diagnostics/sourcepositions.h"
#include "document/browsercomposer.h"
#include "document/conditionaltiming.h"
#include "document/rendererreading.h"
#include "document/svgdocument.h"
#include "dom/svgelement.h"
#include "dom/svgnames.h"
#include "dom/treewalker.h"
#include "model/framemodel.h"
#include "rendering/frameprobe.h"
#include "platform/qtcompat.h"
#include "rendering/clipcompositor.h"
#include "rendering/framesanitizer.h"
#include "styling/styleregistry.h"
#include "styling/stylestate.h"
#include "timing/browsertimeline.h"

#include <QDomElement>

#include <cmath>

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

// Whether the begin as written differs from the clock value it resolved to:
// a reference to another animation, or a value the library rewrote.
bool beginRewritten(const QString &beginText, int begin)
{
    const QString written = beginText.trimmed();
    if (written.isEmpty())
        return false;
    return written.contains(QLatin1String(".begin")) || written.contains(QLatin1String(".end"))
        || SvgDocument::parseClockValue(written) != begin;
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
        animation.element = DocumentRules::describe(animated);
        if (elements.size() == attributes.size()) {
            const QDomElement element = elements.at(i);
            const SourcePositions::Position at = positions.of(element);
            animation.line = at.line;
            animation.column = at.column;
            animation.beginText = element.attribute(QStringLiteral("begin"));
            animation.beginRewritten = beginRewritten(animation.beginText, animation.begin);
            animation.id = element.attribute(QStringLiteral("id"));
        }
        report.animations.append(animation);
    }
}

// The begin, duration and repeats of an animateColor or animateTransform as
// Qt's renderer plays it (the default model).
void readRendererTiming(ShapeReport::RendererAnimation &animation)
{
    const RendererReading::AnimationTiming timing =
        RendererReading::readAnimationTiming(animation.begin, animation.dur, animation.repeatCount);
    // An animation that the renderer does not play never begins; its
    // duration is still told.
    if (timing.played)
        animation.beginTime = timing.begin;
    bool ok = false;
    if (const int dur = RendererReading::readClockValue(animation.dur, &ok); ok && dur > 0)
        animation.duration = dur;
    if (animation.repeatCount == QLatin1String("indefinite"))
        return;
    const double count =
        animation.repeatCount.isEmpty() ? 1.0 : RendererReading::readWholeNumber(animation.repeatCount, nullptr);
    if (count >= 0)
        animation.repeats = count;
}

// The same as the browser model's timeline plays the animation element with
// the index \a timed among all animation elements.
void readTimelineTiming(ShapeReport::RendererAnimation &animation, const BrowserTimeline &timeline, int timed)
{
    if (timed < 0 || timed >= timeline.count())
        return;
    // Every first interval begins by the document's duration.
    const QVector<BrowserTimeline::Interval> intervals = timeline.intervalsUntil(timed, timeline.documentDuration());
    if (!intervals.isEmpty() && intervals.constFirst().begin.isResolved())
        animation.beginTime = intervals.constFirst().begin.milliseconds();
    if (const SmilTime dur = timeline.element(timed).simpleDuration(); dur.isResolved())
        animation.duration = dur.milliseconds();
    // As the timeline reads it: a count that is not above 0 counts as absent.
    const QString repeat = animation.repeatCount.trimmed();
    if (repeat == QLatin1String("indefinite"))
        return;
    bool ok = false;
    const double count = repeat.toDouble(&ok);
    animation.repeats = ok && std::isfinite(count) && count > 0 ? count : 1.0;
}

// Every animation element of \a dom in document order, as the browser model's timeline indexes them.
QVector<QDomElement> timedElements(const QDomDocument &dom)
{
    QVector<QDomElement> elements;
    for (TreeWalker walk(dom.documentElement()); !walk.atEnd(); walk.next()) {
        const QDomElement element = walk.node().toElement();
        if (!element.isNull() && BrowserComposer::isAnimationElement(element.tagName()))
            elements.append(element);
    }
    return elements;
}

void readRendererAnimations(ShapeReport &report, const SvgDocument &document, const QDomDocument &author,
                            const SourcePositions &positions)
{
    const BrowserComposer *composer = document.browserComposer();
    const QVector<QDomElement> timed = composer ? timedElements(author) : QVector<QDomElement>();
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
            animation.element = DocumentRules::describe(element.parentNode());
            animation.what = element.attribute(QStringLiteral("attributeName"));
            if (element.hasAttribute(QStringLiteral("type")))
                animation.what += QStringLiteral(" (%1)").arg(element.attribute(QStringLiteral("type")));
            animation.beginText = element.attribute(QStringLiteral("begin"));
            animation.begin = i < received.size() ? received.item(i).toElement().attribute(QStringLiteral("begin"))
                                                  : animation.beginText;
            animation.dur = element.attribute(QStringLiteral("dur"));
            animation.repeatCount = element.attribute(QStringLiteral("repeatCount"));
            if (composer)
                readTimelineTiming(animation, composer->timeline(), timed.indexOf(element));
            else
                readRendererTiming(animation);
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
                            .arg(element.tagName(), DocumentRules::describe(element.parentNode()), where)
                            .arg(begin);
}

void readPoints(ShapeReport &report, const SvgDocument &document, const QDomDocument &author,
                const SourcePositions &positions)
{
    // The points whose references the document replaces: the ones it collected.
    QVector<QDomNode> collected;
    for (const auto &point : document.adjustablePoints())
        collected.append(point->node(author.documentElement()));
    const QDomNodeList nodes = author.elementsByTagName(AdjustablePointTag);
    for (int i = 0; i < nodes.size(); ++i) {
        ShapeReport::Point point;
        point.index = i;
        const QDomElement element = nodes.item(i).toElement();
        const SourcePositions::Position at = positions.of(element);
        point.line = at.line;
        point.column = at.column;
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
            occurrences.append({at.line, at.column, DocumentRules::describe(node), attribute->value()});
        }
        report.styleAttributes.insert(name, occurrences);
    }
}

QVector<ShapeReport::Override> readOverrides(const OverrideReach &reach)
{
    QVector<ShapeReport::Override> overrides;
    for (const OverrideReach::Override &o : reach.overrides()) {
        ShapeReport::Override override{o.name, o.occurrences, QString(), !o.unreached.isEmpty(), o.painted, o.routes};
        if (o.occurrences == 0) {
            override.reason = QStringLiteral("no %1 attribute may be written").arg(o.name);
            if (override.authored)
                override.reason += QStringLiteral(" (%1 is %2)").arg(o.name, o.unreached.join(QLatin1String(", ")));
        }
        overrides.append(override);
    }
    return overrides;
}

// The overrides that change nothing where the author wrote the attribute,
// and the occurrences that animations hide while they play.
void readOverrideWarnings(ShapeReport &report, const OverrideReach &reach, const SvgDocument &document,
                          const QDomDocument &author, const SourcePositions &positions)
{
    for (const OverrideReach::Hidden &hidden : reach.hidden()) {
        const SourcePositions::Position at = positions.of(authorNode(hidden.element, document.dom(), author));
        QStringList spans;
        for (const OverrideReach::Span &span : hidden.spans)
            spans << OverrideReach::spanText(span);
        report.warnings.append(
            {at.line, at.column, QStringLiteral("override-hidden"),
             QStringLiteral("%1 animated on %2 hides the host's %3 %4")
                 .arg(hidden.name, DocumentRules::describe(hidden.element), OverrideReach::overrideName(hidden.name),
                      spans.join(QLatin1String("; ")))});
    }
    for (const ShapeReport::Override &o : qAsConst(report.overrides)) {
        if (o.authored)
            report.warnings.append({0, 0, QStringLiteral("override-reaches-nothing"),
                                    QStringLiteral("the host's %1 changes nothing: %2")
                                        .arg(OverrideReach::overrideName(o.name), o.reason)});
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

ShapeReport ShapeReading::read(const QString &text, TimingModel model)
{
    QDomDocument author;
    QtCompat::setContent(author, text);

    SvgDocument document(text, FrameProbe(), FrameModel::of(model));
    const SourcePositions positions(text, author);
    ShapeReport report;
    report.timing = model;
    report.singleLine = positions.singleLine();
    report.hasViewBox = author.elementsByTagName(QStringLiteral("svg")).item(0).toElement().hasAttribute(
        QStringLiteral("viewBox"));
    report.rect = document.rect();
    report.duration = document.duration();
    report.rendererDuration = document.rendererDuration();
    const FrameModel &frameModel = FrameModel::of(model);
    report.conclusionDuration = frameModel.playsConclusion() ? document.conclusionDuration() : 0;

    readAnimations(report, document, author, positions);
    readRendererAnimations(report, document, author, positions);
    if (frameModel.playsConclusion())
        readConclusion(report, document, author, positions);
    readPoints(report, document, author, positions);
    readStyleAttributes(report, document, author, positions);
    const OverrideReach reach(document);
    report.overrides = readOverrides(reach);
    readOverrideWarnings(report, reach, document, author, positions);
    readLowering(report, document);
    if (frameModel.drawsEffects()) {
        for (const EffectRules::Use &use : EffectRules::uses(author)) {
            const SourcePositions::Position at = positions.of(use.element);
            report.effects.append({at.line, at.column, use.construct, DocumentRules::describe(use.element),
                                   use.detail, use.reason});
        }
    }
    return report;
}

QVector<ShapeReport::Override> ShapeReading::overrides(const QString &text, TimingModel model)
{
    SvgDocument document(text, FrameProbe(), FrameModel::of(model));
    return readOverrides(OverrideReach(document));
}
