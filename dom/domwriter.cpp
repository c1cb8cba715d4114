#include "dom/domwriter.h"

#include "dom/treewalker.h"

#include <QDomDocument>
#include <QDomDocumentType>
#include <QDomElement>
#include <QDomEntity>
#include <QDomNamedNodeMap>
#include <QDomNotation>
#include <QDomProcessingInstruction>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// Appends \a text escaped as QDom escapes it: '<', '&' and the '>' of "]]>"
// always, '"' in attribute values (and in text outside elements), tabs and
// line breaks in attribute values (so that they survive value
// normalisation), and a carriage return in text.
void appendEscaped(QString &out, const QString &text, bool quotes, bool attributeValue)
{
    const auto special = [quotes, attributeValue](QChar c) {
        return c == QLatin1Char('<') || c == QLatin1Char('&') || c == QLatin1Char('>') || c == QChar(0xD)
            || (quotes && c == QLatin1Char('"')) || (attributeValue && (c == QChar(0xA) || c == QChar(0x9)));
    };
    const QChar *data = text.constData();
    const int size = text.size();
    int i = 0;
    while (i < size && !special(data[i]))
        ++i;
    if (i == size) {
        out += text;
        return;
    }
    out.append(data, i);
    for (; i < size; ++i) {
        const QChar c = data[i];
        if (c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (quotes && c == QLatin1Char('"'))
            out += QLatin1String("&quot;");
        else if (c == QLatin1Char('&'))
            out += QLatin1String("&amp;");
        else if (c == QLatin1Char('>') && i >= 2 && data[i - 1] == QLatin1Char(']') && data[i - 2] == QLatin1Char(']'))
            out += QLatin1String("&gt;");
        else if (attributeValue && (c == QChar(0xA) || c == QChar(0xD) || c == QChar(0x9)))
            out += QLatin1String("&#x") + QString::number(c.unicode(), 16) + QLatin1Char(';');
        else if (!attributeValue && c == QChar(0xD))
            out += QLatin1String("&#xd;");
        else
            out += c;
    }
}

QString quoted(const QString &text)
{
    const QChar quote = text.contains(QLatin1Char('\'')) ? QLatin1Char('"') : QLatin1Char('\'');
    return quote + text + quote;
}

// An entity's replacement text inside its declaration.
QString escapedEntityValue(const QString &value)
{
    QString result;
    result.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('%'))
            result += QLatin1String("&#37;");
        else if (c == QLatin1Char('"'))
            result += QLatin1String("&#34;");
        else if (c == QLatin1Char('&') && i + 1 < value.size() && value.at(i + 1) == QLatin1Char('#'))
            result += QLatin1String("&#38;");
        else
            result += c;
    }
    return result;
}

bool isXmlDeclaration(const QDomNode &node)
{
    return node.isProcessingInstruction() && node.nodeName() == QLatin1String("xml");
}

// The names of a named node map, sorted: the map's own order is a hash's.
QStringList sortedNames(const QDomNamedNodeMap &map)
{
    QStringList names;
    names.reserve(map.size());
    for (int i = 0; i < map.size(); ++i)
        names.append(map.item(i).nodeName());
    std::sort(names.begin(), names.end());
    return names;
}

// The text of one document, written node by node.
class Writer
{
public:
    Writer(int indent, const DomWriter::AttributeOrder &order, DomWriter::AttributeOrder *written)
        : m_indent(indent)
        , m_order(order)
        , m_written(written)
    {
    }

    QString text;

    void newLine()
    {
        if (m_indent != -1)
            text += QLatin1Char('\n');
    }

    void indentation(int depth)
    {
        if (m_indent > 0)
            text.append(QString(depth * m_indent, QLatin1Char(' ')));
    }

    void doctype(const QDomDocumentType &type)
    {
        if (type.isNull() || type.name().isEmpty())
            return;
        text += QLatin1String("<!DOCTYPE ") + type.name();
        if (!type.publicId().isNull()) {
            text += QLatin1String(" PUBLIC ") + quoted(type.publicId());
            if (!type.systemId().isNull())
                text += QLatin1Char(' ') + quoted(type.systemId());
        } else if (!type.systemId().isNull()) {
            text += QLatin1String(" SYSTEM ") + quoted(type.systemId());
        }
        const QDomNamedNodeMap entities = type.entities();
        const QDomNamedNodeMap notations = type.notations();
        if (entities.size() > 0 || notations.size() > 0) {
            text += QLatin1String(" [\n");
            for (const QString &name : sortedNames(notations))
                notation(notations.namedItem(name).toNotation());
            for (const QString &name : sortedNames(entities))
                entity(entities.namedItem(name).toEntity());
            text += QLatin1Char(']');
        }
        text += QLatin1String(">\n");
    }

