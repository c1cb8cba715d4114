#include "document/browsercomposer.h"

#include "document/colouralpha.h"
#include "document/computedstyle.h"
#include "document/rendererreading.h"
#include "dom/svgnames.h"
#include "dom/treewalker.h"
#include "timing/animatedvalue.h"
#include "timing/animationfunction.h"
#include "timing/browsertimeline.h"
#include "timing/keytiming.h"
#include "timing/motionpath.h"
#include "timing/smiltime.h"
#include "timing/timedelement.h"

#include <QHash>
#include <QPair>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using SvgNames::localName;

QString attributeOrNull(const QDomElement &element, const QString &name)
{
    return element.hasAttribute(name) ? element.attribute(name) : QString();
}

QString hrefOf(const QDomElement &element)
{
    if (element.hasAttribute(SvgNames::XlinkHrefAttribute))
        return element.attribute(SvgNames::XlinkHrefAttribute);
    return element.attribute(SvgNames::HrefAttribute);
}

// The declarations of a style attribute, in order: (property, value).
QString number(double value)
{
    if (!std::isfinite(value))
        value = 0;
    if (std::abs(value) < 1e-9)
        value = 0;
    return QString::number(value, 'g', 12);
}

QVector<double> numbers(const QString &text)
{
    QVector<double> result;
    static const QRegularExpression separator(QStringLiteral("[\\s,;]+"));
    const QStringList parts = text.split(separator, Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        bool ok = false;
        const double value = part.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return {};
        result.append(value);
    }
    return result;
}

// "x,y; x,y" (animateMotion values), or a single point.
QVector<QPointF> points(const QString &text, bool *ok)
{
    QVector<QPointF> result;
    *ok = true;
    QStringList parts = text.split(QLatin1Char(';'));
    if (!parts.isEmpty() && parts.last().trimmed().isEmpty())
        parts.removeLast();
    for (const QString &part : qAsConst(parts)) {
        const QVector<double> xy = numbers(part);
        if (xy.size() != 2) {
            *ok = false;
            return {};
        }
        result.append(QPointF(xy.at(0), xy.at(1)));
    }
    return result;
}

} // namespace

// One animateMotion: its path, how progress maps to a distance along it, and
// how the element turns.
struct BrowserComposer::Motion
{
    MotionPath path;
    std::unique_ptr<KeyTiming> timing; //!< null for paced motion without keyPoints
    QVector<double> keyDistances; //!< the distance of each key (keyPoints, or the path's vertices)
    QString rotate;
    bool additive = false;
    bool accumulate = false;
    bool valid = false;
    QPointF offset; //!< the translation a by-motion adds to: none

    // The translation and rotation at simple progress \a progress of iteration \a iteration.
    QPair<QPointF, double> at(double progress, qint64 iteration) const
    {
        double distance = 0;
        if (!timing) {
            distance = progress * path.length();
        } else {
            const KeyTiming::Position position = timing->at(progress);
            const int last = keyDistances.size() - 1;
            const int i = std::clamp(position.index, 0, last);
            const int j = std::min(i + 1, last);
            distance = keyDistances.at(i) + position.weight * (keyDistances.at(j) - keyDistances.at(i));
        }
        const MotionPath::Point point = path.at(distance);
        QPointF position = point.position + offset;
        if (accumulate && iteration > 0)
            position += static_cast<double>(iteration) * (path.at(path.length()).position + offset);
        return {position, MotionPath::rotation(QStringView(rotate), point.angle)};
    }
};

// The element whose animated color property the currentColor of \a target
// follows: \a target or its nearest ancestor that animates or declares
// color, when that one animates it; -1 otherwise.
static int colourSource(const QVector<QDomElement> &elements, const QVector<int> &parents,
                        const QSet<int> &animatedColour, int target)
{
    for (int e = target; e >= 0; e = parents.at(e)) {
        if (animatedColour.contains(e))
            return e;
        QString value;
        if (ComputedStyle::declaredValue(elements.at(e), SvgNames::ColorProperty, &value) || elements.at(e).hasAttribute(SvgNames::ColorProperty))
            return -1;
    }
    return -1;
}

BrowserComposer::BrowserComposer(const QDomDocument &dom)
{
    read(dom);
}

BrowserComposer::~BrowserComposer() = default;

bool BrowserComposer::isAnimationElement(const QString &tag)
{
    const QString local = localName(tag);
    return local == QLatin1String("animate") || local == QLatin1String("set")
        || local == QLatin1String("animateColor") || local == QLatin1String("animateTransform")
        || local == QLatin1String("animateMotion");
}

