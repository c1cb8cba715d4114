#include "rendering/framesanitizer.h"

#include "document/domwriter.h"
#include "document/svgnames.h"
#include "document/treewalker.h"
#include "platform/qtcompat.h"
#include "rendering/frameanalysis.h"
#include "rendering/framelowering.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QLoggingCategory>
#include <QVector>
#include <QXmlStreamReader>

Q_LOGGING_CATEGORY(lcFrame, "tinysvg.frame")

namespace {

using Attributes = FrameAnalysis::Attributes;
using Element = FrameAnalysis::Element;
using Fault = FrameAnalysis::Fault;

Attributes streamAttributes(const QXmlStreamReader &reader)
{
    const QtCompat::StringRef qualified = reader.qualifiedName();
    const int colon = qualified.lastIndexOf(QLatin1Char(':'));
    const QtCompat::StringRef local = colon < 0 ? qualified : qualified.mid(colon + 1);
    Attributes attributes;
    const QXmlStreamAttributes all = reader.attributes();
    for (const QXmlStreamAttribute &attribute : all) {
        if (FrameAnalysis::isReadAttribute(local, attribute.qualifiedName()))
            attributes.append({attribute.qualifiedName().toString(), attribute.value().toString()});
    }
    return attributes;
}

Attributes domAttributes(const QDomElement &element)
{
    Attributes attributes;
    const QDomNamedNodeMap all = element.attributes();
    attributes.reserve(all.size());
    for (int i = 0; i < all.size(); ++i) {
        const QDomAttr attribute = all.item(i).toAttr();
        attributes.append({attribute.name(), attribute.value()});
    }
    return attributes;
}

QByteArray rewrite(const QByteArray &frame, int time, FrameLowering::Summary *lowering, const QDomDocument *parsed)
{
    // A deep copy of the caller's parse is the tree that parsing the frame
    // again would build, at about half the cost.
    QDomDocument dom;
    if (parsed)
        dom = parsed->cloneNode(true).toDocument();
    else
        QtCompat::setContent(dom, frame, false);
    const FrameLowering::Summary lowered = FrameLowering::lower(dom);
    if (lowering)
        *lowering = lowered;
    QVector<int> parents;
    const QVector<QDomElement> elements = TreeWalker::elements(dom.documentElement(), &parents);
    if (elements.isEmpty())
        return frame;

    FrameAnalysis analysis(time);
    for (int i = 0; i < elements.size(); ++i) {
        const QDomElement &element = elements.at(i);
        analysis.addElement(parents.at(i), element.tagName(), domAttributes(element));
        if (FrameAnalysis::localName(element.tagName()) == QLatin1String("style"))
            analysis.addStyleSheet(element.text());
    }
    analysis.analyse();

    const QVector<Element> &info = analysis.elements();
    for (int i = 0; i < elements.size(); ++i) {
        QDomElement element = elements.at(i);
        const Element &e = info.at(i);
        if (e.fault != Fault::None) {
            qCDebug(lcFrame, "dropped %s: %s", qPrintable(e.name), FrameAnalysis::faultText(e.fault));
            element.parentNode().removeChild(element);
        } else if (e.nestedSvg) {
            element.setTagName(SvgNames::GroupTag);
            for (const char *name : {"x", "y", "width", "height", "viewBox", "preserveAspectRatio"})
                element.removeAttribute(QLatin1String(name));
            if (e.nestedSvgTransform.isEmpty())
                element.removeAttribute(SvgNames::TransformAttribute);
            else
                element.setAttribute(SvgNames::TransformAttribute, e.nestedSvgTransform);
        }
    }

    // The library's own writer, in QDomDocument's layout: several times faster
    // than QDomNode::save, whose attribute order follows the hash seed anyway.
    // Attributes come by name; the renderer reads them in any order.
    return DomWriter::toString(dom, -1, DomWriter::AttributeOrder()).toUtf8();
}

} // namespace

QByteArray FrameSanitizer::sanitize(const QByteArray &frame, int time, FrameLowering::Summary *lowering)
{
    return sanitize(frame, time, lowering, nullptr, nullptr);
}

QByteArray FrameSanitizer::sanitize(const QByteArray &frame, int time, const QDomDocument &parsed)
{
    return sanitize(frame, time, nullptr, nullptr, &parsed);
}

QByteArray FrameSanitizer::sanitize(const QByteArray &frame, int time, Verdict &verdict)
{
    return sanitize(frame, time, nullptr, &verdict, nullptr);
}

QByteArray FrameSanitizer::sanitize(const QByteArray &frame, int time, FrameLowering::Summary *lowering,
                                    Verdict *verdict, const QDomDocument *parsed)
{
    // One streaming pass decides whether anything needs mending.
    auto owned = std::make_unique<FrameAnalysis>(time);
    FrameAnalysis &analysis = *owned;
    QXmlStreamReader reader(frame);
    reader.setNamespaceProcessing(false);
    QVector<int> open;
    bool rootClosed = false;
    bool inStyle = false;
    bool lower = false;
    QVector<bool> insideDefs; // per open element
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = reader.qualifiedName().toString();
            const QString local = FrameAnalysis::localName(name);
            const bool inDefs = !insideDefs.isEmpty() && insideDefs.last();
            lower = lower || FrameLowering::needsLowering(local, reader.attributes(), inDefs);
            insideDefs.append(inDefs || local == QLatin1String("defs"));
            analysis.addElement(open.isEmpty() ? -1 : open.last(), name, streamAttributes(reader));
            open.append(analysis.elements().size() - 1);
            inStyle = FrameAnalysis::localName(name) == QLatin1String("style");
        } else if (token == QXmlStreamReader::EndElement) {
            inStyle = false;
            if (!insideDefs.isEmpty())
                insideDefs.removeLast();
            if (!open.isEmpty())
                open.removeLast();
            if (open.isEmpty()) {
                rootClosed = true;
                // Whatever follows the root is read only to see whether it is
                // well-formed; the renderer stops reading there too.
            }
        } else if (token == QXmlStreamReader::Characters && inStyle) {
            analysis.addStyleSheet(reader.text().toString());
        }
    }
    if (verdict) {
        verdict->until = analysis.verdictUntil();
        verdict->analysis.reset();
    }
    const bool trailing = reader.hasError() && rootClosed;
    if (reader.hasError() && !rootClosed)
        return frame; // not well-formed: the renderer rejects it as it is

    if (!analysis.analyse() && !trailing && !lower) {
        if (verdict)
            verdict->analysis = std::move(owned);
        return frame;
    }
    return rewrite(frame, time, lowering, parsed);
}
