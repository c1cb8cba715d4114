#include "rendering/frameanalysis.h"

#include "rendering/framelowering.h"
#include "rendering/rendereranimationcheck.h"
#include "rendering/framesanitizer.h"
#include "document/rendererreading.h"
#include "dom/svgnames.h"

#include <QBuffer>
#include <QImageReader>
#include <QRegularExpression>

#include <algorithm>
#include <initializer_list>
#include <cmath>
#include <limits>

using namespace RendererReading;
using SvgNames::localName;

namespace {

using Attributes = FrameAnalysis::Attributes;
using Element = FrameAnalysis::Element;
using Fault = FrameAnalysis::Fault;

// "transform: ..." declarations in a style attribute or style sheet.
QStringList styleTransforms(const QString &css)
{
    static const QRegularExpression declaration(QStringLiteral("transform\\s*:\\s*([^;}]*)"));
    QStringList values;
    auto it = declaration.globalMatch(css);
    while (it.hasNext())
        values.append(it.next().captured(1));
    return values;
}

// Whether inline image data decodes as a raster image within the pixel limit.
bool isSafeImageData(const QtCompat::StringRef &base64)
{
    const QByteArray data = QByteArray::fromBase64(base64.toLatin1());
    const bool rasterMagic = data.startsWith("\x89PNG") || data.startsWith("\xff\xd8\xff") || data.startsWith("GIF8")
        || data.startsWith("BM");
    if (!rasterMagic)
        return false;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    static const QList<QByteArray> rasterFormats = {"png", "jpeg", "jpg", "gif", "bmp"};
    if (!rasterFormats.contains(reader.format().toLower()))
        return false;
    const QSize size = reader.size();
    return size.isValid() && qint64(size.width()) * size.height() <= FrameSanitizer::ImagePixelLimit;
}

// The verdicts on the inline image references judged last on this thread.
// Every frame of a document carries the same data again, and decoding it to
// read its header costs more than the rest of the analysis. An entry is
// found only by the whole reference text, so a reference that differs in
// any character is judged anew; the cache is bounded in entries and in the
// characters it keeps alive.
class ImageVerdicts
{
public:
    //! The verdict on \a reference, or -1 when it is not known.
    int find(const QString &reference)
    {
        for (int i = m_entries.size() - 1; i >= 0; --i) {
            if (m_entries.at(i).reference == reference) {
                const Entry entry = m_entries.takeAt(i);
                m_entries.append(entry); // most recently used last
                return entry.safe ? 1 : 0;
            }
        }
        return -1;
    }

    void insert(const QString &reference, bool safe)
    {
        if (reference.size() > MaxCharacters)
            return;
        m_characters += reference.size();
        m_entries.append({reference, safe});
        while (m_entries.size() > MaxEntries || m_characters > MaxCharacters)
            m_characters -= m_entries.takeFirst().reference.size();
    }

private:
    static constexpr int MaxEntries = 8;
    static constexpr qsizetype MaxCharacters = 4 * 1024 * 1024;

