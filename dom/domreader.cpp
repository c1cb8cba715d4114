#include "dom/domreader.h"

#include "platform/qtcompat.h"

#include <QDomElement>
#include <QHash>
#include <QString>
#include <QStringView>
#include <QStringList>
#include <QVector>

namespace {

bool isSpace(ushort c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

bool isNameStart(ushort c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameCharacter(ushort c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

// Characters the subset reads in a text: none that XML forbids, no carriage
// return (the parsers normalise line ends differently) and no replacement
// character (which stands for bytes that are no UTF-8).
bool plainCharacters(const QString &text)
{
    // One comparison a character: below 0x20 or from 0xFFFD up wraps past the bound.
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (ushort(u - 0x20) >= 0xFFFD - 0x20 && u != '\t' && u != '\n')
            return false;
    }
    return true;
}

/*
    A strict reader of the subset: every construct it is not sure to read as
    setContent() does makes it give up (fail()), and the caller parses with
    Qt instead. Elements are kept on a stack, so depth costs no recursion.
*/
class SubsetParser
{
public:
    //! \a build false: the text is only checked, and no node is made
    //! (a null document makes none).
    SubsetParser(const QString &text, bool build)
        : m_at(text.constData())
        , m_end(text.constData() + text.size())
        , m_build(build)
    {
    }

    bool parse(QDomDocument &document, DomWriter::AttributeOrder *order)
    {
        m_document = &document;
        m_order = order;
        if (!declaration())
            return false;
        if (!misc())
            return false;
        if (m_at >= m_end || *m_at != QLatin1Char('<'))
            return false;
        if (!content())
            return false;
        return misc() && m_at == m_end;
    }

private:
    struct Open
    {
        QDomElement element;
        QString name;
        int entry;
    };

    bool startsWith(const char *literal) const
    {
        const QChar *at = m_at;
        for (; *literal; ++literal, ++at) {
            if (at >= m_end || at->unicode() != ushort(*literal))
                return false;
        }
        return true;
    }

    void skipSpace()
    {
        while (m_at < m_end && isSpace(m_at->unicode()))
            ++m_at;
    }

    // An ASCII name with at most one colon, neither first nor last.
    bool name(QString &out)
    {
        const QChar *start = m_at;
        if (m_at >= m_end || !isNameStart(m_at->unicode()))
            return false;
        int colons = 0;
        while (m_at < m_end && isNameCharacter(m_at->unicode())) {
            if (*m_at == QLatin1Char(':'))
                ++colons;
            ++m_at;
        }
        if (m_at < m_end && m_at->unicode() >= 0x80)
            return false;
        if (colons > 1 || (colons == 1 && m_at[-1] == QLatin1Char(':')))
            return false;
        // Tag and attribute names repeat: the tree shares one copy of each.
        const QStringView read(start, m_at - start);
        const auto known = m_names.constFind(read);
        if (known != m_names.cend()) {
            out = known.value();
        } else {
            out = read.toString();
            m_names.insert(QStringView(out), out);
        }
        return true;
    }

    // Reads a reference after its '&' into \a out.
    bool reference(QString &out)
    {
        static const struct
        {
            const char *name;
            char value;
        } Predefined[] = {{"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"apos;", '\''}, {"quot;", '"'}};
        for (const auto &entity : Predefined) {
            if (startsWith(entity.name)) {
                m_at += qstrlen(entity.name);
                out += QLatin1Char(entity.value);
                return true;
            }
        }
        if (m_at >= m_end || *m_at != QLatin1Char('#'))
            return false;
        ++m_at;
        const bool hex = m_at < m_end && *m_at == QLatin1Char('x');
        if (hex)
            ++m_at;
        uint code = 0;
        int digits = 0;
        for (; m_at < m_end && *m_at != QLatin1Char(';'); ++m_at, ++digits) {
            const ushort c = m_at->unicode();
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f')
                digit = (c | 0x20) - 'a' + 10;
            if (digit < 0 || digits >= 7)
                return false;
            code = code * (hex ? 16 : 10) + uint(digit);
        }
        if (m_at >= m_end || digits == 0)
            return false;
        ++m_at;
        // White space read through a reference is where the parsers differ
        // (normalisation, white-space-only text), and Qt 5 cuts a character
        // beyond the basic plane to 16 bits.
        if (code <= 0x20 || (code >= 0xD800 && code < 0xE000) || code >= 0xFFFD)
            return false;
        out += QChar(ushort(code));
        return true;
    }

    // One name = "value" pair, with the white space around its '='.
    bool attribute(QString &key, QString &text)
    {
        if (!name(key))
            return false;
        skipSpace();
        if (m_at >= m_end || *m_at != QLatin1Char('='))
            return false;
        ++m_at;
        skipSpace();
        return value(text);
    }

    // A quoted attribute value, read as this Qt's DOM parser reads it.
    bool value(QString &out)
    {
        if (m_at >= m_end || (*m_at != QLatin1Char('"') && *m_at != QLatin1Char('\'')))
            return false;
        const QChar quote = *m_at++;
        const QChar *start = m_at;
        bool plain = true;
        while (m_at < m_end && *m_at != quote) {
            const ushort c = m_at->unicode();
            if (c == '<')
                return false;
            if (c == '&')
                plain = false;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
            if (c == '\t' || c == '\n')
                plain = false;
#endif
            ++m_at;
        }
        if (m_at >= m_end)
            return false;
        const QChar *stop = m_at++;
        if (plain) {
            if (m_build || m_declaring)
                out = QString(start, int(stop - start));
            return true;
        }
        out.clear();
        out.reserve(int(stop - start));
        const QChar *resume = m_at;
        m_at = start;
        while (m_at < stop) {
            const QChar c = *m_at;
            if (c == QLatin1Char('&')) {
                ++m_at;
                if (!reference(out) || m_at > stop)
                    return false;
                continue;
            }
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
            // Attribute-value normalisation, which Qt 6's stream-based parser
            // applies and Qt 5's does not.
            if (c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
                out += QLatin1Char(' ');
                ++m_at;
                continue;
            }
#endif
            out += c;
            ++m_at;
        }
        m_at = resume;
        return true;
    }

    bool declaration()
    {
        if (!startsWith("<?xml"))
            return true;
        m_at += 5;
        if (m_at >= m_end || !isSpace(m_at->unicode()))
            return false;
        m_declaring = true; // its values are read even where nothing is built
        QString data;
        bool first = true;
        while (true) {
            skipSpace();
            if (startsWith("?>")) {
                m_at += 2;
                break;
            }
            QString key;
            QString text;
            if (!attribute(key, text) || text.contains(QLatin1Char('&')))
                return false;
            if (first) {
                if (key != QLatin1String("version") || text != QLatin1String("1.0"))
                    return false;
                data = QLatin1String("version='1.0'");
                first = false;
            } else if (key == QLatin1String("encoding") && !data.contains(QLatin1String("encoding"))
                       && text.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0) {
                data += QLatin1String(" encoding='") + text + QLatin1Char('\'');
            } else {
                return false;
            }
        }
        if (first)
            return false;
        m_declaring = false;
        if (m_build)
            m_document->appendChild(m_document->createProcessingInstruction(QStringLiteral("xml"), data));
        return true;
    }

    // White space, comments and processing instructions outside the root.
    bool misc()
    {
        while (true) {
            skipSpace();
            if (m_at >= m_end)
                return true;
            if (startsWith("<!--")) {
                if (!comment(*m_document))
                    return false;
            } else if (startsWith("<?")) {
                if (!instruction(*m_document))
                    return false;
            } else {
                return true;
            }
        }
    }

    bool comment(QDomNode &parent)
    {
        m_at += 4;
        const QChar *start = m_at;
        while (true) {
            if (m_end - m_at < 3)
                return false;
            if (m_at[0] == QLatin1Char('-') && m_at[1] == QLatin1Char('-'))
                break;
            ++m_at;
        }
        if (m_at[2] != QLatin1Char('>') || m_at == start)
            return false;
        if (m_build)
            parent.appendChild(m_document->createComment(QString(start, int(m_at - start))));
        m_at += 3;
        return true;
    }

    bool instruction(QDomNode &parent)
    {
        m_at += 2;
        QString target;
        if (!name(target) || target.startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
            return false;
        if (m_at < m_end && !isSpace(m_at->unicode()) && !startsWith("?>"))
            return false;
        skipSpace();
        const QChar *start = m_at;
        while (!startsWith("?>")) {
            if (m_at >= m_end)
                return false;
            ++m_at;
        }
        // Trailing white space is where the parsers might differ, and so is
        // empty data (Qt 6 leaves it null).
        if (m_at == start || isSpace(m_at[-1].unicode()))
            return false;
        if (m_build)
            parent.appendChild(m_document->createProcessingInstruction(target, QString(start, int(m_at - start))));
        m_at += 2;
        return true;
    }

    // Character data up to the next markup, references replaced.
    bool text(QDomNode &parent)
    {
        QString data;
        bool blank = true;
        const QChar *start = m_at;
        while (m_at < m_end && *m_at != QLatin1Char('<')) {
            const QChar c = *m_at;
            if (c == QLatin1Char('&')) {
                data.append(start, int(m_at - start));
                ++m_at;
                if (!reference(data))
                    return false;
                blank = false;
                start = m_at;
                continue;
            }
            if (c == QLatin1Char('>') && m_at - start >= 2 && m_at[-1] == QLatin1Char(']')
                && m_at[-2] == QLatin1Char(']'))
                return false;
            if (!isSpace(c.unicode()))
                blank = false;
            ++m_at;
        }
        if (m_at >= m_end)
            return false;
        if (blank || !m_build)
            return true;
        data.append(start, int(m_at - start));
        parent.appendChild(m_document->createTextNode(data));
        return true;
    }

    bool cdata(QDomNode &parent)
    {
        m_at += 9;
        const QChar *start = m_at;
        bool blank = true;
        while (!startsWith("]]>")) {
            if (m_at >= m_end)
                return false;
            if (!isSpace(m_at->unicode()))
                blank = false;
            ++m_at;
        }
        if (blank)
            return false;
        if (m_build)
            parent.appendChild(m_document->createCDATASection(QString(start, int(m_at - start))));
        m_at += 3;
        return true;
    }

    // A start tag after its '<'; \a empty tells whether it closed itself.
    bool startTag(QDomNode &parent, int parentEntry, bool &empty)
    {
        Open open;
        if (!name(open.name))
            return false;
        if (m_build)
            open.element = m_document->createElement(open.name);
        QStringList names;
        QString key;
        QString text;
        while (true) {
            const QChar *before = m_at;
            skipSpace();
            if (m_at >= m_end)
                return false;
            if (*m_at == QLatin1Char('>')) {
                ++m_at;
                empty = false;
                break;
            }
            if (startsWith("/>")) {
                m_at += 2;
                empty = true;
                break;
            }
            if (m_at == before || !attribute(key, text) || names.contains(key))
                return false;
            // Set before the element joins the tree: Qt finds a new
            // attribute's document through the element's ancestors.
            if (m_build)
                open.element.setAttribute(key, text);
            names.append(key);
        }
        open.entry = m_order ? m_order->append(parentEntry, open.name, names) : 0;
        // An element joins its parent when it closes: Qt finds the document
        // of a node that gains a child through its ancestors too, and open
        // elements have none yet.
        if (!empty)
            m_open.append(std::move(open));
        else if (m_build)
            parent.appendChild(open.element);
        return true;
    }

    bool endTag()
    {
        m_at += 2;
        QString closed;
        if (!name(closed) || m_open.isEmpty() || closed != m_open.constLast().name)
            return false;
        skipSpace();
        if (m_at >= m_end || *m_at != QLatin1Char('>'))
            return false;
        ++m_at;
        const QDomElement element = m_open.takeLast().element;
        if (m_build) {
            if (m_open.isEmpty())
                m_document->appendChild(element);
            else
                m_open.last().element.appendChild(element);
        }
        return true;
    }

    // The root element and everything in it.
    bool content()
    {
        bool empty = false;
        ++m_at;
        if (!startTag(*m_document, 0, empty))
            return false;
        while (!m_open.isEmpty()) {
            QDomNode parent = m_open.constLast().element;
            if (m_at >= m_end)
                return false;
            if (*m_at != QLatin1Char('<')) {
                if (!text(parent))
                    return false;
                continue;
            }
            if (startsWith("</")) {
                if (!endTag())
                    return false;
            } else if (startsWith("<!--")) {
                if (!comment(parent))
                    return false;
            } else if (startsWith("<![CDATA[")) {
                if (!cdata(parent))
                    return false;
            } else if (startsWith("<?")) {
                if (!instruction(parent))
                    return false;
            } else if (startsWith("<!")) {
                return false;
            } else {
                ++m_at;
                if (!startTag(parent, m_open.constLast().entry, empty))
                    return false;
            }
        }
        return true;
    }

    const QChar *m_at;
    const QChar *m_end;
    bool m_build;
    bool m_declaring = false;
    QDomDocument *m_document = nullptr;
    DomWriter::AttributeOrder *m_order = nullptr;
    QVector<Open> m_open;
    //! Names read so far, each keyed by a view of its own characters.
    QHash<QStringView, QString> m_names;
};

} // namespace

bool DomReader::readSubset(QDomDocument &document, const QByteArray &text, DomWriter::AttributeOrder *order)
{
    if (text.startsWith("\xEF\xBB\xBF"))
        return false;
    const QString decoded = QString::fromUtf8(text);
    if (!plainCharacters(decoded))
        return false;
    // The document a parse starts from: an empty document type, as setContent() leaves it.
    QDomDocument built{QDomDocumentType()};
    DomWriter::AttributeOrder read;
    SubsetParser parser(decoded, true);
    if (!parser.parse(built, order ? &read : nullptr))
        return false;
    document = built;
    if (order)
        *order = std::move(read);
    return true;
}

bool DomReader::read(QDomDocument &document, const QByteArray &text, DomWriter::AttributeOrder *order,
                     bool *ordered)
{
    const bool fast = readSubset(document, text, order);
    if (ordered)
        *ordered = fast;
    if (fast)
        return true;
    // A new document, as on the fast path: copies of the old one keep their tree.
    QDomDocument parsed;
    const bool complete = QtCompat::setContent(parsed, text);
    document = parsed;
    return complete;
}

bool DomReader::isSubset(const QByteArray &text)
{
    if (text.startsWith("\xEF\xBB\xBF"))
        return false;
    const QString decoded = QString::fromUtf8(text);
    if (!plainCharacters(decoded))
        return false;
    QDomDocument none;
    return SubsetParser(decoded, false).parse(none, nullptr);
}