    // A node other than an element, at \a depth.
    void leaf(const QDomNode &node, int depth)
    {
        switch (node.nodeType()) {
        case QDomNode::TextNode:
            appendEscaped(text, node.nodeValue(), !node.parentNode().isElement(), false);
            break;
        case QDomNode::CDATASectionNode:
            text += QLatin1String("<![CDATA[") + node.nodeValue() + QLatin1String("]]>");
            break;
        case QDomNode::CommentNode: {
            if (!node.previousSibling().isText())
                indentation(depth);
            const QString value = node.nodeValue();
            text += QLatin1String("<!--") + value;
            if (value.endsWith(QLatin1Char('-')))
                text += QLatin1Char(' '); // a comment must not end with "--->"
            text += QLatin1String("-->");
            if (!node.nextSibling().isText())
                text += QLatin1Char('\n');
            break;
        }
        case QDomNode::ProcessingInstructionNode: {
            const QDomProcessingInstruction instruction = node.toProcessingInstruction();
            const QString data = isXmlDeclaration(node) ? DomWriter::declaredAsUtf8(instruction.data())
                                                                   : instruction.data();
            text += QLatin1String("<?") + instruction.target() + QLatin1Char(' ') + data + QLatin1String("?>\n");
            break;
        }
        case QDomNode::EntityReferenceNode:
            text += QLatin1Char('&') + node.nodeName() + QLatin1Char(';');
            break;
        default:
            break;
        }
    }

    // The start tag of \a element at \a depth, matched with entry \a order
    // of the order tree (or -1); its entry in the written order is returned.
    int startTag(const QDomElement &element, int depth, int order, int writtenParent)
    {
        if (!element.previousSibling().isText())
            indentation(depth);
        const QString name = element.tagName();
        text += QLatin1Char('<');
        text += name;

        const QDomNamedNodeMap attributes = element.attributes();
        QStringList names;
        if (order >= 0) {
            for (const QString &attribute : m_order.attributes(order)) {
                if (element.hasAttribute(attribute))
                    names.append(attribute);
            }
        }
        if (names.size() < attributes.size()) {
            const QSet<QString> known(names.cbegin(), names.cend());
            QStringList added;
            for (int i = 0; i < attributes.size(); ++i) {
                const QString attribute = attributes.item(i).nodeName();
                if (!known.contains(attribute))
                    added.append(attribute);
            }
            std::sort(added.begin(), added.end());
            names += added;
        }
        for (const QString &attribute : qAsConst(names)) {
            text += QLatin1Char(' ');
            text += attribute;
            text += QLatin1String("=\"");
            appendEscaped(text, element.attribute(attribute), true, true);
            text += QLatin1Char('"');
        }

        if (element.hasChildNodes()) {
            text += QLatin1Char('>');
            if (!element.firstChild().isText())
                newLine();
        } else {
            text += QLatin1String("/>");
            if (!element.nextSibling().isText())
                newLine();
        }

        return m_written ? m_written->append(writtenParent, name, names) : -1;
    }

    void endTag(const QDomElement &element, int depth)
    {
        if (!element.lastChild().isText())
            indentation(depth);
        text += QLatin1String("</");
        text += element.tagName();
        text += QLatin1Char('>');
        if (!element.nextSibling().isText())
            newLine();
    }

private:
    void notation(const QDomNotation &notation)
    {
        text += QLatin1String("<!NOTATION ") + notation.nodeName() + QLatin1Char(' ');
        if (!notation.publicId().isNull()) {
            text += QLatin1String("PUBLIC ") + quoted(notation.publicId());
            if (!notation.systemId().isNull())
                text += QLatin1Char(' ') + quoted(notation.systemId());
        } else {
            text += QLatin1String("SYSTEM ") + quoted(notation.systemId());
        }
        text += QLatin1String(">\n");
    }

    void entity(const QDomEntity &entity)
    {
        QString name = entity.nodeName();
        if (name.startsWith(QLatin1Char('%')))
            name = QLatin1String("% ") + name.mid(1);
        text += QLatin1String("<!ENTITY ") + name + QLatin1Char(' ');
        if (entity.systemId().isNull() && entity.publicId().isNull()) {
            text += QLatin1Char('"') + escapedEntityValue(entity.nodeValue()) + QLatin1String("\">\n");
            return;
        }
        if (entity.publicId().isNull())
            text += QLatin1String("SYSTEM ") + quoted(entity.systemId());
        else
            text += QLatin1String("PUBLIC ") + quoted(entity.publicId()) + QLatin1Char(' ') + quoted(entity.systemId());
        if (!entity.notationName().isNull())
            text += QLatin1String(" NDATA ") + entity.notationName();
        text += QLatin1String(">\n");
    }

