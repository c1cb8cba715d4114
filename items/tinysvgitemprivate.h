// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_TINYSVGITEMPRIVATE_H
#define TINYSVG_TINYSVGITEMPRIVATE_H

#include <tinysvg/tinysvgitem.h>

#include "diagnostics/messagecapture.h"
#include "document/svgdocument.h"
#include "items/itemchrome.h"
#include "items/itemdiagnostics.h"
#include "items/itemhosting.h"
#include "items/sharedload.h"
#include "model/playbackclock.h"
#include "rendering/framerenderer.h"
#include "styling/stylestate.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

// The style attributes that the host overrides.
inline const QString FILL = QStringLiteral("fill");
inline const QString FILL_OPACITY = QStringLiteral("fill-opacity");
inline const QString STROKE = QStringLiteral("stroke");
inline const QString STROKE_OPACITY = QStringLiteral("stroke-opacity");
inline const QString STROKE_WIDTH = QStringLiteral("stroke-width");

// Qt 5.15 folds its former high-quality antialiasing hint into Antialiasing
// (the old flag is deprecated and ignored), so these two give the same result.
inline constexpr QPainter::RenderHints FrameRenderHints = QPainter::Antialiasing | QPainter::SmoothPixmapTransform;

/*!
    The state of a TinySvgItem: its text and timing model, the document and
    its clip companion, what the host restyled, the playback settings, the
    chrome and the renderers of the paints and of the queries. The item's
    public functions read and edit it; load() makes the documents and the
    drawer, draw() draws one frame of them.
*/
class TinySvgItem::Private
{
public:
    //! Reads the style that the svg element of svgText declares, loads the
    //! document and applies that style (or the one kept from before) to it,
    //! and gives \a item a new drawer.
    //! Where \a share is true and no style is kept from before, an item
    //! that holds a load of the same text lends it (SharedLoad), and a load
    //! that declared no style is lent to later items.
    void load(TinySvgItem *item, bool share = true);
    /*!
        Called before every edit of the documents: an item drawing a load
        that other items hold loads its text again, for itself; one that
        holds it alone keeps it and takes it out of the table. No-op for an
        item whose documents are its own.
    */
    void detach(TinySvgItem *item);
    //! Takes the documents and, where it has one, the renderer of \a load.
    void adopt(TinySvgItem *item, std::shared_ptr<SharedLoad> load);
    //! Gives \a item a new drawer of the current documents.
    void setDrawer(TinySvgItem *item);
    //! The load this item draws with others (null: its documents are its own).
    std::shared_ptr<SharedLoad> shared;
    //! Whether the paint at \a time draws with the shared load's renderers;
    //! an item out of step with the others takes renderers of its own.
    bool drawsTogether(int time);
    bool ownRenderers = false; //!< draws the shared documents with renderers of its own
    int lastDrawTime = SharedLoad::NoTime; //!< of its last paint with the shared renderers

    //! The document time (and whether to redraw) that item time \a time draws.
    PlaybackClock::Frame frameAt(int time) const;
    //! Document time of \a time on \a clock.
    int documentTime(int time, Clock clock) const;

    /*!
        Draws the frame at document time \a time with \a target, in document
        coordinates, with \a renderer for the document, \a clipRenderer for
        the clip document and \a composition as the image they are composed
        in. The item's paints pass theirs; queries pass the query renderers,
        so that they leave what the paints loaded as it was.
    */
    void draw(QPainter *target, int time, FrameRenderer *renderer, FrameRenderer *clipRenderer,
              QImage &composition) const;

    QString svgText;
    TimingModel timingModel = TimingModel::Default;
    std::shared_ptr<SvgDocument> document;
    std::shared_ptr<SvgDocument> clipDocument;
    std::unique_ptr<StyleState> style; // what the host restyles in document
    //! style with its overridable occurrences, found on the first call: at
    //! the first edit or query of a style value or a point, or at the load
    //! where the svg element declares a style. Until then nothing but the
    //! frames has read or changed the document, so they are found as the
    //! load left them; an item that is only played never needs them. A load
    //! whose declared style wrote nothing lets them go again.
    StyleState &registeredStyle();
    bool styleRegistered = false;
    //! The points of clipDocument, which move with those of document (null
    //! without a clip document or without points).
    std::unique_ptr<StyleState> clipPoints;
    int currentTime = 0;
    //! The document time of the paint in progress: what the drawer draws
    //! when its picture is stale (paint() sets it before drawing).
    int paintTime = 0;
    int duration = 0;
    double animationSpeed = 1.0;
    QColor fillColor;
    int fillOpacity = -1;
    QColor outlineColor;
    int outlineOpacity = -1;
    int outlineWidth = -1;
    QImage image; // the composition image of the paints (the shared load's while there is one)
    ItemChrome chrome; // the drawer, the hover frame, the host's highlight and styling object
    //! Of document, made on the first diagnostics() call.
    mutable std::shared_ptr<ItemDiagnostics> diagnostics;
    //! What Qt's renderer said while the item drew document, each
    //! message once and at most MaxHeardMessages of them: kept for
    //! diagnostics() instead of reaching the host's log.
    mutable QStringList heardMessages;
    void keepHeard(const MessageCapture &capture) const;
    std::shared_ptr<FrameRenderer> frameRenderer; // for document; the shared load's while there is one
    bool domReleased = false; // the documents hold no DOM since their load or first frame
    std::shared_ptr<FrameRenderer> clipFrameRenderer; // for clipDocument, where there is one; as frameRenderer
    // The same for drawFrame() and renderFrame(): renderers of their own, so
    // that those calls leave the paints' renderers as they were, kept across
    // calls so that a tool drawing many frames prepares the document once.
    std::unique_ptr<FrameRenderer> queryRenderer;
    std::unique_ptr<FrameRenderer> queryClipRenderer;
    //! The query renderer of document, made (with that of clipDocument) at the first query.
    FrameRenderer &queryRenderers();
    QImage queryComposition;
    ItemHosting hosting; // auto-update and the verdict of a source that failed
};

//! The opacity (0..255) that a loaded item reads from the text on its svg element.
int readOpacity(const QString &text);

#endif // TINYSVG_TINYSVGITEMPRIVATE_H
