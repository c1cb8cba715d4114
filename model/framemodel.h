// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_FRAMEMODEL_H
#define TINYSVG_FRAMEMODEL_H

#include "document/documenttiming.h"
#include "model/documentframes.h"
#include "model/playbackclock.h"

#include <tinysvg/timingmodel.h>

#include <QRectF>
#include <QString>
#include <QVector>

class QDomDocument;
#include <memory>

class SvgDocument;

/*!
    What a timing model decides about the frames of a document, beside the
    timing itself: which document time an item's clock draws, how a clip path
    reaches the picture and who evaluates the animations of a frame.

    A document of two seconds whose closing half second is its conclusion,
    played by an item whose playback length is five seconds, at speed 1:
    \code
        item time     DefaultModel                      BrowserModel
        0 - 1.5 s     document 0 - 1.5 s, played once   document = item time
        1.5 - 4.5 s   document 1.5 s held (full view)   (no hold)
        4.5 - 5 s     document 1.5 - 2 s (conclusion)   (no conclusion)
        clip paths    erased by a companion document    clip, composed in layers
        frame         animate values written; Qt's      every animation element
                      renderer plays animateColor and   written: a still picture
                      animateTransform at the same time
    \endcode

    A model also answers what the load pipeline asks of it (DocumentTiming):
    the default model resolves begins in the text and parses the animate
    elements into animated attributes, the browser model reads the document's
    timeline. Models hold no state: FrameModel::of() hands out one immutable
    instance per timing model, for the life of the process.
*/
class FrameModel : public DocumentTiming
{
public:
    //! How the clip paths of a document reach the picture.
    enum class ClipStrategy {
        //! The clip shapes, gathered into a companion document
        //! (ClipDocumentBuilder), erase the picture wherever they paint.
        EraseWithCompanion,
        //! Each clipped element is drawn through its clip path, as SVG does
        //! (ClipCompositor); symbol viewports clip alike.
        Clip,
    };

    //! Where the animated values of a frame come from.
    enum class Composition {
        //! The document's animated attributes (FrameComposer); Qt's renderer
        //! plays animateColor and animateTransform itself, its clock set to
        //! the frame's time.
        AnimatedAttributes,
        //! Every animation element on the document's timeline
        //! (BrowserComposer): the frame is a still picture.
        Timeline,
    };

    ~FrameModel() override = default;

    //! The model of \a model, the one place that tells the timing models apart.
    static const FrameModel &of(TimingModel model);
    //! The model that \a document was loaded with.
    static const FrameModel &of(const SvgDocument &document);

    /*!
        The document time that item time \a itemTime draws, for an item whose
        playback length is \a playbackLength and speed \a speed, and whether
        the picture is drawn again (false while the cached one holds).
    */
    virtual PlaybackClock::Frame documentFrame(int itemTime, int playbackLength, double speed,
                                               const SvgDocument &document) const = 0;
    //! The item time at which the full view of \a document is first drawn.
    virtual int fullViewTime(double speed, const SvgDocument &document) const = 0;
    //! The item time at which the last frame of \a document is drawn.
    virtual int playbackEndTime(int playbackLength, double speed, const SvgDocument &document) const = 0;
    //! Document times of the first frame, the full view and the end of a new
    //! item's playback (speed 1, no playback length).
    virtual QVector<int> sampleTimes(const SvgDocument &document) const = 0;

    virtual ClipStrategy clipStrategy() const = 0;
    virtual Composition composition() const = 0;
    //! A composer of the frames of a document in this model: what frames
    //! keep between two times (the frame DOM) lives in it.
    virtual std::unique_ptr<DocumentFrames> frames() const = 0;

    //! Whether Qt's renderer plays animations of its own in the frames.
    bool rendererAnimates() const { return composition() == Composition::AnimatedAttributes; }
    //! Whether clip paths are composed when a frame is drawn.
    bool composesClips() const { return clipStrategy() == ClipStrategy::Clip; }

protected:
    FrameModel() = default;
    FrameModel(const FrameModel &) = delete;
    FrameModel &operator=(const FrameModel &) = delete;

    // ---- What the diagnostics ask of a model (diagnostics/) ----
public:
    //! Whether animation elements are timed as SMIL times them (begin and
    //! end lists, syncbases, events, every SMIL attribute); false where the
    //! library reads a subset of the timing and Qt's renderer plays the rest.
    virtual bool timesAnimationsAsSmil() const = 0;
    //! Whether the CONCLUSION animation marks the end of the full view.
    virtual bool playsConclusion() const = 0;
    //! Whether the document builds an animated attribute
    //! (SvgDocument::attributes()) for each animate element, with its
    //! resolved begin and end.
    virtual bool buildsAnimateAttributes() const = 0;
    //! Whether an animation element with tag \a tag animates the attribute
    //! it names (played by the library or by Qt's renderer).
    virtual bool playsAnimationElement(const QString &tag) const = 0;
    //! Whether an animation element acts on the element its href names
    //! (otherwise always on its parent).
    virtual bool animationsTargetHref() const = 0;
    //! Whether the frames draw masks, group opacity, filters, pattern fills,
    //! markers and the fonts a browser picks (rendering/'s compositors and
    //! lowerings, which draw them for a still picture of the timeline).
    bool drawsEffects() const { return composition() == Composition::Timeline && composesClips(); }
    // ---- end of what the diagnostics ask ----
};

#endif // TINYSVG_FRAMEMODEL_H
