/*
 * Serialises a document once with numbered markers in the places that change, cuts the text at the
 * markers, and later builds new text by joining the fixed UTF-8 segments with current values. The
 * constructors fill m_places and then call build(). One holds the values itself, so its setters
 * change m_values and count changes in m_revision; the other keeps the elements, and text() reads
 * them at each call. Setters take the caller's target numbers, which index tables turn into
 * places, with -1 for none.
 */
#include "rendering/frametemplate.h"

#include "attributes/animatableattribute.h"
#include "dom/domwriter.h"
#include "document/svgdocument.h"
#include "dom/svgelement.h"
#include "dom/svgnames.h"
#include "platform/qtcompat.h"

#include <QHash>

#include <algorithm>

namespace {

// A marker that no serialised text holds otherwise: U+0001, the place's
// number, U+0002 (neither is an XML character, and the writer escapes
// neither).
QString marker(int place)
{
    // Place 12 becomes U+0001, "12", U+0002; the end mark is what tells place 1 from place 12.
    return QChar(0x1) + QString::number(place) + QChar(0x2);
}

} // namespace

FrameTemplate::FrameTemplate(QDomDocument &dom, const SvgDocument &document, const FrameComposer::Targets &targets,
                             const QVector<QDomElement> &points, int indent, const DomWriter::AttributeOrder &order)
{
    // The places, each once. Every node was found from one root by its
    // locator, so two places are one exactly when their paths and attributes
    // are (a use that two animated definitions make visible, say); a hash of
    // them keeps this linear in the number of places.
    QHash<QPair<QVector<int>, QString>, int> known;
    // Gives the place's number, or -1 for a null element, which the setters then ignore. Targets
    // that resolve to the same place share one number, so the last write to either wins.
    const auto addPlace = [this, &known](const QDomNode &node, const SvgElement &locator, const QString &attribute) {
        const QDomElement element = node.toElement();
        if (element.isNull())
            return -1;
        const QPair<QVector<int>, QString> key(locator.path(), attribute);
        const auto found = known.constFind(key);
        if (found != known.constEnd())
            return found.value();
        known.insert(key, m_places.size());
        m_places.append({element, attribute});
        return int(m_places.size() - 1);
    };
    const SvgDocument::AttributeList &attributes = document.attributes();
    m_nodePlaces.fill(-1, targets.nodes.size());
    for (int g = 0; g < targets.firstOfGroup.size(); ++g) {
        if (const SvgDocument::ElementList *uses = targets.visibility.at(g)) {
            // A visibility group has one node per use, numbered on from firstTarget: with
            // firstTarget 7 and three uses, nodes 7, 8 and 9. Other groups have a single node, at
            // the group's own index.
            for (int u = 0; u < uses->size(); ++u) {
                const int node = targets.firstTarget.at(g) + u;
                m_nodePlaces[node] = addPlace(targets.nodes.at(node), *uses->at(u), SvgNames::VisibilityProperty);
            }
        } else {
            const AnimatableAttribute &attribute = *attributes.at(targets.firstOfGroup.at(g));
            m_nodePlaces[g] = addPlace(targets.nodes.at(g), attribute.element(), attribute.name());
        }
    }
    const auto &ending = document.endingRendererAnimations();
    m_animationPlaces.fill(-1, targets.rendererAnimations.size());
    // An empty attribute name marks the tag name itself as the place. Entries past the end of the
    // shorter list keep -1.
    for (int i = 0; i < targets.rendererAnimations.size() && i < ending.size(); ++i)
        m_animationPlaces[i] = addPlace(targets.rendererAnimations.at(i), *ending.at(i).element, QString());
    const SvgDocument::ElementList &located = document.adjustablePoints();
    // Two slots a point, x before y: point 3 has slots 6 and 7.
    m_pointPlaces.fill(-1, 2 * points.size());
    for (int i = 0; i < points.size() && i < located.size(); ++i) {
        m_pointPlaces[2 * i] = addPlace(points.at(i), *located.at(i), PosXAttribute);
        m_pointPlaces[2 * i + 1] = addPlace(points.at(i), *located.at(i), PosYAttribute);
    }
    build(dom, indent, order);
    // The values live in the places now: the elements are let go.
    m_places.clear();
}

// The elements are handles to the caller's nodes, so later changes to those nodes show in text().
// The index tables stay empty here, so the setters find no place and do nothing.
FrameTemplate::FrameTemplate(QDomDocument &dom, const QVector<Place> &places, int indent,
                             const DomWriter::AttributeOrder &order)
    : m_readsElements(true)
{
    for (const Place &place : places) {
        if (place.element.isNull())
            continue;
        // Compares with each place kept so far, so the cost grows with the square of the number of
        // places.
        const bool known = std::any_of(m_places.cbegin(), m_places.cend(), [&place](const Place &other) {
            return other.element == place.element && other.attribute == place.attribute;
        });
        if (!known)
            m_places.append(place);
    }
    build(dom, indent, order);
}

