#include "document/conditionaltiming.h"

#include "document/clockvalue.h"
#include "document/svgdocument.h"
#include "dom/svgnames.h"

#include <QDomElement>
#include <QHash>
#include <QVector>

#include <limits>

namespace {

const QString BeginReference = QStringLiteral(".begin");
const QString EndReference = QStringLiteral(".end");
const QString ConclusionId = QStringLiteral("CONCLUSION");

int negated(int value)
{
    // -INT_MIN does not exist.
    return value == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -value;
}

} // namespace

std::shared_ptr<ConditionalTiming::_NodeTimeParams> ConditionalTiming::readNodeTiming(const QDomNode &node)
{
    auto params = std::make_shared<_NodeTimeParams>();
    const QDomElement element = node.toElement();
    const QString begin = element.attribute(SvgNames::BeginAttribute).trimmed();

    // Only the texts ".begin" and ".end" make a reference: "a.beginEvent+1s"
    // reads as a.begin + 1s, while "a.click" or "a.repeat(2)" are no references.
    int found = begin.indexOf(BeginReference);
    int length = BeginReference.size();
    if (found >= 0) {
        params->refToBegin = true;
    } else {
        found = begin.indexOf(EndReference);
        length = EndReference.size();
    }
    if (found >= 0)
        params->refId = begin.left(found);

    if (!params->refId.isEmpty()) {
        const QString rest = begin.mid(found + length);
        const int plus = rest.indexOf(QLatin1Char('+'));
        if (plus >= 0) {
            params->offset = ClockValue::parse(rest.mid(plus + 1));
        } else {
            const int minus = rest.indexOf(QLatin1Char('-'));
            if (minus >= 0)
                params->offset = negated(ClockValue::parse(rest.mid(minus + 1)));
        }
        params->timedElement = node;
    } else {
        ClockValue::parseInterval(begin, element.attribute(SvgNames::DurAttribute).trimmed(), params->begin, params->end);
    }
    return params;
}

QString ConditionalTiming::beginText(int begin)
{
    return QString::number(begin) + QLatin1String("ms");
}

void ConditionalTiming::fixConditionalTiming(SvgDocument &document, QVector<WrittenBegin> *waiting)
{
    QVector<WrittenBegin> written;
    document.reloadDom();

    // The elements whose begins take part, animate first, then animateColor,
    // then animateTransform, each in document order. animateMotion is left out:
    // a reference to one reads as a reference to an unknown id.
    QVector<QDomNode> animations;
    for (const char *tag : {"animate", "animateColor", "animateTransform"}) {
        const QDomNodeList list = document.workingDom().elementsByTagName(QLatin1String(tag));
        for (int i = 0; i < list.size(); ++i)
            animations.append(list.item(i));
    }

    // id -> index into animations; the first element collected keeps a shared id.
    QHash<QString, int> animationIndex;
    QVector<int> unresolvedList;
    // Each element's timing, read once and again only after its begin is written.
    QVector<std::shared_ptr<_NodeTimeParams>> timing;
    timing.reserve(animations.size());
    for (int i = 0; i < animations.size(); ++i) {
        timing.append(readNodeTiming(animations.at(i)));
        if (timing.constLast()->begin == -1)
            unresolvedList.append(i);
        const QString id = animations.at(i).toElement().attribute(SvgNames::IdAttribute);
        if (!id.isEmpty() && !animationIndex.contains(id))
            animationIndex.insert(id, i);
    }

    // Resolves one element after the element it refers to. The chain of
    // elements waiting for their reference is an explicit stack rather than
    // recursion, so that a chain of thousands of animations cannot exhaust the
    // call stack. An element is Resolving while it waits on the stack; meeting
    // a Resolving element again closes a cycle, which is then resolved as a
    // reference to an unknown id (begin and end 0).
    //
    // Each entry resolves its reference at most once, as a recursive call
    // would: once the referenced element is done, the entry reads it as it
    // stands. A begin written back as -1ms reads as unresolved, so a later
    // entry that reaches it (by reference, or in its own turn) rewrites it as
    // 0ms. That rewrite follows no reference, so resolution still ends.
    enum State : unsigned char { Unvisited, Resolving, Done };
    bool rendererBeginWritten = false;
    struct Entry
    {
        int element;
        bool referenceResolved;
    };
    QVector<unsigned char> state(animations.size(), Unvisited);
    auto resolveBegin = [&](int start) {
        QVector<Entry> chain{{start, false}};
        while (!chain.isEmpty()) {
            const int current = chain.constLast().element;
            QDomNode node = animations.at(current);
            const auto params = timing.at(current);
            if (params->begin != -1) {
                state[current] = Done;
                chain.removeLast();
                continue;
            }
            state[current] = Resolving;

            const int ref = animationIndex.value(params->refId, -1);
            bool closesCycle = false;
            if (ref >= 0 && !chain.constLast().referenceResolved) {
                if (state.at(ref) == Resolving) {
                    closesCycle = true;
                } else if (timing.at(ref)->begin == -1) {
                    chain.last().referenceResolved = true;
                    chain.append({ref, false});
                    continue;
                }
            }
            int refBegin = 0;
            int refEnd = 0;
            if (ref >= 0 && !closesCycle) {
                const auto referenced = timing.at(ref);
                refBegin = referenced->begin;
                refEnd = referenced->end;
            }
            const int begin = ClockValue::add(params->offset, params->refToBegin ? refBegin : refEnd);
            QDomElement element = node.toElement();
            written.append({element, element.attribute(SvgNames::BeginAttribute), beginText(begin)});
            element.setAttribute(SvgNames::BeginAttribute, written.constLast().written);
            timing[current] = readNodeTiming(node);
            rendererBeginWritten = rendererBeginWritten || node.nodeName() != SvgNames::AnimateTag;
            state[current] = Done;
            chain.removeLast();
        }
    };
    for (int index : qAsConst(unresolvedList))
        resolveBegin(index);

    // Only begins that were written (unresolved ones) change: values alone.
    // Qt's renderer plays animateColor and animateTransform, and is asked
    // about the text at once when their begins changed; those of animate
    // elements wait in the DOM until the text is next read.
    if (rendererBeginWritten)
        document.saveDom();
    else if (!unresolvedList.isEmpty())
        document.markDomChanged();
    if (waiting && !rendererBeginWritten)
        *waiting = std::move(written);
}

int ConditionalTiming::conclusionDuration(SvgDocument &document)
{
    document.reloadDom();
    int length = 0;
    conclusion(document.dom(), document.duration(), &length);
    return length;
}

QDomElement ConditionalTiming::conclusion(const QDomDocument &dom, int duration, int *length)
{
    *length = 0;
    for (const char *tag : {"animate", "animateMotion", "animateColor", "animateTransform"}) {
        const QDomNodeList list = dom.elementsByTagName(QLatin1String(tag));
        for (int i = 0; i < list.size(); ++i) {
            const QDomElement element = list.item(i).toElement();
            if (element.attribute(SvgNames::IdAttribute) != ConclusionId)
                continue;
            const int begin = ClockValue::parse(element.attribute(SvgNames::BeginAttribute));
            if (begin > 0) {
                *length = ClockValue::add(duration, -begin);
                // A conclusion that begins exactly at the end lasts 0 and lets the next kind decide.
                if (*length != 0)
                    return element;
                break;
            }
        }
    }
    return QDomElement();
}