void BrowserComposer::read(const QDomDocument &dom)
{
    QVector<int> parents;
    const QVector<QDomElement> elements = TreeWalker::elements(dom.documentElement(), &parents);
    QHash<QString, int> ids;
    for (int i = elements.size() - 1; i >= 0; --i) {
        const QString id = elements.at(i).attribute(SvgNames::IdAttribute);
        if (!id.isEmpty())
            ids.insert(id, i); // the first element with an id keeps it
    }

    // The elements whose color property an animation changes.
    QSet<int> animatedColour;
    for (int i = 0; i < elements.size(); ++i) {
        const QDomElement element = elements.at(i);
        if (!isAnimationElement(element.tagName())
            || element.attribute(SvgNames::AttributeNameAttribute).trimmed() != QLatin1String("color"))
            continue;
        const QString href = hrefOf(element);
        const int target = href.startsWith(QLatin1Char('#')) ? ids.value(href.mid(1), -1)
            : href.isEmpty()                               ? parents.at(i)
                                                           : -1;
        if (target >= 0)
            animatedColour.insert(target);
    }

    QVector<TimingAttributes> timing;
    QHash<QPair<int, QString>, int> groupOf;
    for (int i = 0; i < elements.size(); ++i) {
        const QDomElement element = elements.at(i);
        const QString tag = localName(element.tagName());
        if (!isAnimationElement(tag))
            continue;
        m_animationElements.append(i);

        TimingAttributes attributes;
        attributes.tag = tag;
        attributes.id = attributeOrNull(element, SvgNames::IdAttribute);
        attributes.begin = attributeOrNull(element, SvgNames::BeginAttribute);
        attributes.end = attributeOrNull(element, QStringLiteral("end"));
        attributes.dur = attributeOrNull(element, SvgNames::DurAttribute);
        attributes.repeatCount = attributeOrNull(element, QStringLiteral("repeatCount"));
        attributes.repeatDur = attributeOrNull(element, QStringLiteral("repeatDur"));
        attributes.min = attributeOrNull(element, QStringLiteral("min"));
        attributes.max = attributeOrNull(element, QStringLiteral("max"));
        attributes.restart = attributeOrNull(element, QStringLiteral("restart"));
        attributes.fill = attributeOrNull(element, SvgNames::FillProperty);
        Animation animation;
        animation.timed = timing.size();
        timing.append(attributes);

        // The target: the element that href names, else the parent.
        int target = -1;
        const QString href = hrefOf(element);
        if (href.startsWith(QLatin1Char('#'))) {
            target = ids.value(href.mid(1), -1);
        } else if (href.isEmpty()) {
            target = parents.at(i);
        }
        if (target < 0 || isAnimationElement(elements.at(target).tagName()))
            continue;
        const QDomElement targetElement = elements.at(target);

        QString attribute;
        if (tag == QLatin1String("animateMotion")) {
            attribute = SvgNames::TransformAttribute;
            auto motion = std::make_shared<Motion>();
            // The path: an mpath child, else path, else values, else from / to / by.
            QString pathData;
            bool hasPath = false;
            for (QDomElement child = element.firstChildElement(); !child.isNull();
                 child = child.nextSiblingElement()) {
                if (localName(child.tagName()) != QLatin1String("mpath"))
                    continue;
                const QString reference = hrefOf(child);
                const int referenced = reference.startsWith(QLatin1Char('#')) ? ids.value(reference.mid(1), -1) : -1;
                if (referenced >= 0) {
                    pathData = elements.at(referenced).attribute(SvgNames::PathDataAttribute);
                    hasPath = true;
                }
                break;
            }
            if (!hasPath && element.hasAttribute(QStringLiteral("path"))) {
                pathData = element.attribute(QStringLiteral("path"));
                hasPath = true;
            }
            bool ok = true;
            QVector<QPointF> keyPoints;
            if (hasPath) {
                motion->path = MotionPath::fromPathData(QStringView(pathData), &ok);
                ok = !motion->path.isEmpty();
            } else if (element.hasAttribute(SvgNames::ValuesAttribute)) {
                keyPoints = points(element.attribute(SvgNames::ValuesAttribute), &ok);
            } else {
                bool fromOk = true, toOk = true, byOk = true;
                const QVector<QPointF> from = points(element.attribute(QStringLiteral("from")), &fromOk);
                const QVector<QPointF> to = points(element.attribute(QStringLiteral("to")), &toOk);
                const QVector<QPointF> by = points(element.attribute(QStringLiteral("by")), &byOk);
                const QPointF start = from.size() == 1 ? from.first() : QPointF();
                if (to.size() == 1 && fromOk)
                    keyPoints = {start, to.first()};
                else if (by.size() == 1 && fromOk)
                    keyPoints = {start, start + by.first()};
                ok = keyPoints.size() == 2;
                motion->additive = from.isEmpty() && to.isEmpty();
            }
            if (!hasPath)
                motion->path = MotionPath::fromPoints(keyPoints);
            const KeyTiming::CalcMode mode = KeyTiming::parseCalcMode(
                QStringView(attributeOrNull(element, QStringLiteral("calcMode"))), KeyTiming::CalcMode::Paced);
            const QString keyTimes = attributeOrNull(element, QStringLiteral("keyTimes"));
            const QString keySplines = attributeOrNull(element, QStringLiteral("keySplines"));
            if (element.hasAttribute(QStringLiteral("keyPoints"))) {
                const QVector<double> fractions = numbers(element.attribute(QStringLiteral("keyPoints")));
                for (const double fraction : fractions) {
                    if (fraction < 0 || fraction > 1)
                        ok = false;
                    motion->keyDistances.append(fraction * motion->path.length());
                }
                ok = ok && !fractions.isEmpty();
            } else if (mode != KeyTiming::CalcMode::Paced) {
                motion->keyDistances = motion->path.vertexDistances();
            }
            if (!motion->keyDistances.isEmpty()) {
                const KeyTiming::CalcMode keyMode = mode == KeyTiming::CalcMode::Paced ? KeyTiming::CalcMode::Linear
                                                                                         : mode;
                motion->timing = std::make_unique<KeyTiming>(keyMode, motion->keyDistances.size(),
                                                             QStringView(keyTimes), QStringView(keySplines));
                ok = ok && motion->timing->isValid();
            }
            motion->rotate = element.attribute(QStringLiteral("rotate"));
            motion->additive = motion->additive
                || element.attribute(QStringLiteral("additive")) == QLatin1String("sum");
            motion->accumulate = element.attribute(QStringLiteral("accumulate")) == QLatin1String("sum");
            motion->valid = ok && !motion->path.isEmpty();
            if (!motion->valid)
                continue;
            animation.motion = motion;
        } else {
            attribute = element.attribute(SvgNames::AttributeNameAttribute).trimmed();
            // No element has an attribute of another name ("", "1x"): such
            // an animation animates nothing.
            if (!RendererReading::isAttributeName(attribute))
                continue;
            AnimationFunction::Attributes function;
            function.tag = tag;
            function.attributeName = attribute;
            function.type = attributeOrNull(element, QStringLiteral("type"));
            function.values = attributeOrNull(element, SvgNames::ValuesAttribute);
            function.from = attributeOrNull(element, QStringLiteral("from"));
            function.to = attributeOrNull(element, QStringLiteral("to"));
            function.by = attributeOrNull(element, QStringLiteral("by"));
            function.calcMode = attributeOrNull(element, QStringLiteral("calcMode"));
            function.keyTimes = attributeOrNull(element, QStringLiteral("keyTimes"));
            function.keySplines = attributeOrNull(element, QStringLiteral("keySplines"));
            function.additive = attributeOrNull(element, QStringLiteral("additive"));
            function.accumulate = attributeOrNull(element, QStringLiteral("accumulate"));
            const AnimatedValue::Type type = AnimatedValue::typeOf(QStringView(attribute));
            if (type == AnimatedValue::Type::Color || type == AnimatedValue::Type::Paint) {
                // currentColor names the color property, which may itself be
                // animated on the element or the ancestor that sets it: then
                // the function is made again, per frame, from that colour.
                const bool current = (function.values + function.from + function.to + function.by)
                                         .contains(QLatin1String("currentColor"));
                const int source = current && attribute != QLatin1String("color")
                    ? colourSource(elements, parents, animatedColour, target)
                    : -1;
                if (source >= 0) {
                    animation.colourElement = source;
                    animation.raw = std::make_shared<AnimationFunction::Attributes>(function);
                    animation.target = targetElement;
                }
                for (QString *text : {&function.values, &function.from, &function.to, &function.by})
                    *text = ComputedStyle::resolveColourKeywords(*text, targetElement, attribute);
            }
            animation.function = std::make_shared<AnimationFunction>(function);
            if (!animation.function->isValid())
                continue;
        }

        const int group = groupFor(&groupOf, target, targetElement, attribute);
        if (animation.motion)
            m_groups[group].motions.append(m_animations.size());
        else
            m_groups[group].animations.append(m_animations.size());
        m_animations.append(animation);
    }
    pairTranslucentColours(&groupOf, elements);
    for (Animation &animation : m_animations) {
        if (animation.colourElement >= 0)
            animation.colourGroup = groupOf.value(qMakePair(animation.colourElement, SvgNames::ColorProperty), -1);
    }
    m_timeline = std::make_unique<BrowserTimeline>(timing);
}