    int m_indent;
    const DomWriter::AttributeOrder &m_order;
    DomWriter::AttributeOrder *m_written;
};

} // namespace

DomWriter::AttributeOrder DomWriter::AttributeOrder::read(const QByteArray &text)
{
    QXmlStreamReader reader(text);
    return read(reader);
}

DomWriter::AttributeOrder DomWriter::AttributeOrder::read(const QString &text)
{
    QXmlStreamReader reader(text);
    return read(reader);
}

DomWriter::AttributeOrder DomWriter::AttributeOrder::read(QXmlStreamReader &reader)
{
    AttributeOrder order;
    reader.setNamespaceProcessing(false);
    QVector<int> open{0};
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QXmlStreamAttributes attributes = reader.attributes();
            QStringList names;
            names.reserve(attributes.size());
            for (const QXmlStreamAttribute &attribute : attributes)
                names.append(attribute.qualifiedName().toString());
            open.append(order.append(open.constLast(), reader.qualifiedName().toString(), names));
            break;
        }
        case QXmlStreamReader::EndElement:
            if (open.size() > 1)
                open.removeLast();
            break;
        default:
            break;
        }
    }
    return order;
}

int DomWriter::AttributeOrder::child(int parent, int index, const QString &tag) const
{
    if (parent < 0)
        return -1;
    const QVector<int> &children = m_elements.at(parent).children;
    if (index >= children.size())
        return -1;
    const int entry = children.at(index);
    return m_elements.at(entry).tag == tag ? entry : -1;
}

int DomWriter::AttributeOrder::append(int parent, const QString &tag, const QStringList &attributes)
{
    const int entry = m_elements.size();
    m_elements.append({tag, attributes, {}});
    m_elements[parent].children.append(entry);
    return entry;
}

void DomWriter::appendAttributeValue(QByteArray &out, const QString &value)
{
    // Animated values are mostly numbers: plain ASCII goes over byte by byte.
    const int start = out.size();
    for (const QChar c : value) {
        const ushort u = c.unicode();
        if (u >= 0x80 || u < 0x20 || u == '<' || u == '>' || u == '&' || u == '"') {
            out.truncate(start);
            QString escaped;
            appendEscaped(escaped, value, true, true);
            out += escaped.toUtf8();
            return;
        }
        out.append(char(u));
    }
}

QString DomWriter::toString(const QDomDocument &dom, int indent, const AttributeOrder &order,
                            AttributeOrder *written)
{
    if (written)
        *written = AttributeOrder();
    Writer writer(indent, order, written);

    // The open elements, outermost first, each with its entries in both order
    // trees and the number of its element children met so far. Documents may
    // nest thousands of levels deep: the walk does not recurse.
    struct Open
    {
        QDomElement element;
        int order;
        int written;
        int elementChildren;
    };
    QVector<Open> open{{QDomElement(), 0, 0, 0}};
    const auto closeTo = [&](int depth) {
        while (open.size() - 1 > depth) {
            const Open closed = open.takeLast();
            writer.endTag(closed.element, open.size() - 1);
        }
    };

    bool doctypeWritten = false;
    for (TreeWalker walk(dom); !walk.atEnd(); walk.next()) {
        if (walk.depth() == 0)
            continue; // the document node itself
        const int depth = walk.depth() - 1;
        closeTo(depth);
        const QDomNode &node = walk.node();
        if (depth == 0 && !doctypeWritten && !isXmlDeclaration(node)) {
            writer.doctype(dom.doctype());
            doctypeWritten = true;
        }
        if (!node.isElement()) {
            if (!node.isDocumentType())
                writer.leaf(node, depth);
            walk.skipChildren();
            continue;
        }
        const QDomElement element = node.toElement();
        Open &parent = open.last();
        const int entry = order.child(parent.order, parent.elementChildren++, element.tagName());
        const int writtenEntry = writer.startTag(element, depth, entry, parent.written);
        if (element.hasChildNodes())
            open.append({element, entry, writtenEntry, 0});
    }
    closeTo(0);
    return writer.text;
}

QString DomWriter::declaredAsUtf8(const QString &declaration)
{
    static const QRegularExpression encoding(QStringLiteral("\\bencoding\\s*=\\s*(\"([^\"]*)\"|'([^']*)')"));
    const QRegularExpressionMatch match = encoding.match(declaration);
    if (!match.hasMatch())
        return declaration;
    const int name = match.capturedLength(2) > 0 ? 2 : 3;
    if (match.captured(name).compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
        return declaration;
    QString result = declaration;
    result.replace(match.capturedStart(1) + 1, match.capturedLength(1) - 2, QStringLiteral("UTF-8"));
    return result;
}
