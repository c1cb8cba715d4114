#include "document/framecomposer.h"

#include "attributes/animatableattribute.h"
#include "document/svgdocument.h"
#include "dom/svgelement.h"
#include "dom/svgnames.h"
#include "dom/treewalker.h"
#include "document/rendererreading.h"

#include <QDomElement>
#include <QHash>
#include <QVector>

#include <algorithm>
#include <limits>

using namespace SvgNames;

namespace {

const QStringList RendererAnimationTags = {SvgNames::AnimateTransformTag, SvgNames::AnimateColorTag};


// Identity of a group: the element's path and the attribute name. The path
// itself is compared, not its key text, in which paths 1,12 and 11,2 coincide.
struct GroupKey
{
    const QVector<int> *path;
    QString name;

    bool operator==(const GroupKey &other) const { return *path == *other.path && name == other.name; }
};

uint qHash(const GroupKey &key, uint seed = 0)
{
    const uint h = ::qHash(*key.path, seed);
    return h ^ (::qHash(key.name, seed) + 0x9e3779b9U + (h << 6) + (h >> 2));
}

// "visible" shows; an empty text is taken as visible too; hidden, collapse,
// inherit and any other spelling hide.
bool isVisibleText(const QString &text)
{
    return text.isEmpty() || text == QLatin1String("visible");
}

// The use elements that show the definition animated by \a attribute, when
// its animated visibility must go to them; null when it stays on the element.
const SvgDocument::ElementList *visibilityTargets(const SvgDocument::UseIndex &useIndex,
                                                  const AnimatableAttribute &attribute)
{
    if (!attribute.element().inDefs() || attribute.name() != VisibilityProperty)
        return nullptr;
    const auto uses = useIndex.constFind(attribute.element().id());
    return uses == useIndex.constEnd() ? nullptr : &*uses;
}

// The local name of \a node: its name after a namespace prefix, as the
// renderer, which reads names namespace-aware, sees it.
QString localName(const QDomNode &node)
{
    const QString name = node.nodeName();
    return name.mid(name.indexOf(QLatin1Char(':')) + 1);
}

// The name under which an ended renderer animation stays in the frame: one
// that the renderer skips without a word, as it skips every unknown element.
QString endedTag(const QString &tag)
{
    const int local = tag.indexOf(QLatin1Char(':')) + 1;
    return tag.left(local) + QStringLiteral("ended") + tag.at(local).toUpper() + tag.mid(local + 1);
}

constexpr double Never = std::numeric_limits<double>::infinity();

// \a animation's timing read as the renderer reads it; a frozen one never ends.
RendererReading::AnimationTiming rendererTiming(const QDomElement &animation)
{
    RendererReading::AnimationTiming timing = RendererReading::readAnimationTiming(
        animation.attribute(SvgNames::BeginAttribute), animation.attribute(SvgNames::DurAttribute),
        animation.attribute(QStringLiteral("repeatCount")));
    if (animation.attribute(QStringLiteral("fill")) == QLatin1String("freeze"))
        timing.end = Never;
    return timing;
}

// The renderer animations of \a dom that end, with their ends, in document
// order. None when some renderer animation ends its first interval at or
// before 0: the renderer then counts no animation length for it, and a frame
// left with only such animations would have a length of 0, which the
// renderer's clock cannot be seeked by (it divides by the length).
QVector<QPair<QDomNode, double>> endingAnimations(const QDomDocument &dom)
{
    QVector<QPair<QDomNode, double>> ending;
    for (TreeWalker walk(dom.documentElement()); !walk.atEnd(); walk.next()) {
        const QDomNode &node = walk.node();
        if (!node.isElement() || !RendererAnimationTags.contains(localName(node)))
            continue;
        const RendererReading::AnimationTiming timing = rendererTiming(node.toElement());
        if (timing.played && timing.interval <= 0)
            return {};
        if (timing.end < Never)
            ending.append({node, timing.end});
    }
    return ending;
}

} // namespace

