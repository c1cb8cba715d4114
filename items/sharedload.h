// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_SHAREDLOAD_H
#define TINYSVG_SHAREDLOAD_H

#include "document/svgdocument.h"
#include "rendering/framerenderer.h"
#include "styling/stylestate.h"

#include <tinysvg/timingmodel.h>

#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <limits>
#include <memory>

/*!
    What loading one text in one timing model made, held by every item that
    draws that text unedited: the document and its clip companion, the style
    state and the declared style as the load left them, and the renderers of
    the paints with their composition image, so that items drawing the same
    frame draw it from one lowered text and one parsed renderer document
    (items that keep times of their own draw with renderers of their own).

    Loads are kept in a process-wide table while an item holds them; the
    table holds them weakly, so the last item to let go ends the load. An
    item lets go before its first edit (detach()): it then loads the text
    again, or, where no other item holds the load, keeps it as its own and
    takes it out of the table. GUI thread only, as the items are.
*/
class SharedLoad
{
public:
    //! What qHash() gives (uint in Qt 5, size_t in Qt 6).
    using Hash = decltype(qHash(QString()));

    //! \a hash is keyOf(text, model): a text is hashed once for its lookup and its entry.
    SharedLoad(const QString &text, TimingModel model, Hash hash);
    ~SharedLoad();

    SharedLoad(const SharedLoad &) = delete;
    SharedLoad &operator=(const SharedLoad &) = delete;

    //! The table's key of \a text in \a model.
    static Hash keyOf(const QString &text, TimingModel model);
    //! The load of \a text in \a model (whose key is \a hash) that an item holds, or null.
    static std::shared_ptr<SharedLoad> find(const QString &text, TimingModel model, Hash hash);
    //! Enters \a load in the table, replacing an entry for its text that no item holds.
    static void publish(const std::shared_ptr<SharedLoad> &load);
    //! Takes \a load out of the table: later items load its text again.
    static void withdraw(const SharedLoad &load);
    //! Loads in the table that items hold. For tests.
    static int count();

    std::shared_ptr<SvgDocument> document;
    std::shared_ptr<SvgDocument> clipDocument;
    //! The style state and the declared style as the load left them.
    StyleState style;
    bool styleRegistered = false;
    QColor fillColor;
    int fillOpacity = -1;
    QColor outlineColor;
    int outlineOpacity = -1;
    int outlineWidth = -1;
    //! The renderers of the paints, and the image in which they compose a clipped frame.
    std::shared_ptr<FrameRenderer> renderer;
    std::shared_ptr<FrameRenderer> clipRenderer;
    QImage composition;
    //! No time drawn yet.
    static constexpr int NoTime = std::numeric_limits<int>::min();
    //! The document time that the renderers drew last.
    int drawnTime = NoTime;
    //! What Qt's renderer said while any holder drew (each message once).
    QStringList heard;

private:
    QString m_text;
    TimingModel m_model;
    Hash m_hash; //!< of the text and the model, the table's key
};

#endif // TINYSVG_SHAREDLOAD_H
