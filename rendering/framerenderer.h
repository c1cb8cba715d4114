// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_FRAMERENDERER_H
#define TINYSVG_FRAMERENDERER_H

#include "document/browsercomposer.h"
#include "dom/domwriter.h"
#include "document/framecomposer.h"
#include "document/rendererreading.h"
#include "rendering/framesanitizer.h"
#include "rendering/frametemplate.h"
#include "rendering/renderersession.h"
#include "rendering/transformlayers.h"

#include <QByteArray>
#include <QDomDocument>
#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

class DocumentFrames;
class FrameModel;
class QPainter;
class SvgDocument;

/*!
    Draws one frame of a document with Qt's SVG Tiny renderer.

    The frame text is composed by the document's timing model
    (FrameModel::frames(), which changes nothing in the document), lowered
    and sanitised; a fresh renderer document is
    loaded from those bytes, its own
    animation clock (animateColor, animateTransform) is set to the same time,
    and it is drawn into the document rectangle. A fresh renderer per frame
    is what makes arbitrary times drawable: the renderer's animation nodes keep
    state between draws.
*/
class FrameRenderer
{
public:
    FrameRenderer();
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer &) = delete;
    FrameRenderer &operator=(const FrameRenderer &) = delete;

    /*!
        Draws \a document at document time \a time with \a painter, as
        renderFrame() does. When the frame text is the one drawn last, and
        none of the renderer's own animations in it has reached its end and
        each has begun by \a time or was never drawn past its begin (their
        state then does not depend on earlier draws), the renderer document
        loaded for it is drawn again with its clock moved: nothing is parsed.
    */
    void render(const SvgDocument &document, QPainter *painter, int time, bool composeClips = false);
    /*!
        Whether render(document, painter, time) would draw what the last
        render() drew: the same frame text of \a document at the same \a time,
        drawn by one renderer document (not composed of layers or clips).
        A picture kept from that draw then stands for this one.
    */
    bool repeatsLastDraw(const SvgDocument &document, int time);
    //! Renderer documents loaded so far (each a parse of a frame text).
    int loads() const { return m_loads; }
    //! The text the renderer document drawn last was loaded from.
    const QByteArray &loadedText() const { return m_text; }

    /*!
        Draws \a document at document time \a time (ms) with \a painter,
        with a renderer of its own (nothing is kept).
        Negative times draw the renderer's animations as not yet begun.
        With \a composeClips, symbol viewports and clip-path references clip
        what they contain (FrameCompositor: ClipCompositor, several renderer
        loads a frame);
        without, the renderer draws everything uncut.
    */
    static void renderFrame(const SvgDocument &document, QPainter *painter, int time, bool composeClips = false);

    /*!
        The frame text at \a time that render() hands on to the sanitiser:
        composedFrame(), lowered already where the document could be
        lowered once (then the sanitiser finds nothing to lower).
    */
    QByteArray frameText(const SvgDocument &document, int time);
    /*!
        The static frame of \a document at \a time as its timing model
        composes it (DocumentFrames), neither lowered nor sanitised: the
        text a host reads as the frame.
    */
    QByteArray composedFrame(const SvgDocument &document, int time);