    struct Entry
    {
        QString reference;
        bool safe;
    };
    QVector<Entry> m_entries;
    qsizetype m_characters = 0;
};

bool isSafeImageReference(const QString &reference)
{
    // The renderer trims the reference, opens every one that does not start
    // with "data" as a file and decodes the data after the last "base64,"
    // with Qt's image readers, whichever format the bytes look like.
    const QString trimmed = reference.trimmed();
    if (trimmed.isEmpty())
        return true;
    if (!trimmed.startsWith(QLatin1String("data")))
        return false;
    const int start = trimmed.lastIndexOf(QLatin1String("base64,"));
    if (start < 0)
        return true; // not decoded at all
    thread_local ImageVerdicts verdicts;
    const int known = verdicts.find(reference);
    if (known >= 0)
        return known == 1;
    const bool safe = isSafeImageData(QtCompat::midRef(trimmed, start + 7));
    verdicts.insert(reference, safe);
    return safe;
}

double readLength(const QString &text, bool *ok)
{
    QString value = text.trimmed();
    if (value.endsWith(QLatin1String("px")))
        value.chop(2);
    return readWholeNumber(value, ok);
}

// Transform text that places a nested svg's content in its viewport (x, y,
// width, height, viewBox, preserveAspectRatio), as a g can carry it.
QString nestedViewportTransform(const Attributes &attributes)
{
    bool ok = false;
    double x = readLength(FrameAnalysis::attributeValue(attributes, "x"), &ok);
    if (!ok)
        x = 0;
    double y = readLength(FrameAnalysis::attributeValue(attributes, "y"), &ok);
    if (!ok)
        y = 0;
    bool widthOk = false;
    bool heightOk = false;
    const double width = readLength(FrameAnalysis::attributeValue(attributes, "width"), &widthOk);
    const double height = readLength(FrameAnalysis::attributeValue(attributes, "height"), &heightOk);
    const QString viewport = FrameLowering::viewportTransform(
        x, y, widthOk && heightOk ? width : 0, widthOk && heightOk ? height : 0, FrameAnalysis::attributeValue(attributes, "viewBox"),
        FrameAnalysis::attributeValue(attributes, "preserveAspectRatio"));
    return (FrameAnalysis::attributeValue(attributes, "transform") + QLatin1Char(' ') + viewport).trimmed();
}

} // namespace

QString FrameAnalysis::attributeValue(const Attributes &attributes, const char *name)
{
    for (const auto &attribute : attributes) {
        if (attribute.first == QLatin1String(name))
            return attribute.second;
    }
    return QString();
}


FrameAnalysis::FrameAnalysis(int time)
    : m_time(time)
{
}

void FrameAnalysis::addStyleSheet(const QString &css)
{
    m_styleSheetTransforms += styleTransforms(css);
}

void FrameAnalysis::addElement(int parent, const QString &name, const Attributes &attributes)
{
    Element element;
    element.parent = parent;
    element.name = name;
    element.local = localName(name);
    const int index = m_elements.size();

    QStringList transforms;
    for (const auto &attribute : attributes) {
        const QString &key = attribute.first;
        if (key == QLatin1String("id") || key == QLatin1String("xml:id")) {
            if (!attribute.second.isEmpty()) {
                element.ids.append(attribute.second);
                m_ids[attribute.second].append(index);
            }
        } else if (key == QLatin1String("transform")) {
            transforms.append(attribute.second);
        } else if (key == QLatin1String("style")) {
            const QStringList fromStyle = styleTransforms(attribute.second);
            for (const QString &text : fromStyle) {
                const QTransform t = readTransformList(text);
                if (magnitude(t) >= magnitude(m_styleTransforms.value(index)))
                    m_styleTransforms.insert(index, t);
            }
            transforms += fromStyle;
        }
    }

    if (element.local == QLatin1String("use")) {
        element.isUse = true;
        // The renderer drops the first character ("#") of xlink:href, or of
        // href when that is empty.
        QString reference = FrameAnalysis::attributeValue(attributes, "xlink:href").mid(1);
        if (reference.isEmpty())
            reference = FrameAnalysis::attributeValue(attributes, "href").mid(1);
        element.useReference = reference;
    } else if (element.local == QLatin1String("image")) {
        for (const auto &attribute : attributes) {
            if ((attribute.first == QLatin1String("href") || attribute.first.endsWith(QLatin1String(":href")))
                && !isSafeImageReference(attribute.second))
                element.fault = Fault::UnsafeImage;
        }
    } else if (element.local == QLatin1String("animateTransform")) {
        RendererAnimationCheck::inspectAnimateTransform(element, attributes, m_time);
        m_verdictUntil = std::min(m_verdictUntil, RendererAnimationCheck::firstCycleFault(attributes));
    } else if (element.local == QLatin1String("animateColor")) {
        if (RendererAnimationCheck::cyclesOverflow(attributes, m_time))
            element.fault = Fault::AnimationCycles;
        m_verdictUntil = std::min(m_verdictUntil, RendererAnimationCheck::firstCycleFault(attributes));
    } else if (element.local == QLatin1String("svg") && parent >= 0) {
        element.nestedSvg = true;
        element.nestedSvgTransform = nestedViewportTransform(attributes);
        transforms = QStringList{element.nestedSvgTransform};
    }

    // Of the transforms the renderer may take (attribute or style), the
    // larger one counts.
    for (const QString &text : qAsConst(transforms)) {
        const QTransform t = readTransformList(text);
        if (magnitude(t) >= magnitude(element.transform))
            element.transform = t;
    }
    m_elements.append(element);
}

