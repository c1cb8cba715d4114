#include "rendering/framesanitizer.h"

#include "dom/domreader.h"
#include "dom/domwriter.h"
#include "dom/svgnames.h"
#include "dom/treewalker.h"
#include "platform/qtcompat.h"
#include "rendering/frameanalysis.h"
#include "rendering/framelowering.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QVector>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>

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

// The attributes of \a element by name: a named node map's own order is a
// hash's, which differs between a parse and its copy (and between processes),
// and the analysis breaks a tie of transforms by order.
Attributes domAttributes(const QDomElement &element)
{
    Attributes attributes;
    const QDomNamedNodeMap all = element.attributes();
    attributes.reserve(all.size());
    for (int i = 0; i < all.size(); ++i) {
        const QDomAttr attribute = all.item(i).toAttr();
        attributes.append({attribute.name(), attribute.value()});
    }
    std::sort(attributes.begin(), attributes.end());
    return attributes;
}

// What a streaming pass decides of a frame, read from its parse.
enum class Decision {
    Keep, //!< nothing to mend, if the text is well-formed XML to a streaming reader
    Mend, //!< something to mend
    Undecided, //!< the parse may read otherwise than the streaming pass
};

// Character data as QXmlStreamReader reports it: line ends normalised.
QString streamedText(const QString &text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return normalised;
}

// An attribute value as QXmlStreamReader reports it: line ends normalised,
// then tabs and line breaks read as spaces (XML attribute-value
// normalisation, which Qt's DOM parser leaves undone).
QString streamedValue(const QString &value)
{
    QString normalised = streamedText(value);
    for (QChar &c : normalised) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    return normalised;
}

// The attributes that the streaming pass hands to the analysis for \a element,
// as it reads them. False where their order could change the analysis: of a
// transform attribute and a style that sets transforms, the one written later
// wins a tie, and a parse does not keep the written order.
bool parsedAttributes(const QDomElement &element, const QString &local, Attributes &attributes)
{
    const QString &transform = SvgNames::TransformAttribute;
    const QString &style = SvgNames::StyleAttribute;
    if (element.hasAttribute(transform) && element.attribute(style).contains(QLatin1String("transform")))
        return false;
    if (FrameAnalysis::readsEveryAttribute(QtCompat::ref(local))) {
        const QDomNamedNodeMap all = element.attributes();
        attributes.reserve(all.size());
        for (int i = 0; i < all.size(); ++i) {
            const QDomAttr attribute = all.item(i).toAttr();
            attributes.append({attribute.name(), streamedValue(attribute.value())});
        }
        return true;
    }
    for (const QString &name : {SvgNames::IdAttribute, QStringLiteral("xml:id"), transform, style}) {
        if (element.hasAttribute(name))
            attributes.append({name, streamedValue(element.attribute(name))});
    }
    return true;
}

// The streaming pass of sanitize() over the elements of \a parsed, a parse of
// UTF-8 text without references other than onlyPlainReferences() allows
// (a parse expands declared entities where the stream reports them) and
// without attribute declarations (whose default values the stream adds). In
// such text both read the same elements, names and values wherever the
// stream meets no error.
Decision decideFromParse(const QDomDocument &parsed, int time)
{
    QVector<int> parents;
    const QVector<QDomElement> elements = TreeWalker::elements(parsed.documentElement(), &parents);
    FrameAnalysis analysis(time);
    bool lower = false;
    QVector<bool> insideDefs(elements.size(), false); // the element or an ancestor is a defs
    for (int i = 0; i < elements.size(); ++i) {
        const QDomElement &element = elements.at(i);
        const int parent = parents.at(i);
        const QString name = element.tagName();
        const QString local = SvgNames::localName(name);
        const bool inDefs = parent >= 0 && insideDefs.at(parent);
        lower = lower || FrameLowering::needsLowering(local, element, inDefs);
        insideDefs[i] = inDefs || local == QLatin1String("defs");
        Attributes attributes;
        if (!parsedAttributes(element, local, attributes))
            return Decision::Undecided;
        analysis.addElement(parent, name, attributes);
        if (local == QLatin1String("style")) {
            // The stream reads a style element's character data up to its
            // first child element, each text or CDATA section on its own.
            for (QDomNode child = element.firstChild(); !child.isNull() && !child.isElement();
                 child = child.nextSibling()) {
                if (child.isText() || child.isCDATASection())
                    analysis.addStyleSheet(streamedText(child.nodeValue()));
            }
        }
    }
    return analysis.analyse() || lower ? Decision::Mend : Decision::Keep;
}

