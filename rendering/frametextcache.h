// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_FRAMETEXTCACHE_H
#define TINYSVG_FRAMETEXTCACHE_H

#include "dom/domwriter.h"
#include "model/browserframes.h"
#include "model/defaultframes.h"
#include "rendering/frametemplate.h"
#include "rendering/painterframe.h"

#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class DocumentFrames;
class FrameModel;
class SvgDocument;

/*!
    The frame text of a document at a time, as FrameRenderer hands it to
    the sanitiser, and what is kept between frames to make it: a copy of the
    document lowered once per change of it (the document's structure
    revision in the default model, its revision in the browser model), the
    places of the animated values in it and a template of its text with
    those values left open (FrameTemplate). A frame writes only its values.
    Where the lowering would change an animated value, each frame is the
    model's composition (DocumentFrames), lowered on its own.
    \code
        FrameTextCache texts;
        texts.frameText(document, 0);     lowered copy made, frame 0 filled in
        texts.frameText(document, 500);   frame 500 filled into the same template
        (an edit of the document)
        texts.frameText(document, 500);   lowered anew; generation() moves on
    \endcode
    What the sanitiser concluded of earlier frames holds while generation()
    stays; judgedOnce() tells whether frames differ only where the sanitiser
    does not read (or in the transforms of transformIndices()).
*/
class FrameTextCache
{
public:
    FrameTextCache();
    ~FrameTextCache();
    FrameTextCache(const FrameTextCache &) = delete;
    FrameTextCache &operator=(const FrameTextCache &) = delete;

    /*!
        The frame text at \a time that the renderer hands on to the
        sanitiser: composedFrame(), lowered already where the document could
        be lowered once (then the sanitiser finds nothing to lower).
    */
    QByteArray frameText(const SvgDocument &document, int time);
    /*!
        The static frame of \a document at \a time as its timing model
        composes it (DocumentFrames), neither lowered nor sanitised: the
        text a host reads as the frame.
    */
    QByteArray composedFrame(const SvgDocument &document, int time);

    //! Counts the lowered copies made, and the point moves that reach what the sanitiser reads.
    quint64 generation() const { return m_generation; }
    //! Whether one sanitised frame of this generation stands for the others
    //! (their transforms checked again).
    bool judgedOnce() const { return m_judgedOnce; }
    //! Per transform the sanitiser checks again, its element's index in the
    //! frame's analysis (-1 where none).
    const QVector<int> &transformIndices() const { return m_transformIndices; }
    //! The text of the \a i th transform as the frame written last holds it,
    //! point references not replaced.
    QString transformText(int i) const;

    // ---- The browser model's frames in transform layers (TransformLayers) ----
    //! Lowers, prepares and templates a browser-model document once per change of it.
    void prepareTimeline(const SvgDocument &document);
    //! Whether the animated values of the prepared frames are transforms
    //! only, each on its own element: the frames can be drawn in layers.
    bool layerable() const { return m_layerable; }
    //! The lowered copy, its attribute order and its animated transforms (layerable() only).
    QDomDocument &lowered() { return m_lowered; }
    const DomWriter::AttributeOrder &loweredOrder() const { return m_loweredOrder; }
    const QVector<QDomElement> &transformPlaces() const { return m_transformPlaces; }
    //! Writes the values at \a time into the lowered copy's animated attributes.
    void writeTimelineValues(const SvgDocument &document, int time);

    /*!
        The frame at \a time as painter calls (PainterFrame), its values
        written, where the lowered copy holds only what those calls draw,
        its frames were judged once by the sanitiser and no point reference
        is to be replaced; otherwise null. Made once per generation().
    */
    PainterFrame *painterFrame(const SvgDocument &document, int time);
    //! Whether this generation has a frame as painter calls (painterFrame() may still refuse a time).
    bool hasPainterFrame() const { return m_painterFrame != nullptr; }

private:
    //! The default model's lowered copy, template and places, made once per change of the document.
    void prepareDefault(const SvgDocument &document);
    //! Builds m_painterFrame from m_lowered and the places of this generation.
    void buildPainterFrame(const SvgDocument &document);
    //! frameText() of a document in the default timing model, composed anew.
    QByteArray composeFrameText(const SvgDocument &document, int time);
    //! frameText() of a document in the browser timing model.
    QByteArray browserFrameText(const SvgDocument &document, int time);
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

    //! The document's structure revision (browser model: revision) m_lowered was made from; 0: none.
    quint64 m_loweredRevision = 0;
    quint64 m_generation = 0;
    bool m_judgedOnce = false;
    bool m_layerable = false;
    int m_pointMoves = 0; //!< the document's point moves m_lowered follows
    //! The element of each of the document's adjustable points in m_lowered (null where none).
    QVector<QDomElement> m_pointPlaces;
    bool m_pointsFollow = false; //!< m_lowered holds its points at m_pointPlaces, each once
    bool m_pointsReachAnalysis = false; //!< a point reference lies where the sanitiser reads
    //! The document lowered once (let go once the template holds what frames need of it).
    QDomDocument m_lowered;
    FrameComposer::Targets m_targets; //!< where the animated values go in m_lowered (DefaultFrames)
    BrowserComposer::Targets m_browserTargets; //!< the same in the browser timing model (BrowserFrames)
    DomWriter::AttributeOrder m_loweredOrder;
    FrameTemplate m_template; //!< the text of m_lowered with the animated values left open
    bool m_loweredChanged = false; //!< m_lowered no longer reads as the source
    //! The text last filled in (m_writtenFrame itself without points), kept
    //! only when the template cannot tell a change (FrameTemplate::revision())
    QByteArray m_writtenText;
    qint64 m_writtenRevision = -1; //!< the template's revision then
    QByteArray m_writtenFrame; //!< the frame made of it (points replaced); null when none
    QByteArray m_sourceFrame; //!< the source with the points replaced, once needed; null until then

    //! The animated transform attributes, the one value the sanitiser's verdict reads that frames change.
    QVector<QDomElement> m_transformPlaces;
    //! Of the default timing model: per transform place its group (the
    //! template's target node), or -1 for a static transform that carries a
    //! point; and, once the lowered DOM is let go, the static ones' texts.
    QVector<int> m_transformGroups;
    QStringList m_transformTexts;
    QVector<int> m_transformIndices; //!< their elements' indices in the frame's analysis

    // The frame text composed last, and the document state and time it is of.
    QByteArray m_composedFrame;
    quint64 m_composedRevision = 0; //!< the document's structure revision then
    int m_composedPointMoves = 0;
    int m_composedTime = 0;

    //! The frames of the document as its model composes them, made at the first need.
    std::unique_ptr<DocumentFrames> m_frames;
    const FrameModel *m_framesModel = nullptr; //!< the model m_frames is of
    //! This generation's frame as painter calls, or null (painterFrame()).
    std::unique_ptr<PainterFrame> m_painterFrame;
    QStringList m_painterAttributes; //!< the browser model's animated attribute per place of m_painterFrame
};

#endif // TINYSVG_FRAMETEXTCACHE_H