QVector<int> FrameAnalysis::findUseTargets(int use) const
{
    // The renderer looks an id up among the elements before the use and,
    // failing that, among all of them; with repeated ids, either may win.
    const QVector<int> candidates = m_ids.value(m_elements.at(use).useReference);
    QVector<int> targets;
    const auto firstAfter = std::lower_bound(candidates.cbegin(), candidates.cend(), use);
    const int before = firstAfter == candidates.cbegin() ? -1 : *(firstAfter - 1);
    if (before >= 0)
        targets.append(before);
    if (!candidates.isEmpty() && candidates.last() != before)
        targets.append(candidates.last());
    return targets;
}

// Depth-first walk in document order over child and use edges: a use edge
// that reaches an element still open on the walk closes a cycle, and that
// use is dropped. Without those uses the references form no cycle.
void FrameAnalysis::findUseCycles()
{
    enum State : char { Unseen, Open, Done };
    QVector<char> state(m_elements.size(), Unseen);
    struct Frame
    {
        int element;
        int nextEdge;
    };
    QVector<Frame> stack;
    if (m_elements.isEmpty())
        return;
    stack.append({0, 0});
    state[0] = Open;
    while (!stack.isEmpty()) {
        Frame &frame = stack.last();
        const int e = frame.element;
        const QVector<int> &children = m_children.at(e);
        const QVector<int> &targets = useTargets(e);
        const int edges = children.size() + targets.size();
        if (frame.nextEdge >= edges) {
            state[e] = Done;
            stack.removeLast();
            continue;
        }
        const int edge = frame.nextEdge++;
        const bool useEdge = edge >= children.size();
        const int next = useEdge ? targets.at(edge - children.size()) : children.at(edge);
        if (useEdge && m_elements.at(e).fault != Fault::None)
            continue;
        if (state[next] == Open) {
            m_elements[e].fault = Fault::UseCycle;
        } else if (state[next] == Unseen) {
            state[next] = Open;
            stack.append({next, 0});
        }
    }
}

