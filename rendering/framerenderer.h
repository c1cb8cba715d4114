// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_FRAMERENDERER_H
#define TINYSVG_FRAMERENDERER_H

#include "document/rendererreading.h"
#include "rendering/framesanitizer.h"
#include "rendering/frametextcache.h"
#include "rendering/renderersession.h"
#include "rendering/transformlayers.h"

#include <QByteArray>
#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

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
    /*!
        Whether frames that PainterFrame draws are drawn by the painter
        (the default) instead of through a text; off, every frame takes the
        text path, the reference the painter's picture matches. For tests
        and benchmarks.
    */
    void setDirectDrawing(bool on) { m_directDrawing = on; }
    //! Frames drawn by the painter so far, without a text.
    int directDraws() const { return m_directDraws; }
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
    QByteArray frameText(const SvgDocument &document, int time) { return m_texts.frameText(document, time); }
    /*!
        The static frame of \a document at \a time as its timing model
        composes it (DocumentFrames), neither lowered nor sanitised: the
        text a host reads as the frame.
    */
    QByteArray composedFrame(const SvgDocument &document, int time) { return m_texts.composedFrame(document, time); }

private:
    /*!
        Takes the sanitiser's verdict anew and rebuilds the layers when the
        frame texts were lowered anew (FrameTextCache::generation()).
    */
    void followTexts(const SvgDocument &document);
    //! Splits the prepared frame into transform layers where it can (TransformLayers).
    void buildLayers(const SvgDocument &document);
    //! Draws the frame at \a time from the transform layers; false when this frame cannot be.
    bool drawLayers(const SvgDocument &document, QPainter *painter, int time);

    FrameTextCache m_texts; //!< the frame texts, lowered once per change of the document
    quint64 m_textsGeneration = 0; //!< the generation of m_texts that m_verdict and m_layers are of

    // What the sanitiser makes of the frame texts of one generation of m_texts.
    enum class Verdict {
        PerFrame, //!< each frame is sanitised on its own
        Unknown, //!< frames differ only where the sanitiser does not read (or in transforms): the next one decides
        Clean, //!< frames need nothing before m_verdictUntil, while their transforms fit
    };
    Verdict m_verdict = Verdict::PerFrame;
    FrameSanitizer::Verdict m_sanitized; //!< the verdict of the frame that decided m_verdict
    int m_verdictAnimations = 0; //!< live renderer animations in the frame that made m_verdict Clean
    int m_verdictTime = 0; //!< the time of that frame
    //! Frames sanitised one by one: the last with renderer animations, its
    //! sanitised text, and the time before which that frame gives the same.
    QByteArray m_animatedFrame;
    QByteArray m_animatedSanitized;
    int m_animatedUntil = 0;

    //! Draws the frame at \a time with PainterFrame; false when it cannot be.
    bool drawDirect(const SvgDocument &document, QPainter *painter, int time, bool composeClips);
    bool m_directDrawing = true;
    int m_directDraws = 0;

    //! Whether this frame's animated transforms keep the verdict (see FrameAnalysis::recheckTransforms).
    bool transformsStillFit(const SvgDocument &document);

    TransformLayers m_layers; //!< the browser-model frame in layers, or null
    std::vector<RendererSession> m_layerRenderers; //!< one per layer, loaded once

    QByteArray m_frame; //!< the frame text drawn last
    QRectF m_rect; //!< the rectangle it was drawn in
    RendererSession m_renderer; //!< loaded from m_frame lowered and sanitised
    //! Whether the renderer loads the composed text of generation m_composedGeneration.
    bool m_composedLoads = false;
    quint64 m_composedGeneration = 0;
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