QVector<SvgDocument::EndingRendererAnimation> FrameComposer::endingRendererAnimations(const QDomDocument &dom)
{
    const QVector<QPair<QDomNode, double>> ending = endingAnimations(dom);
    QVector<QDomNode> nodes;
    for (const auto &animation : ending)
        nodes.append(animation.first);
    const SvgDocument::ElementList elements = SvgElement::locate(dom.documentElement(), nodes);
    QVector<SvgDocument::EndingRendererAnimation> animations;
    for (int i = 0; i < elements.size(); ++i)
        animations.append({elements.at(i), nodes.at(i).nodeName(), ending.at(i).second});
    return animations;
}

bool FrameComposer::renameEndedAnimations(const SvgDocument &document, const Targets &targets, int t,
                                          Writer &writer)
{
    const auto &animations = document.endingRendererAnimations();
    bool renamed = false;
    for (int i = 0; i < animations.size() && i < targets.rendererAnimations.size(); ++i) {
        const QString tag = t >= animations.at(i).end ? endedTag(animations.at(i).tag) : animations.at(i).tag;
        renamed = writer.setTagName(i, tag) || renamed;
    }
    return renamed;
}

FrameComposer::Targets FrameComposer::resolve(const SvgDocument &document, const QDomDocument &dom)
{
    Targets targets;
    const SvgDocument::AttributeList &attributes = document.attributes();
    const int count = attributes.size();

    // Group of every attribute, numbered in order of first appearance.
    QHash<GroupKey, int> groupIndex;
    groupIndex.reserve(count);
    targets.groupOf.resize(count);
    for (int i = 0; i < count; ++i) {
        const AnimatableAttribute &attribute = *attributes.at(i);
        const GroupKey key{&attribute.element().path(), attribute.name()};
        const auto found = groupIndex.constFind(key);
        if (found != groupIndex.constEnd()) {
            targets.groupOf[i] = found.value();
        } else {
            targets.groupOf[i] = targets.firstOfGroup.size();
            groupIndex.insert(key, targets.groupOf.at(i));
            targets.firstOfGroup.append(i);
        }
    }
    const int groups = targets.firstOfGroup.size();

    // Every group's element, the use elements that receive the visibility
    // of animated definitions and the renderer animations that end, in one
    // walk of the tree.
    QVector<const SvgElement *> locators;
    locators.reserve(groups);
    for (int g = 0; g < groups; ++g)
        locators.append(&attributes.at(targets.firstOfGroup.at(g))->element());
    targets.visibility.resize(groups);
    targets.firstTarget.resize(groups);
    for (int g = 0; g < groups; ++g) {
        targets.visibility[g] = visibilityTargets(document.useIndex(), *attributes.at(targets.firstOfGroup.at(g)));
        targets.firstTarget[g] = locators.size();
        if (targets.visibility.at(g)) {
            for (const auto &use : *targets.visibility.at(g))
                locators.append(use.get());
        }
    }
    const int firstAnimation = locators.size();
    for (const auto &animation : document.endingRendererAnimations())
        locators.append(animation.element.get());
    targets.nodes = SvgElement::nodes(dom.documentElement(), locators);
    targets.rendererAnimations = targets.nodes.mid(firstAnimation);
    targets.nodes.resize(firstAnimation);
    // A group named by no attribute name ("", " ", "1x") has no node to write
    // to: written, its name would leave the frame malformed, and the renderer
    // would draw nothing of it.
    for (int g = 0; g < groups; ++g) {
        if (!targets.visibility.at(g)
            && !RendererReading::isAttributeName(attributes.at(targets.firstOfGroup.at(g))->name()))
            targets.nodes[g] = QDomNode();
    }
    return targets;
}

void FrameComposer::composeFrame(SvgDocument &document, int t)
{
    if (compose(document, document.workingDom(), t))
        document.saveDom();
}

bool FrameComposer::compose(const SvgDocument &document, QDomDocument &dom, int t)
{
    return compose(document, resolve(document, dom), t);
}

namespace {

// Writes the frame into the nodes of the targets.
class DomWriterOfTargets : public FrameComposer::Writer
{
public:
    explicit DomWriterOfTargets(const FrameComposer::Targets &targets)
        : m_targets(targets)
    {
    }

    void setAttribute(int node, const QString &name, const QString &value) override
    {
        QDomElement element = m_targets.nodes.at(node).toElement();
        if (!element.isNull())
            element.setAttribute(name, value);
    }

