// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_FRAMESANITIZER_H
#define TINYSVG_FRAMESANITIZER_H

#include "rendering/framelowering.h"

#include <QByteArray>

#include <memory>

class FrameAnalysis;
class QDomDocument;

/*!
    Turns the bytes of a composed frame into text that Qt's SVG Tiny renderer
    (Qt 5.15) draws safely, just before the renderer loads them. Constructs
    the renderer does not know are lowered first (FrameLowering).

    The renderer has faults that input can reach; each is neutralised here,
    and nothing else of the frame changes:
    \list
    \li An \c image whose reference is not inline raster data is dropped: the
        renderer would open any other reference as a local file (the library
        reads no files), and inline SVG data would start a second renderer.
        Inline raster data whose header declares more than ImagePixelLimit
        pixels is dropped too.
    \li A \c use element that closes a reference cycle (a use of its own
        ancestor, or uses that refer to each other) is dropped: the renderer
        would recurse without end. When the uses of a frame would draw more
        than UseInstanceBudget element copies (nested uses multiply), nested
        uses go first, then the last uses in document order.
    \li An element whose transform, combined with the transforms it is drawn
        under, is not finite or exceeds TransformLimit is dropped with its
        content: the renderer paints spurious areas for such transforms.
    \li An \c animateTransform whose from, to, by or values lists do not each
        hold as many numbers as its type takes (1-2 for translate and scale,
        1-3 for rotate, 1 for skewX and skewY) is dropped: the renderer reads
        its value table out of step. So is one whose numbers exceed
        AnimationValueLimit.
    \li A renderer animation (\c animateTransform, \c animateColor) that the
        frame time puts more than 2^30 cycles past its begin is dropped: the
        renderer's cycle arithmetic overflows there and reads out of bounds.
    \li A nested \c svg element becomes a \c g whose transform places its
        content in its viewport: the renderer would draw it as a separate
        document over the whole device, on a clock of its own.
    \li Content after the root element's end tag is cut off, so that a
        frame loaded from its own bytes is well-formed where a reader stopping
        at the first end tag of an \c svg element accepted it.
    \endlist

    A frame that needs none of this is returned unchanged (one streaming
    pass); otherwise it is rewritten through a DOM (its parse, or a copy of
    one the caller holds) and serialised without indentation. Text that is
    not well-formed XML before its root element ends comes back empty: the
    renderer rejects it either way, but reading it as it is the renderer
    would act on the elements before the error (open an image's file).

    Worked example: in
    \code
        <svg viewBox="0 0 10 10"><g id="a"><use xlink:href="#b"/></g>
                                 <g id="b"><use xlink:href="#a"/></g></svg>
    \endcode
    the walk enters a, follows its use to b and meets b's use of a while a
    is still open: that second use closes the cycle and is dropped. Group a
    then draws b's (now empty) content; b draws nothing.
*/
class FrameSanitizer
{
public:
    //! Element copies that use elements may add to a frame.
    static constexpr int UseInstanceBudget = 50000;
    //! Largest absolute matrix entry of an element's combined transform.
    static constexpr double TransformLimit = 1e200;
    //! Largest absolute number in an animateTransform's value lists.
    static constexpr double AnimationValueLimit = 1e9;
    //! Largest pixel count of inline image data.
    static constexpr qint64 ImagePixelLimit = qint64(4096) * 4096;

    /*!
        The frame \a frame, to be drawn at document time \a time (ms), lowered
        and made safe to load. \a lowering (may be null) receives what the
        lowering did.
    */
    static QByteArray sanitize(const QByteArray &frame, int time, FrameLowering::Summary *lowering = nullptr);

    /*!
        Like sanitize(frame, time). \a parsed is the parse of \a frame without
        namespace processing (QtCompat::setContent(parsed, frame)), which a
        frame that needs mending copies instead of being parsed again; it is
        not changed. The result is the same byte for byte.
    */
    static QByteArray sanitize(const QByteArray &frame, int time, const QDomDocument &parsed);

    /*!
        Like sanitize(frame, time, parsed), with the decision whether the frame
        needs mending read from \a parsed instead of a streaming pass over the
        text, where the parse reads as that pass would (otherwise the text is
        read as sanitize() reads it).

        A parse does not show everything a streaming reader rejects: Qt 5's
        DOM parser accepts characters that XML does not allow, repeated
        attributes and unknown encodings, which QXmlStreamReader, and so Qt's
        renderer, rejects, before the root ends or after it. When the frame
        is returned unchanged because its parse shows nothing to mend,
        \a provisional is set: the result is that of
        sanitize(frame, time) if Qt's renderer reads it without error, and
        otherwise only sanitize(frame, time) gives it. Nothing the renderer
        reads without error reaches it un-sanitised.

        \a ofSubset tells that DomReader's fast path built \a parsed from
        \a frame (DomReader::isSubset(frame) holds), so that the frame is
        known to be well-formed without another pass over it.
    */
    static QByteArray sanitizeFromParse(const QByteArray &frame, int time, const QDomDocument &parsed,
                                        bool &provisional, bool ofSubset = false);

    //! What a sanitised frame's verdict says about other frames.
    struct Verdict
    {
        //! Before this time the same text gets the same result (the result
        //! depends on the time only through renderer animations far past
        //! their begin).
        int until = 0;
        //! When the frame needed nothing: the analysis that decided so, for
        //! frames that differ from it only in transforms (FrameAnalysis::recheckTransforms).
        std::unique_ptr<FrameAnalysis> analysis;
    };

    //! Like sanitize(); \a verdict receives what the result says about other frames.
    static QByteArray sanitize(const QByteArray &frame, int time, Verdict &verdict);

private:
    static QByteArray sanitize(const QByteArray &frame, int time, FrameLowering::Summary *lowering, Verdict *verdict,
                               const QDomDocument *parsed);
};

#endif // TINYSVG_FRAMESANITIZER_H