// Whether a streaming reader reads \a frame as UTF-8, where its bytes show
// every '&' and '<' as they are: no NUL bytes (UTF-16 and UTF-32 have them
// in every ASCII character), and no XML declaration of another encoding.
bool readsAsUtf8(const QByteArray &frame)
{
    // memchr: QByteArray's own search goes byte by byte.
    if (std::memchr(frame.constData(), '\0', size_t(frame.size())))
        return false;
    const int start = frame.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (frame.mid(start, 5) != "<?xml")
        return true; // a declaration anywhere else is an error to the reader
    const int end = frame.indexOf("?>", start);
    if (end < 0)
        return false;
    static const QRegularExpression encoding(QStringLiteral("encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const QRegularExpressionMatch match = encoding.match(QString::fromLatin1(frame.mid(start, end - start)));
    return !match.hasMatch() || match.captured(1).compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0;
}

// Whether every '&' of \a frame begins a reference that a parse and the
// streaming pass both read as the same character: a predefined entity, or a
// character reference to anything but a tab, line feed or carriage return
// (which the pass keeps in attribute values, where the parse's values read
// literal ones, normalised, as spaces).
bool onlyPlainReferences(const QByteArray &frame)
{
    static const QByteArray Predefined[] = {"&lt;", "&gt;", "&amp;", "&apos;", "&quot;"};
    const int size = frame.size();
    const char *const begin = frame.constData();
    const auto next = [&](int from) {
        const void *found = std::memchr(begin + from, '&', size_t(size - from));
        return found ? int(static_cast<const char *>(found) - begin) : -1;
    };
    for (int at = next(0); at >= 0; at = at + 1 < size ? next(at + 1) : -1) {
        const char *rest = frame.constData() + at;
        const int left = size - at;
        if (std::any_of(std::begin(Predefined), std::end(Predefined), [&](const QByteArray &entity) {
                return left >= entity.size() && std::equal(entity.begin(), entity.end(), rest);
            }))
            continue;
        if (left < 3 || rest[1] != '#')
            return false;
        const bool hex = rest[2] == 'x';
        int i = hex ? 3 : 2;
        qint64 code = 0;
        int digits = 0;
        for (; i < left && digits <= 8; ++i, ++digits) {
            const char c = rest[i];
            const int digit = c >= '0' && c <= '9'                 ? c - '0'
                : hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10
                                                                  : -1;
            if (digit < 0)
                break;
            code = code * (hex ? 16 : 10) + digit;
        }
        if (digits == 0 || digits > 8 || i >= left || rest[i] != ';' || code == 0x9 || code == 0xA || code == 0xD)
            return false;
    }
    return true;
}

// Whether a streaming reader meets an error in \a frame before the root
// element ends (sanitize() then returns the frame as it is).
bool breaksBeforeRootEnds(const QByteArray &frame)
{
    QXmlStreamReader reader(frame);
    reader.setNamespaceProcessing(false);
    int open = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement)
            ++open;
        else if (token == QXmlStreamReader::EndElement && --open == 0)
            return false;
    }
    return reader.hasError();
}

QByteArray rewrite(const QByteArray &frame, int time, FrameLowering::Summary *lowering, const QDomDocument *parsed)
{
    // A deep copy of the caller's parse is the tree that parsing the frame
    // again would build, at about half the cost.
    QDomDocument dom;
    if (parsed)
        dom = parsed->cloneNode(true).toDocument();
    else
        DomReader::read(dom, frame);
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
        if (SvgNames::localName(element.tagName()) == QLatin1String("style"))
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

QByteArray FrameSanitizer::sanitizeFromParse(const QByteArray &frame, int time, const QDomDocument &parsed,
                                             bool &provisional, bool ofSubset)
{
    provisional = false;
    if (readsAsUtf8(frame) && onlyPlainReferences(frame) && !frame.contains("<!ATTLIST")) {
        switch (decideFromParse(parsed, time)) {
        case Decision::Keep:
            provisional = true;
            return frame;
        case Decision::Mend:
            // Text of the reader's subset is well-formed: no stream pass is needed to know.
            if (!ofSubset && !DomReader::isSubset(frame) && breaksBeforeRootEnds(frame))
                return QByteArray(); // not well-formed: rejected, and nothing of it is read
            return rewrite(frame, time, nullptr, &parsed);
        case Decision::Undecided:
            break;
        }
    }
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
            const QString local = SvgNames::localName(name);
            const bool inDefs = !insideDefs.isEmpty() && insideDefs.last();
            lower = lower || FrameLowering::needsLowering(local, reader.attributes(), inDefs);
            insideDefs.append(inDefs || local == QLatin1String("defs"));
            analysis.addElement(open.isEmpty() ? -1 : open.last(), name, streamAttributes(reader));
            open.append(analysis.elements().size() - 1);
            inStyle = SvgNames::localName(name) == QLatin1String("style");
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
        return QByteArray(); // not well-formed: rejected, and nothing of it is read

    if (!analysis.analyse() && !trailing && !lower) {
        if (verdict)
            verdict->analysis = std::move(owned);
        return frame;
    }
    return rewrite(frame, time, lowering, parsed);
}
