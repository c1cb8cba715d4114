// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_ITEMDIAGNOSTICS_H
#define TINYSVG_ITEMDIAGNOSTICS_H

#include <tinysvg/tinysvgdiagnostic.h>

#include <QStringList>

#include <memory>

class SvgDocument;

/*!
    The diagnostics of one loaded text, as TinySvgItem::diagnostics() gives
    them: the findings of DocumentRules, then what Qt's renderer says while
    it draws three frames of the shape (the first, the full view and the
    last), each as a "renderer-message".

    Loading records only what it learns anyway (whether the renderer took the
    text, the document rectangle), so the load verdict costs nothing more.
    The rules need a pass over the text of their own and the renderer's
    messages need frames drawn, so both run on the first diagnostics() call
    and are kept, with the document they describe, until the item loads
    another (resetSvgContent()).

    The frames are drawn from the item's documents (the shape, and its clip
    document when it has one) by frame renderers of their own, under a
    MessageCapture: the item's clock, its renderers and its cached picture
    stay as they were, and the renderer's messages do not reach the host's
    log.
*/
class ItemDiagnostics
{
public:
    /*!
        The diagnostics of \a text loaded as \a document (drawn with the
        companion \a clipDocument, which may be null), from \a cache when it
        describes that document; otherwise computed and kept in \a cache.
    */
    static QList<TinySvgDiagnostic> of(std::shared_ptr<ItemDiagnostics> &cache, const QString &text,
                                       const std::shared_ptr<SvgDocument> &document,
                                       const std::shared_ptr<SvgDocument> &clipDocument);

    //! Whether \a text loaded as \a document (see DocumentRules::verdict()).
    static TinySvgLoadVerdict verdict(const QString &text, const SvgDocument &document);

    /*!
        What Qt's renderer says, each message once, while drawing \a document
        (and \a clipDocument over it, when not null) at the first moment, the
        full view and the end of a new item's playback.
    */
    static QStringList rendererMessages(const SvgDocument &document, const SvgDocument *clipDocument);

    //! \a message of Qt's renderer as a "renderer-message" diagnostic.
    static TinySvgDiagnostic rendererDiagnostic(const QString &message);

private:
    std::weak_ptr<SvgDocument> m_document;
    QList<TinySvgDiagnostic> m_diagnostics;
};

#endif // TINYSVG_ITEMDIAGNOSTICS_H
