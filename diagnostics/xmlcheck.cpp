#include "diagnostics/xmlcheck.h"

#include <QDomDocument>
#include <QDomNamedNodeMap>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>

namespace {

const QString XmlnsPrefix = QStringLiteral("xmlns:");

void findUndeclared(const QDomNode &parent, const QStringList &declared, QSet<QString> &found,
                    QVector<XmlCheck::UndeclaredPrefix> &prefixes)
{
    for (QDomNode child = parent.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement())
            continue;
        const QDomElement element = child.toElement();
        const QDomNamedNodeMap attributes = element.attributes();
        QStringList inScope = declared;
        for (int i = 0; i < attributes.size(); ++i) {
            const QString name = attributes.item(i).nodeName();
            if (name.startsWith(XmlnsPrefix))
                inScope.append(name.mid(XmlnsPrefix.size()));
        }
        const auto check = [&](const QString &name) {
            const int colon = name.indexOf(QLatin1Char(':'));
            if (colon <= 0)
                return;
            const QString prefix = name.left(colon);
            // xml is bound by XML itself, xmlns names the declarations.
            if (prefix == QLatin1String("xml") || prefix == QLatin1String("xmlns") || inScope.contains(prefix)
                || found.contains(prefix))
                return;
            found.insert(prefix);
            prefixes.append({element, name, prefix});
        };
        check(element.tagName());
        // The DOM keeps attributes in no particular order: by name, so that
        // every Qt reports the same.
        QStringList names;
        for (int i = 0; i < attributes.size(); ++i)
            names.append(attributes.item(i).nodeName());
        names.sort();
        for (const QString &name : qAsConst(names))
            check(name);
        findUndeclared(element, inScope, found, prefixes);
    }
}

} // namespace

QString XmlCheck::Error::detail() const
{
    if (line == 0)
        return message;
    return QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(message);
}

XmlCheck::Error XmlCheck::firstError(const QString &text)
{
    QXmlStreamReader reader(text);
    // Qt's renderer reads without namespaces, and so does the DOM the
    // library builds: a prefix nobody declared is part of a name.
    reader.setNamespaceProcessing(false);
    bool sawElement = false;
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            sawElement = true;
            ++depth;
        } else if (token == QXmlStreamReader::EndElement && --depth == 0) {
            // Every reader of the text stops at the end of the root element.
            break;
        }
    }
    Error error;
    if (reader.hasError()) {
        error.line = static_cast<int>(reader.lineNumber());
        error.column = static_cast<int>(reader.columnNumber());
        error.message = reader.errorString();
    } else if (!sawElement) {
        error.message = QStringLiteral("no element found");
    }
    return error;
}

QVector<XmlCheck::UndeclaredPrefix> XmlCheck::undeclaredPrefixes(const QDomDocument &document)
{
    QVector<UndeclaredPrefix> prefixes;
    QSet<QString> found;
    findUndeclared(document, QStringList(), found, prefixes);
    return prefixes;
}