// Element copies drawn through uses, counted over the acyclic references:
// copies(e) = 1 + copies of its children + copies of its use targets.
void FrameAnalysis::enforceUseBudget()
{
    const int count = m_elements.size();
    bool anyUse = false;
    for (const Element &e : qAsConst(m_elements))
        anyUse = anyUse || (e.isUse && e.fault == Fault::None);
    if (!anyUse)
        return;

    // Post-order over the reference graph (acyclic now), memoised.
    QVector<double> copies(count, -1);
    QVector<std::pair<int, bool>> stack;
    stack.append({0, false});
    while (!stack.isEmpty()) {
        const auto [e, expanded] = stack.takeLast();
        if (copies[e] >= 0)
            continue;
        const Element &element = m_elements.at(e);
        const bool followsTargets = element.isUse && element.fault == Fault::None;
        const QVector<int> targets = followsTargets ? useTargets(e) : QVector<int>();
        if (!expanded) {
            stack.append({e, true});
            for (const int child : m_children.at(e))
                stack.append({child, false});
            for (const int target : targets)
                stack.append({target, false});
            continue;
        }
        double total = 1;
        for (const int child : m_children.at(e))
            total += std::max(0.0, copies[child]);
        for (const int target : targets)
            total += std::max(0.0, copies[target]);
        copies[e] = std::min(total, 1e300);
    }
    const double limit = double(count) + FrameSanitizer::UseInstanceBudget;
    if (copies[0] <= limit)
        return;

    // Over budget: keep only uses of subtrees without uses (each then draws
    // its target once), and of those the first ones in document order.
    QVector<bool> containsUse(count, false);
    QVector<int> size(count, 1);
    for (int e = count - 1; e >= 0; --e) {
        containsUse[e] = containsUse[e] || m_elements.at(e).isUse;
        const int parent = m_elements.at(e).parent;
        if (parent >= 0) {
            containsUse[parent] = containsUse[parent] || containsUse[e];
            size[parent] += size[e];
        }
    }
    double total = count;
    QVector<std::pair<int, double>> kept;
    for (int e = 0; e < count; ++e) {
        Element &element = m_elements[e];
        if (!element.isUse || element.fault != Fault::None)
            continue;
        double added = 0;
        for (const int target : useTargets(e)) {
            if (containsUse[target])
                element.fault = Fault::UseBudget;
            added += size[target];
        }
        if (element.fault == Fault::None) {
            kept.append({e, added});
            total += added;
        }
    }
    while (total > limit && !kept.isEmpty()) {
        const auto [e, added] = kept.takeLast();
        m_elements[e].fault = Fault::UseBudget;
        total -= added;
    }
}

// Walks every drawn copy (through the uses that remain) with its combined
// transform; an element reached with a transform that is not finite, or
// larger than the limit once its animations' bound is applied, is dropped.
void FrameAnalysis::checkTransforms()
{
    // A transform set by the style sheet may apply to any element.
    double styleSheetFactor = 1;
    for (const QString &text : qAsConst(m_styleSheetTransforms))
        styleSheetFactor = std::max(styleSheetFactor, magnitude(readTransformList(text)));

    QVector<double> slack(m_elements.size(), 1);
    for (int e = 0; e < m_elements.size(); ++e) {
        const Element &element = m_elements.at(e);
        if (element.animationSlack != 1 && element.parent >= 0 && element.fault == Fault::None)
            slack[element.parent] *= element.animationSlack;
    }

    struct Visit
    {
        int element;
        QTransform parentTransform;
        double parentSlack;
    };
    QVector<Visit> stack;
    if (m_elements.isEmpty())
        return;
    stack.append({0, QTransform(), 1});
    qint64 steps = 0;
    const qint64 maxSteps = 2 * (qint64(m_elements.size()) + FrameSanitizer::UseInstanceBudget) + 16;
    while (!stack.isEmpty()) {
        if (++steps > maxSteps) {
            // More copies than the budget allows (repeated ids): no use stays.
            for (Element &element : m_elements) {
                if (element.isUse && element.fault == Fault::None)
                    element.fault = Fault::UseBudget;
            }
            checkTransforms();
            return;
        }
        const Visit visit = stack.takeLast();
        Element &element = m_elements[visit.element];
        if (element.fault != Fault::None)
            continue;
        const QTransform combined = element.transform * visit.parentTransform;
        const double factor = visit.parentSlack * slack[visit.element] * styleSheetFactor;
        if (!(magnitude(combined) * factor <= FrameSanitizer::TransformLimit)) {
            element.fault = Fault::Transform;
            continue;
        }
        const QVector<int> &children = m_children.at(visit.element);
        for (int i = children.size() - 1; i >= 0; --i)
            stack.append({children.at(i), combined, factor});
        if (element.isUse) {
            for (const int target : useTargets(visit.element))
                stack.append({target, combined, factor});
        }
    }
}

