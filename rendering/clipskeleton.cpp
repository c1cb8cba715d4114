/*
 * Splits a frame's text by byte search, without parsing it, into its clip path elements and a
 * remainder that keeps their tags but not their content. A default-constructed result, with valid
 * still false, reports text that could not be split. The elements gathered are what readClipPaths
 * later parses, while layerText works apart from both, pruning a layer's DOM by what the frame's
 * text refers to.
 */
#include "rendering/clipskeleton.h"

#include "dom/svgnames.h"
#include "dom/treewalker.h"
#include "platform/qtcompat.h"
#include "rendering/layerdocuments.h"

#include <QDomDocument>
#include <QDomElement>


ClipSkeleton ClipSkeleton::of(const QByteArray &frame)
{
    static const QByteArray open("<clipPath");
    static const QByteArray close("</clipPath>");
    ClipSkeleton skeleton;
    // Start of the text not yet copied to rest.
    int from = 0;
    for (int start = frame.indexOf(open); start >= 0; start = frame.indexOf(open, from)) {
        const int tagEnd = frame.indexOf('>', start);
        if (tagEnd < 0)
            return ClipSkeleton();
        // Within bounds, since the '>' found lies at or after this position.
        const char after = frame.at(start + open.size());
        if (after != ' ' && after != '>' && after != '/' && after != '\n' && after != '\t')
            return ClipSkeleton(); // another element's name begins so
        // A self-closing clip path has no content to leave out, so it goes whole into both rest
        // and clipPaths.
        if (frame.at(tagEnd - 1) == '/') {
            skeleton.rest += frame.mid(from, tagEnd + 1 - from);
            skeleton.clipPaths.append(frame.mid(start, tagEnd + 1 - start));
            from = tagEnd + 1;
            continue;
        }
        const int end = frame.indexOf(close, tagEnd);
        const int nested = frame.indexOf(open, tagEnd);
        if (end < 0 || (nested >= 0 && nested < end))
            return ClipSkeleton();
        // Copies up to the opening tag's end; the closing tag follows with the next piece, because
        // from is set to its start.
        skeleton.rest += frame.mid(from, tagEnd + 1 - from);
        skeleton.clipPaths.append(frame.mid(start, end + close.size() - start));
        from = end;
    }
    // A clip path written with a prefix is not told apart. What only looks
    // like one (in a comment) is found out by the caller: the clip paths
    // read from the text must be those of the frame's elements.
    if (frame.contains(":clipPath"))
        return ClipSkeleton();
    skeleton.rest += frame.mid(from);
    skeleton.valid = true;
    return skeleton;
}

bool ClipSkeleton::readClipPaths(QVector<QDomDocument> *documents, QHash<QString, QDomElement> *byId,
                                 QStringList *ids) const
{
    for (const QByteArray &clipPath : clipPaths) {
        // Starts after the element's own attributes, so its own id does not count.
        const QByteArray content = clipPath.mid(clipPath.indexOf('>'));
        if (content.contains("id=") || content.contains("href"))
            return false;
        QDomDocument document;
        if (!QtCompat::setContent(document, clipPath, false))
            return false;
        const QDomElement element = document.documentElement();
        const QString id = element.attribute(SvgNames::IdAttribute);
        // A missing id reads as empty, so two clip paths without ids clash too. Entries already
        // added stay in the outputs on failure.
        if (byId->contains(id))
            return false;
        byId->insert(id, element);
        ids->append(id);
        documents->append(document);
    }
    return true;
}

QByteArray ClipSkeleton::layerText(QDomDocument &layer, const QByteArray &frame)
{
    QVector<QDomElement> unused;
    const QVector<QDomElement> elements = TreeWalker::elements(layer.documentElement());
    for (int i = 0; i < elements.size(); ++i) {
        const QDomElement &element = elements.at(i);
        if (SvgNames::localName(element.tagName()) != SvgNames::ClipPathTag)
            continue;
        bool inDefinitions = false;
        for (QDomElement up = element.parentNode().toElement(); !up.isNull() && !inDefinitions;
             up = up.parentNode().toElement())
            inDefinitions = SvgNames::localName(up.tagName()) == SvgNames::DefsTag;
        bool named = false;
        const QVector<QDomElement> inside = TreeWalker::elements(element);
        for (int k = 1; k < inside.size() && !named; ++k)
            named = inside.at(k).hasAttribute(SvgNames::IdAttribute)
                || SvgNames::localName(inside.at(k).tagName()) == SvgNames::StyleTag
                || SvgNames::localName(inside.at(k).tagName()).startsWith(QLatin1String("font"));
        const QByteArray id = element.attribute(SvgNames::IdAttribute).toUtf8();
        // Errs towards keeping: for id "c", "#c" also matches "#c2" or a colour "#cc0000", so the
        // counts differ and the clip path stays. An id never referred to gives 0 == 0 and counts
        // as unused.
        const bool clipsOnly = id.isEmpty()
            || frame.count(QByteArray("#") + id) == frame.count(QByteArray("clip-path=\"url(#") + id + QByteArray(")\""));
        if (inDefinitions && !named && clipsOnly)
            unused.append(element);
        // The list includes the element itself, hence the 1: at i = 5 with 3 entries, the loop
        // resumes at 8, past the descendants.
        i += inside.size() - 1;
    }
    for (QDomElement &element : unused)
        element.parentNode().removeChild(element);
    return LayerDocuments::textOf(layer);
}