void FrameTemplate::build(QDomDocument &dom, int indent, const DomWriter::AttributeOrder &order)
{
    // Serialised with a marker in every place, then cut at the markers.
    m_names.reserve(m_places.size());
    m_values.reserve(m_places.size());
    for (int i = 0; i < m_places.size(); ++i) {
        Place &place = m_places[i];
        m_names.append(place.attribute);
        if (place.attribute.isEmpty()) {
            m_values.append({true, place.element.tagName()});
            place.element.setTagName(marker(i));
        } else {
            // An absent attribute gets a marker too, so that the text has a spot where it can
            // appear later. The flag is needed because attribute() gives an empty string for
            // absent and empty attributes alike.
            m_values.append({place.element.hasAttribute(place.attribute), place.element.attribute(place.attribute)});
            place.element.setAttribute(place.attribute, marker(i));
        }
    }
    const QString text = DomWriter::toString(dom, indent, order);
    // Undoes the markers before anything below can return early, so the document gets its own tags
    // and values back even when no template results.
    for (int i = 0; i < m_places.size(); ++i) {
        Place &place = m_places[i];
        const Value &saved = m_values.at(i);
        if (place.attribute.isEmpty())
            place.element.setTagName(saved.text);
        else if (saved.present)
            place.element.setAttribute(place.attribute, saved.text);
        else
            place.element.removeAttribute(place.attribute);
    }

    // Cut at ASCII markers, the segments convert to UTF-8 one by one.
    const auto appendSegment = [this](const QString &segment) {
        QByteArray bytes = segment.toUtf8();
        bytes.squeeze(); // the conversion reserves three bytes a character
        m_segmentBytes += bytes.size();
        m_segments.append(bytes);
    };
    m_openings.reserve(m_names.size());
    for (const QString &name : qAsConst(m_names))
        m_openings.append(name.isEmpty() ? QByteArray() : QByteArray(" ") + name.toUtf8() + "=\"");
    QString segment;
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        if (text.at(i) != QChar(0x1)) {
            segment += text.at(i);
            continue;
        }
        const int close = text.indexOf(QChar(0x2), i);
        bool ok = false;
        const int number = QtCompat::midRef(text, i + 1, close - i - 1).toInt(&ok);
        if (close < 0 || !ok || number < 0 || number >= m_places.size()) {
            // Cannot happen with the writer's output; no template then.
            m_segments.clear();
            m_spots.clear();
            return;
        }
        // For the name "r", the four characters of ` r="` are chopped, which is the name's length
        // plus 3. They must go with the value, or an absent attribute would leave them behind.
        if (!m_names.at(number).isEmpty()) {
            // ` name="` before the marker and `"` after it belong to the place.
            segment.chop(m_names.at(number).size() + 3);
            // Rests on the closing quote; the loop's own step then passes it.
            i = close + 1;
        } else {
            i = close;
        }
        appendSegment(segment);
        segment.clear();
        // A tag name's marker stands in the start tag and again in any end tag, so one place can
        // have several spots.
        m_spots.append(number);
    }
    // The tail is added even when empty, which keeps exactly one segment more than there are
    // spots.
    appendSegment(segment);
    if (m_readsElements)
        m_values.clear(); // read from the elements
    else
        m_values.squeeze();
}

// Needs a build() that succeeded: after a failed one there is no first segment to take.
QByteArray FrameTemplate::text() const
{
    QByteArray out;
    // The 16 bytes a spot are only an estimate; longer values make the array grow.
    out.reserve(m_segmentBytes + 16 * m_spots.size());
    out += m_segments.first();
    for (int i = 0; i < m_spots.size(); ++i) {
        const int place = m_spots.at(i);
        const QString &name = m_names.at(place);
        bool present = true;
        QString value;
        if (m_readsElements) {
            const QDomElement &element = m_places.at(place).element;
            present = name.isEmpty() || element.hasAttribute(name);
            value = name.isEmpty() ? element.tagName() : element.attribute(name);
        } else {
            present = m_values.at(place).present;
            value = m_values.at(place).text;
        }
        if (name.isEmpty()) {
            out += value.toUtf8();
        } else if (present) {
            // The opening, value and closing quote are written together or not at all, so an
            // absent attribute leaves no stray space.
            out += m_openings.at(place);
            DomWriter::appendAttributeValue(out, value);
            out += '"';
        }
        out += m_segments.at(i + 1);
    }
    return out;
}

// Counts a revision only for a real change, so while m_revision stays the same, the held values do
// too.
bool FrameTemplate::write(int place, bool present, const QString &value)
{
    Value &held = m_values[place];
    if (held.present == present && held.text == value)
        return false;
    held = {present, value};
    ++m_revision;
    return true;
}

void FrameTemplate::setAttribute(int node, const QString &name, const QString &value)
{
    // An index outside the table also gives -1. The place fixes which attribute is written; the
    // name is only checked, in builds with assertions.
    const int place = m_nodePlaces.value(node, -1);
    if (place < 0)
        return;
    Q_ASSERT(m_names.at(place) == name);
    Q_UNUSED(name)
    write(place, true, value);
}

void FrameTemplate::removeAttribute(int node, const QString &name)
{
    // The held text becomes empty as well, so removing twice counts as one change.
    const int place = m_nodePlaces.value(node, -1);
    if (place < 0)
        return;
    Q_ASSERT(m_names.at(place) == name);
    Q_UNUSED(name)
    write(place, false, QString());
}

QString FrameTemplate::tagName(int animation) const
{
    const int place = m_animationPlaces.value(animation, -1);
    return place >= 0 && place < m_values.size() ? m_values.at(place).text : QString();
}

// True only if the tag changed; a missing place and an equal tag both give false.
bool FrameTemplate::setTagName(int animation, const QString &tag)
{
    const int place = m_animationPlaces.value(animation, -1);
    return place >= 0 && write(place, true, tag);
}

void FrameTemplate::setPoint(int point, const QString &x, const QString &y)
{
    for (const int at : {2 * point, 2 * point + 1}) {
        const int place = m_pointPlaces.value(at, -1);
        if (place >= 0)
            write(place, true, at == 2 * point ? x : y);
    }
}

// A target without a place and a removed attribute both give a null string, so callers cannot tell
// them apart.
QString FrameTemplate::value(int node) const
{
    const int place = m_nodePlaces.value(node, -1);
    return place < 0 || !m_values.at(place).present ? QString() : m_values.at(place).text;
}