    void removeAttribute(int node, const QString &name) override
    {
        QDomElement element = m_targets.nodes.at(node).toElement();
        if (!element.isNull())
            element.removeAttribute(name);
    }

    bool setTagName(int animation, const QString &tag) override
    {
        QDomElement element = m_targets.rendererAnimations.at(animation).toElement();
        if (element.isNull() || element.tagName() == tag)
            return false;
        element.setTagName(tag);
        return true;
    }

private:
    const FrameComposer::Targets &m_targets;
};

} // namespace

bool FrameComposer::compose(const SvgDocument &document, const Targets &targets, int t)
{
    DomWriterOfTargets writer(targets);
    return compose(document, targets, t, writer);
}

bool FrameComposer::compose(const SvgDocument &document, const Targets &targets, int t, Writer &writer)
{
    const bool renamed = renameEndedAnimations(document, targets, t, writer);
    const SvgDocument::AttributeList &attributes = document.attributes();
    const int count = attributes.size();
    if (count == 0)
        return renamed;
    const QVector<int> &groupOf = targets.groupOf;
    const int groups = targets.firstOfGroup.size();

    // 1. Winners: the last active attribute of a group; else the frozen one that
    //    ended last, the earlier one on equal ends.
    QVector<int> winner(groups, -1);
    for (int i = 0; i < count; ++i) {
        const AnimatableAttribute &attribute = *attributes.at(i);
        int &current = winner[groupOf.at(i)];
        if (attribute.isActiveAt(t)) {
            current = i;
        } else if (attribute.isFrozenAt(t)) {
            if (current < 0
                || (!attributes.at(current)->isActiveAt(t) && attributes.at(current)->end() < attribute.end()))
                current = i;
        }
    }

    // An animated visibility of a shared definition goes to the use elements
    // that show it, not to the definition.
    const auto routeVisibility = [&](int group, const QString &text) {
        const SvgDocument::ElementList *uses = targets.visibility.at(group);
        if (!uses)
            return false;
        const QString visibility = SvgElement::visibilityText(isVisibleText(text));
        for (int u = 0; u < uses->size(); ++u) {
            // As SvgElement::setVisibleOn(): an ancestor's own visibility governs.
            if (!uses->at(u)->underVisibility())
                writer.setAttribute(targets.firstTarget.at(group) + u, VisibilityProperty, visibility);
        }
        return true;
    };

    // 2.-4. Write the winners in list order and note, per group without a
    //       winner, its last attribute as the one to restore.
    constexpr int NoEntry = -2;
    constexpr int HasWinner = -1;
    QVector<int> restoreCandidate(groups, NoEntry);
    bool anyWinner = false;
    for (int i = 0; i < count; ++i) {
        const AnimatableAttribute &attribute = *attributes.at(i);
        const int g = groupOf.at(i);
        const bool isWinner = winner.at(g) == i;
        if (isWinner) {
            anyWinner = true;
            const QString text = attribute.valueAt(t);
            if (!routeVisibility(g, text))
                writer.setAttribute(g, attribute.name(), text);
        }
        if (restoreCandidate.at(g) != HasWinner)
            restoreCandidate[g] = isWinner ? HasWinner : i;
    }

    // 5. Restore the groups without a winner, in ascending key order. Groups
    //    whose keys have equal texts keep their order of first appearance.
    QVector<QPair<QString, int>> restores;
    for (int g = 0; g < groups; ++g) {
        if (restoreCandidate.at(g) >= 0)
            restores.append({attributes.at(restoreCandidate.at(g))->key(), g});
    }
    std::stable_sort(restores.begin(), restores.end(),
                     [](const QPair<QString, int> &a, const QPair<QString, int> &b) { return a.first < b.first; });
    for (const auto &restore : qAsConst(restores)) {
        const AnimatableAttribute &attribute = *attributes.at(restoreCandidate.at(restore.second));
        // The base value again; an attribute the element did not have goes
        // (as AdjustableAttribute::restoreValueOn() restores a node).
        if (routeVisibility(restore.second, attribute.value()))
            continue;
        if (attribute.value().isEmpty())
            writer.removeAttribute(restore.second, attribute.name());
        else
            writer.setAttribute(restore.second, attribute.name(), attribute.value());
    }

    // 6. Every group was either won or restored.
    return anyWinner || !restores.isEmpty() || renamed;
}