private:
    //! frameText() of a document in the default timing model, composed anew.
    QByteArray composeFrameText(const SvgDocument &document, int time);
    //! The text of m_lowered as its animated values stand, the points' references replaced.
    QByteArray loweredText(const SvgDocument &document);
    //! Forgets the frames written from the previous m_lowered.
    void forgetWrittenFrames();
    /*!
        Brings m_lowered to the points' coordinates after they moved, with
        nothing made anew; false when its frames cannot follow them so
        (the lowering copied or dropped a point): then it is made anew.
    */
    bool followPoints(const SvgDocument &document);
    /*!
        Whether the frames of the document are written into a copy lowered
        once (m_lowered, or the template kept of it). Otherwise (the lowering
        would change an animated value) each frame is the model's
        composition, composedFrame(), lowered by the sanitiser on its own.
    */
    bool lowersOnce() const { return !m_lowered.isNull() || !m_template.isNull(); }
    //! Lets the lowered DOM go once the template holds what frames need of it.
    void keepTemplateOnly();
    //! frameText() of a document in the browser timing model.
    QByteArray browserFrameText(const SvgDocument &document, int time);
    //! Lowers, prepares and templates a browser-model document once per change of it.
    void prepareBrowserFrames(const SvgDocument &document);
    //! Splits the prepared frame into transform layers where it can (TransformLayers).
    void buildLayers(const SvgDocument &document);
    //! Draws the frame at \a time from the transform layers; false when this frame cannot be.
    bool drawLayers(const SvgDocument &document, QPainter *painter, int time);

    //! The document's structure revision (browser model: revision) m_lowered was made from; 0: none.
    quint64 m_loweredRevision = 0;
    int m_pointMoves = 0; //!< the document's point moves m_lowered follows
    //! The element of each of the document's adjustable points in m_lowered (null where none).
    QVector<QDomElement> m_pointPlaces;
    bool m_pointsFollow = false; //!< m_lowered holds its points at m_pointPlaces, each once
    bool m_pointsReachAnalysis = false; //!< a point reference lies where the sanitiser reads
    //! The document lowered once (let go once the template holds what frames need of it).
    QDomDocument m_lowered;
    FrameComposer::Targets m_targets; //!< where the animated values go in m_lowered
    BrowserComposer::Targets m_browserTargets; //!< the same in the browser timing model
    DomWriter::AttributeOrder m_loweredOrder;
    FrameTemplate m_template; //!< the text of m_lowered with the animated values left open
    bool m_loweredChanged = false; //!< m_lowered no longer reads as the source
    //! The text last filled in (m_writtenFrame itself without points), kept
    //! only when the template cannot tell a change (FrameTemplate::revision())
    QByteArray m_writtenText;
    qint64 m_writtenRevision = -1; //!< the template's revision then
    QByteArray m_writtenFrame; //!< the frame made of it (points replaced); null when none
    QByteArray m_sourceFrame; //!< the source with the points replaced, once needed; null until then

    // What the sanitiser makes of the frames of m_lowered.
    enum class Verdict {
        PerFrame, //!< each frame is sanitised on its own
        Unknown, //!< frames differ only where the sanitiser does not read (or in transforms): the next one decides
        Clean, //!< frames need nothing before m_verdictUntil, while their transforms fit
    };
    Verdict m_verdict = Verdict::PerFrame;
    Verdict m_firstVerdict = Verdict::PerFrame; //!< m_verdict when m_lowered was made
    FrameSanitizer::Verdict m_sanitized; //!< the verdict of the frame that decided m_verdict
    int m_verdictAnimations = 0; //!< live renderer animations in the frame that made m_verdict Clean
    //! Frames sanitised one by one: the last with renderer animations, its
    //! sanitised text, and the time before which that frame gives the same.
    QByteArray m_animatedFrame;
    QByteArray m_animatedSanitized;
    int m_animatedUntil = 0;
    //! The animated transform attributes, the one value the verdict reads that frames change.
    QVector<QDomElement> m_transformPlaces;
    //! Of the default timing model: per transform place its group (the
    //! template's target node), or -1 for a static transform that carries a
    //! point; and, once the lowered DOM is let go, the static ones' texts.
    QVector<int> m_transformGroups;
    QStringList m_transformTexts;
    QVector<int> m_transformIndices; //!< their elements' indices in m_sanitized.analysis

    //! Whether this frame's animated transforms keep the verdict (see FrameAnalysis::recheckTransforms).
    bool transformsStillFit(const SvgDocument &document);

    TransformLayers m_layers; //!< the browser-model frame in layers, or null
    std::vector<RendererSession> m_layerRenderers; //!< one per layer, loaded once

    // The frame text composed last, and the document state and time it is of.
    QByteArray m_composedFrame;
    quint64 m_composedRevision = 0; //!< the document's structure revision then
    int m_composedPointMoves = 0;
    int m_composedTime = 0;

    //! The frames of the document as its model composes them, made at the first need.
    std::unique_ptr<DocumentFrames> m_frames;
    const FrameModel *m_framesModel = nullptr; //!< the model m_frames is of

    QByteArray m_frame; //!< the frame text drawn last
    QRectF m_rect; //!< the rectangle it was drawn in
    RendererSession m_renderer; //!< loaded from m_frame lowered and sanitised
    QByteArray m_text; //!< what m_renderer was loaded from
    bool m_reusableKnown = false; //!< m_intervals have been read from m_text
    QVector<RendererReading::AnimationTiming> m_intervals; //!< when m_renderer's animations play
    int m_latestDrawn = 0; //!< the latest time m_renderer was drawn at
    bool m_textStill = false; //!< m_text is a still of its time (RendererStill)
    bool m_drawOnce = false; //!< m_renderer's colour animations finish at its first draw
    //! The time of the last render() when m_renderer drew it alone.
    std::optional<int> m_drawnTime;
    int m_loads = 0;
};

#endif // TINYSVG_FRAMERENDERER_H