int BrowserComposer::groupFor(QHash<QPair<int, QString>, int> *groupOf, int target, const QDomElement &element,
                              const QString &attribute)
{
    const QPair<int, QString> key(target, attribute);
    int group = groupOf->value(key, -1);
    if (group >= 0)
        return group;
    group = m_groups.size();
    groupOf->insert(key, group);
    Group g;
    g.element = target;
    g.tag = element.tagName();
    g.attribute = attribute;
    QString value;
    if (ComputedStyle::declaredValue(element, attribute, &value)) {
        g.hasBase = true;
        g.fromStyle = true;
        g.baseText = value;
    } else if (element.hasAttribute(attribute)) {
        g.hasBase = true;
        g.baseText = element.attribute(attribute);
    }
    const QString underlying = g.hasBase ? g.baseText : ComputedStyle::underlyingText(element, attribute);
    g.base = std::make_shared<AnimatedValue>(
        AnimatedValue::parse(AnimatedValue::typeOf(QStringView(attribute)), QStringView(underlying)));
    m_groups.append(g);
    return group;
}

namespace {

bool isTranslucent(const AnimatedValue &colour)
{
    return colour.isValid() && !colour.isKeyword() && colour.numbers().size() == 4 && colour.numbers().at(3) < 254.5;
}

} // namespace

