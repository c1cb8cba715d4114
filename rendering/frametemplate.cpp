#include "rendering/frametemplate.h"

#include "attributes/animatableattribute.h"
#include "document/domwriter.h"
#include "document/svgdocument.h"
#include "document/svgelement.h"
#include "document/svgnames.h"
#include "platform/qtcompat.h"

#include <QSet>

#include <algorithm>

namespace {

// A marker that no serialised text holds otherwise: U+0001, the place's
// number, U+0002 (neither is an XML character, and the writer escapes
// neither).
QString marker(int place)
{
    return QChar(0x1) + QString::number(place) + QChar(0x2);
}

} // namespace

FrameTemplate::FrameTemplate(QDomDocument &dom, const SvgDocument &document, const FrameComposer::Targets &targets,
                             const QVector<QDomElement> &points, int indent, const DomWriter::AttributeOrder &order)
{
    // The places, each once. Every node was found from one root by its
    // locator, so two places are one exactly when their paths and attributes
    // are (a use that two animated definitions make visible, say); a set of
    // them keeps this linear in the number of places.
    QSet<QPair<QVector<int>, QString>> known;
    const auto addPlace = [this, &known](const QDomNode &node, const SvgElement &locator, const QString &attribute) {
        const QDomElement element = node.toElement();
        if (element.isNull())
            return;
        const QPair<QVector<int>, QString> key(locator.path(), attribute);
        if (known.contains(key))
            return;
        known.insert(key);
        m_places.append({element, attribute});
    };
    const SvgDocument::AttributeList &attributes = document.attributes();
    for (int g = 0; g < targets.firstOfGroup.size(); ++g) {
        if (const SvgDocument::ElementList *uses = targets.visibility.at(g)) {
            for (int u = 0; u < uses->size(); ++u)
                addPlace(targets.nodes.at(targets.firstTarget.at(g) + u), *uses->at(u), SvgNames::VisibilityProperty);
        } else {
            const AnimatableAttribute &attribute = *attributes.at(targets.firstOfGroup.at(g));
            addPlace(targets.nodes.at(g), attribute.element(), attribute.name());
        }
    }
    const auto &ending = document.endingRendererAnimations();
    for (int i = 0; i < targets.rendererAnimations.size() && i < ending.size(); ++i)
        addPlace(targets.rendererAnimations.at(i), *ending.at(i).element, QString());
    const SvgDocument::ElementList &located = document.adjustablePoints();
    for (int i = 0; i < points.size() && i < located.size(); ++i) {
        addPlace(points.at(i), *located.at(i), PosXAttribute);
        addPlace(points.at(i), *located.at(i), PosYAttribute);
    }
    build(dom, indent, order);
}

FrameTemplate::FrameTemplate(QDomDocument &dom, const QVector<Place> &places, int indent,
                             const DomWriter::AttributeOrder &order)
{
    for (const Place &place : places) {
        if (place.element.isNull())
            continue;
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
    struct Saved
    {
        bool present;
        QString value;
    };
    QVector<Saved> saved;
    saved.reserve(m_places.size());
    for (int i = 0; i < m_places.size(); ++i) {
        Place &place = m_places[i];
        if (place.attribute.isEmpty()) {
            saved.append({true, place.element.tagName()});
            place.element.setTagName(marker(i));
        } else {
            saved.append({place.element.hasAttribute(place.attribute), place.element.attribute(place.attribute)});
            place.element.setAttribute(place.attribute, marker(i));
        }
    }
    const QString text = DomWriter::toString(dom, indent, order);
    for (int i = 0; i < m_places.size(); ++i) {
        Place &place = m_places[i];
        if (place.attribute.isEmpty())
            place.element.setTagName(saved.at(i).value);
        else if (saved.at(i).present)
            place.element.setAttribute(place.attribute, saved.at(i).value);
        else
            place.element.removeAttribute(place.attribute);
    }

    QVector<int> sequence;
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
            m_segments.clear(); // cannot happen with the writer's output; no template then
            m_places.clear();
            return;
        }
        const Place &place = m_places.at(number);
        if (!place.attribute.isEmpty()) {
            // ` name="` before the marker and `"` after it belong to the place.
            segment.chop(place.attribute.size() + 3);
            i = close + 1;
        } else {
            i = close;
        }
        m_segments.append(segment);
        segment.clear();
        sequence.append(number);
    }
    m_segments.append(segment);
    // Places in the order the text meets them (an element name twice).
    QVector<Place> places;
    places.reserve(sequence.size());
    for (const int number : qAsConst(sequence))
        places.append(m_places.at(number));
    m_places = places;
}

QString FrameTemplate::text() const
{
    QString out = m_segments.first();
    for (int i = 0; i < m_places.size(); ++i) {
        const Place &place = m_places.at(i);
        if (place.attribute.isEmpty()) {
            out += place.element.tagName();
        } else if (place.element.hasAttribute(place.attribute)) {
            out += QLatin1Char(' ');
            out += place.attribute;
            out += QLatin1String("=\"");
            DomWriter::appendAttributeValue(out, place.element.attribute(place.attribute));
            out += QLatin1Char('"');
        }
        out += m_segments.at(i + 1);
    }
    return out;
}