bool FrameAnalysis::analyse()
{
    m_children = QVector<QVector<int>>(m_elements.size());
    m_targets = QVector<QVector<int>>(m_elements.size());
    for (int e = 0; e < m_elements.size(); ++e) {
        const int parent = m_elements.at(e).parent;
        if (parent >= 0)
            m_children[parent].append(e);
        if (m_elements.at(e).isUse)
            m_targets[e] = findUseTargets(e);
    }
    findUseCycles();
    enforceUseBudget();
    checkTransforms();
    for (const Element &element : qAsConst(m_elements)) {
        if (element.fault != Fault::None || element.nestedSvg)
            return true;
    }
    return false;
}

void FrameAnalysis::setTransform(int index, const QString &text)
{
    Element &element = m_elements[index];
    const QTransform t = readTransformList(text);
    const QTransform fromStyle = m_styleTransforms.value(index);
    element.transform = magnitude(t) >= magnitude(fromStyle) ? t : fromStyle;
}

void FrameAnalysis::keepTransformChecksOnly()
{
    for (Element &element : m_elements) {
        element.name = QString();
        element.local = QString();
        element.ids = QStringList();
        element.useReference = QString();
        element.nestedSvgTransform = QString();
    }
    m_elements.squeeze();
    m_ids = {};
}

bool FrameAnalysis::recheckTransforms()
{
    for (Element &element : m_elements) {
        if (element.fault == Fault::Transform)
            element.fault = Fault::None;
    }
    checkTransforms();
    for (const Element &element : qAsConst(m_elements)) {
        if (element.fault != Fault::None)
            return true;
    }
    return false;
}

const char *FrameAnalysis::faultText(Fault fault)
{
    switch (fault) {
    case Fault::UnsafeImage:
        return "image that is not inline raster data";
    case Fault::UseCycle:
        return "use that closes a reference cycle";
    case Fault::UseBudget:
        return "use beyond the instance budget";
    case Fault::Transform:
        return "transform that is not finite or too large";
    case Fault::AnimationValues:
        return "animateTransform values that do not fit its type";
    case Fault::AnimationCycles:
        return "renderer animation too many cycles past its begin";
    case Fault::None:
        break;
    }
    return "";
}

// The element kinds whose content the analysis checks; of every other
// element it reads ids, transform and style alone.
bool FrameAnalysis::readsEveryAttribute(const QtCompat::StringRef &element)
{
    return element == QLatin1String("use") || element == QLatin1String("image") || element == QLatin1String("svg")
        || element == QLatin1String("animateTransform") || element == QLatin1String("animateColor");
}

// Exactly the attributes that addElement() reads: a frame that differs from
// another only in attributes outside this set gets the same verdict.
bool FrameAnalysis::isReadAttribute(const QtCompat::StringRef &element, const QtCompat::StringRef &attribute)
{
    if (attribute == QLatin1String("id") || attribute == QLatin1String("xml:id")
        || attribute == QLatin1String("transform") || attribute == QLatin1String("style"))
        return true;
    const auto isOneOf = [&attribute](std::initializer_list<const char *> names) {
        return std::any_of(names.begin(), names.end(), [&attribute](const char *name) {
            return attribute == QLatin1String(name);
        });
    };
    if (element == QLatin1String("use"))
        return isOneOf({"xlink:href", "href"});
    if (element == QLatin1String("image"))
        return attribute == QLatin1String("href") || attribute.endsWith(QLatin1String(":href"));
    if (element == QLatin1String("svg"))
        return isOneOf({"x", "y", "width", "height", "viewBox", "preserveAspectRatio"});
    if (element == QLatin1String("animateTransform"))
        return isOneOf({"type", "values", "from", "to", "by", "begin", "dur", "repeatCount"});
    if (element == QLatin1String("animateColor"))
        return isOneOf({"begin", "dur", "repeatCount"});
    return false;
}
