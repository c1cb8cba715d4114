/*
 * Takes an opacity that changes the picture off a frame's root element and puts it on a new group
 * around all of the root's content. A search through the bytes of the start tag comes first, and
 * only a frame that passes it is parsed into a DOM, where root attributes and style declarations
 * are sorted into those that move and those that stay. An empty result means that nothing was
 * moved. The reason given for an effect that is not drawn rests on the same test for neutral
 * values as the move does.
 */
#include "rendering/rooteffects.h"

#include "dom/svgnames.h"
#include "platform/qtcompat.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>

#include <algorithm>
#include <iterator>

namespace {

const char *const Moved[] = {"opacity"};

// The start tag of the root element of \a frame (after any prolog).
QByteArray rootTag(const QByteArray &frame)
{
    int at = frame.indexOf("<svg");
    // A root written with a prefix, such as s:svg, does not match the first search.
    if (at < 0)
        at = frame.indexOf(":svg");
    if (at < 0)
        return QByteArray();
    const int end = frame.indexOf('>', at);
    return end < 0 ? QByteArray() : frame.mid(at, end - at);
}

// Whether \a value of \a name changes nothing of the picture.
bool isNeutral(const QString &name, const QString &value)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return true;
    if (name == QLatin1String("opacity")) {
        bool ok = false;
        const double opacity = v.endsWith(QLatin1Char('%')) ? v.chopped(1).toDouble(&ok) / 100 : v.toDouble(&ok);
        // An opacity that cannot be read is neutral too. For example 50% gives 0.5 and has an
        // effect, while 100% gives 1 and has none.
        return !ok || opacity >= 1;
    }
    return v == QLatin1String("none");
}

} // namespace

bool RootEffects::mayMove(const QByteArray &frame)
{
    const QByteArray tag = rootTag(frame);
    for (const char *name : Moved) {
        // The property itself, not fill-opacity or a mask's id: a name that
        // starts an attribute or a declaration, followed by = or :.
        const int length = int(qstrlen(name));
        for (int at = tag.indexOf(name); at >= 0; at = tag.indexOf(name, at + 1)) {
            // The character before the name rules out fill-opacity, where it is a hyphen. A quote
            // is accepted because a style value may begin with the declaration. A match only makes
            // the frame worth parsing: an opacity of 1 passes here and moved() then finds it
            // neutral.
            const char before = at > 0 ? tag.at(at - 1) : ' ';
            int after = at + length;
            while (after < tag.size() && (tag.at(after) == ' ' || tag.at(after) == '\t'))
                ++after;
            if ((before == ' ' || before == '\t' || before == '\n' || before == '\r' || before == ';'
                 || before == '"' || before == '\'')
                && after < tag.size() && (tag.at(after) == '=' || tag.at(after) == ':'))
                return true;
        }
    }
    return false;
}

QByteArray RootEffects::moved(const QByteArray &frame)
{
    if (!mayMove(frame))
        return QByteArray();
    QDomDocument dom;
    if (!QtCompat::setContent(dom, frame, false))
        return QByteArray();
    QDomElement root = dom.documentElement();
    // Attributes and style declarations, as the compositors read them.
    QStringList attributes;
    QStringList declarations;
    QStringList kept;
    for (const QString &declaration : root.attribute(SvgNames::StyleAttribute).split(QLatin1Char(';'))) {
        const int colon = declaration.indexOf(QLatin1Char(':'));
        const QString name = colon > 0 ? declaration.left(colon).trimmed() : QString();
        const bool moves = std::any_of(std::begin(Moved), std::end(Moved),
                                       [&name](const char *m) { return name == QLatin1String(m); });
        if (moves && !isNeutral(name, declaration.mid(colon + 1)))
            declarations.append(declaration.trimmed());
        else if (!moves && !declaration.trimmed().isEmpty())
            kept.append(declaration);
    }
    for (const char *name : Moved) {
        const QString n = QString::fromLatin1(name);
        if (root.hasAttribute(n) && !isNeutral(n, root.attribute(n)))
            attributes.append(n);
    }
    // The DOM has only been read up to here, so giving up costs nothing but the parse.
    if (attributes.isEmpty() && declarations.isEmpty())
        return QByteArray();
    QDomElement group = dom.createElement(SvgNames::GroupTag);
    // When the root has both an attribute and a declaration, both go to the group, so the
    // declaration still overrides the attribute there.
    for (const QString &name : qAsConst(attributes)) {
        group.setAttribute(name, root.attribute(name));
        root.removeAttribute(name);
    }
    if (!declarations.isEmpty()) {
        group.setAttribute(SvgNames::StyleAttribute, declarations.join(QLatin1Char(';')));
        if (kept.isEmpty())
            root.removeAttribute(SvgNames::StyleAttribute);
        else
            root.setAttribute(SvgNames::StyleAttribute, kept.join(QLatin1Char(';')));
    }
    for (const char *name : Moved)
        root.removeAttribute(QString::fromLatin1(name)); // a neutral value left behind
    // appendChild() takes the node out of the root, which is what ends this loop. The group joins
    // the root only afterwards, so it never meets itself as a child to move.
    while (!root.firstChild().isNull())
        group.appendChild(root.firstChild());
    root.appendChild(group);
    // An indent of -1 adds no white space, which could otherwise show up inside text.
    return dom.toByteArray(-1);
}

QString RootEffects::unsupportedReason(const QDomElement &element, const QString &name)
{
    if (element != element.ownerDocument().documentElement())
        return QString();
    QString value = element.attribute(name);
    // A style declaration overrides the attribute, and of several declarations the last one
    // counts.
    for (const QString &declaration : element.attribute(SvgNames::StyleAttribute).split(QLatin1Char(';'))) {
        const int colon = declaration.indexOf(QLatin1Char(':'));
        if (colon > 0 && declaration.left(colon).trimmed() == name)
            value = declaration.mid(colon + 1);
    }
    if (isNeutral(name, value))
        return QString();
    return QStringLiteral("a %1 on the root svg element is not drawn (a browser applies it in the pixels of the "
                          "page that shows the document)")
        .arg(name);
}