void BrowserComposer::pairTranslucentColours(QHash<QPair<int, QString>, int> *groupOf,
                                             const QVector<QDomElement> &elements)
{
    // The static text of a colour the frame writes is lowered with the rest
    // (ColourAlpha::lower); where the colour or its opacity is animated, the
    // two are written together at every frame instead.
    const int count = m_groups.size();
    for (int g = 0; g < count; ++g) {
        const QString attribute = m_groups.at(g).attribute;
        const QString colour = ColourAlpha::opacityOf(attribute).isNull() ? ColourAlpha::colourOf(attribute) : attribute;
        if (colour.isNull())
            continue;
        const int element = m_groups.at(g).element;
        const QPair<int, QString> key(element, colour);
        bool translucent = false;
        if (groupOf->contains(key)) {
            const Group &group = m_groups.at(groupOf->value(key));
            translucent = isTranslucent(*group.base);
            for (int a : group.animations) {
                const AnimationFunction *function = m_animations.at(a).function.get();
                for (int k = 0; !translucent && function && k < function->values().size(); ++k)
                    translucent = isTranslucent(function->values().at(k));
                translucent = translucent || m_animations.at(a).colourElement >= 0; // from an animated color
            }
        } else {
            const QDomElement target = elements.at(element);
            QString text;
            if (!ComputedStyle::declaredValue(target, colour, &text))
                text = target.hasAttribute(colour) ? target.attribute(colour) : ComputedStyle::underlyingText(target, colour);
            translucent = isTranslucent(AnimatedValue::parse(AnimatedValue::Type::Color, text));
        }
        if (!translucent)
            continue;
        const int colourGroup = groupFor(groupOf, element, elements.at(element), colour);
        m_groups[colourGroup].opacityGroup =
            groupFor(groupOf, element, elements.at(element), ColourAlpha::opacityOf(colour));
    }
}

int BrowserComposer::duration() const
{
    const SmilTime end = m_timeline->documentDuration();
    if (!end.isResolved())
        return 0;
    const double ms = end.milliseconds();
    return ms >= 2147483647.0 ? 2147483647 : static_cast<int>(std::ceil(ms));
}

BrowserComposer::Targets BrowserComposer::prepare(QDomDocument &dom) const
{
    const QVector<QDomElement> elements = TreeWalker::elements(dom.documentElement());
    Targets targets;
    targets.elements.reserve(m_groups.size());
    for (const Group &group : m_groups) {
        QDomElement element = group.element < elements.size() ? elements.at(group.element) : QDomElement();
        targets.elements.append(element);
        if (!group.fromStyle || element.isNull())
            continue;
        // The animated value goes into the attribute: the style's declaration would hide it.
        QStringList kept;
        for (const auto &declaration : ComputedStyle::declarations(element.attribute(SvgNames::StyleAttribute))) {
            if (declaration.first != group.attribute)
                kept.append(declaration.first + QLatin1Char(':') + declaration.second);
        }
        if (kept.isEmpty())
            element.removeAttribute(SvgNames::StyleAttribute);
        else
            element.setAttribute(SvgNames::StyleAttribute, kept.join(QLatin1Char(';')));
        element.setAttribute(group.attribute, group.baseText);
    }
    for (auto it = m_animationElements.crbegin(); it != m_animationElements.crend(); ++it) {
        if (*it >= elements.size())
            continue;
        QDomElement element = elements.at(*it);
        QDomNode parent = element.parentNode();
        if (!parent.isNull())
            parent.removeChild(element);
    }
    ColourAlpha::lower(dom);
    return targets;
}

