// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_DOCUMENTTIMING_H
#define TINYSVG_DOCUMENTTIMING_H

#include "document/sourcenormaliser.h"
#include "document/svgdocument.h"

#include <tinysvg/timingmodel.h>

/*!
    What the load pipeline of a SvgDocument asks of its timing model. The
    document calls these steps at fixed points of its load and never tells
    the timing models apart itself; each model (FrameModel, model/) answers
    for its own frames:
    \code
        text -> [normalisesColours] rgba() colours rewritten
             -> [resolvesBegins, has <animate>] begins resolved in the text
             -> renderer check, viewBox
             -> readTimeline: duration, renderer duration, animated attributes
             -> use index -> conclusionDuration -> defs -> points
             -> endingRendererAnimations
    \endcode
    Implementations hold no state and outlive every document they load.
*/
class DocumentTiming
{
public:
    virtual ~DocumentTiming() = default;

    //! The public name of this timing model.
    virtual TimingModel timingModel() const = 0;

    //! Whether the load rewrites rgba() colours of the text.
    virtual bool normalisesColours() const = 0;
    //! Whether the load resolves, in the text, begins of animate,
    //! animateColor and animateTransform that refer to other animations.
    virtual bool resolvesBegins() const = 0;
    //! Whether frames evaluate every animation element on the document's
    //! timeline (SvgDocument::browserComposer()).
    virtual bool playsTimeline() const = 0;
    //! Whether the host's style overrides act on the computed style of every
    //! painting element (style declarations, sheet rules, inheritance, the
    //! initial values); otherwise they write the presentation attributes
    //! that name the style.
    virtual bool restylesComputedStyle() const = 0;

    //! The timing of a document that Qt's renderer accepted.
    struct Timeline
    {
        int duration = 0; //!< the document's animation length, ms
        int rendererDuration = 0; //!< what Qt's renderer plays of it, ms
        bool hasAnimation = false;
        SvgDocument::AttributeList attributes; //!< the animated attributes the library evaluates
    };
    /*!
        Reads the timing of \a document, whose renderer plays
        \a rendererDuration ms of animation; \a resolved tells whether the
        load resolved its begins.
    */
    virtual Timeline readTimeline(SvgDocument &document, int rendererDuration, bool resolved) const = 0;
    //! The conclusion's length in \a document (0: none).
    virtual int conclusionDuration(SvgDocument &document) const = 0;
    //! The renderer animations of \a document that end without freezing.
    virtual QVector<SvgDocument::EndingRendererAnimation> endingRendererAnimations(SvgDocument &document) const = 0;

    /*!
        The document box (0, 0, width, height) of the parse \a dom of a text:
        by default its viewBox's size (SourceNormaliser::viewBoxRect()); null
        when the model draws the document at no size.
    */
    virtual QRectF documentBox(const QDomDocument &dom) const { return SourceNormaliser::viewBoxRect(dom); }

protected:
    DocumentTiming() = default;
    DocumentTiming(const DocumentTiming &) = delete;
    DocumentTiming &operator=(const DocumentTiming &) = delete;
};

#endif // TINYSVG_DOCUMENTTIMING_H