std::vector<BrowserComposer::Entry> BrowserComposer::sandwich(const QVector<int> &animations, int time) const
{
    const SmilTime t = SmilTime::fromMilliseconds(time);
    std::vector<Entry> entries;
    entries.reserve(animations.size());
    for (const int index : animations) {
        const TimingState state = m_timeline->stateAt(m_animations.at(index).timed, t);
        if (state.phase != TimingState::Phase::Inactive)
            entries.push_back({state.intervalBegin, index, state});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.begin < b.begin || (!(b.begin < a.begin) && a.order < b.order);
    });
    return entries;
}

QString BrowserComposer::groupText(const Group &group, int time) const
{
    const std::vector<Entry> entries = sandwich(group.animations, time);
    if (entries.empty())
        return group.hasBase ? group.baseText : QString();
    AnimatedValue value = *group.base;
    for (const Entry &entry : entries) {
        const Animation &animation = m_animations.at(entry.order);
        if (animation.colourGroup >= 0) {
            const QString colour = groupText(m_groups.at(animation.colourGroup), time);
            AnimationFunction::Attributes attributes = *animation.raw;
            for (QString *text : {&attributes.values, &attributes.from, &attributes.to, &attributes.by})
                *text = ComputedStyle::resolveColourKeywords(*text, animation.target, attributes.attributeName, colour);
            value = AnimationFunction(attributes).compose(entry.state.progress, entry.state.iteration, value);
            continue;
        }
        value = animation.function->compose(entry.state.progress, entry.state.iteration, value);
    }
    return value.toText();
}

QString BrowserComposer::motionText(const Group &group, int time) const
{
    const std::vector<Entry> entries = sandwich(group.motions, time);
    QString text;
    for (const Entry &entry : entries) {
        const Motion &motion = *m_animations.at(entry.order).motion;
        const auto at = motion.at(entry.state.progress, entry.state.iteration);
        QString step = QStringLiteral("translate(%1 %2)").arg(number(at.first.x()), number(at.first.y()));
        if (at.second != 0)
            step += QStringLiteral(" rotate(%1)").arg(number(at.second));
        text = motion.additive && !text.isEmpty() ? text + QLatin1Char(' ') + step : step;
    }
    return text;
}

void BrowserComposer::compose(const Targets &targets, int time) const
{
    QVector<QString> texts(m_groups.size());
    for (int g = 0; g < m_groups.size(); ++g) {
        const Group &group = m_groups.at(g);
        QString text = group.animations.isEmpty() ? (group.hasBase ? group.baseText : QString())
                                                  : groupText(group, time);
        if (!group.motions.isEmpty()) {
            const QString motion = motionText(group, time);
            if (!motion.isEmpty())
                text = text.trimmed().isEmpty() ? motion : motion + QLatin1Char(' ') + text;
        }
        texts[g] = text;
    }
    for (int g = 0; g < m_groups.size(); ++g) {
        const int o = m_groups.at(g).opacityGroup;
        if (o < 0)
            continue;
        // The colour as the renderer reads it, its alpha in the opacity; an
        // inherited colour's alpha too, where the element's own opacity hides
        // the one its parent was given.
        ColourAlpha::Split split;
        const QString colour = texts.at(g).isNull() ? m_groups.at(g).base->toText() : texts.at(g);
        if (ColourAlpha::split(colour, &split) && !texts.at(g).isNull())
            texts[g] = split.colour;
        const QString opacity = texts.at(o).isNull() ? m_groups.at(o).base->toText() : texts.at(o);
        texts[o] = number(ColourAlpha::opacity(opacity, 1) * split.alpha);
    }
    for (int g = 0; g < m_groups.size() && g < targets.elements.size(); ++g) {
        const Group &group = m_groups.at(g);
        QDomElement element = targets.elements.at(g);
        if (element.isNull())
            continue;
        const QString &text = texts.at(g);
        if (text.isNull())
            element.removeAttribute(group.attribute);
        else
            element.setAttribute(group.attribute, text);
    }
}

QVector<QPair<QString, QString>> BrowserComposer::animatedAttributes() const
{
    QVector<QPair<QString, QString>> attributes;
    for (const Group &group : m_groups)
        attributes.append({group.tag, group.attribute});
    return attributes;
}
