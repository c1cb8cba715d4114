// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_RENDERERSTILL_H
#define TINYSVG_RENDERERSTILL_H

#include <QByteArray>
#include <QString>

class QXmlStreamAttributes;

/*!
    Makes a frame text still: what Qt's SVG Tiny renderer draws of it no
    longer depends on the renderer's clock, which reads the wall clock at
    every node it draws.

    The renderer plays animateTransform and animateColor itself. Each of
    them is rewritten so that the renderer reads, whenever it draws, the
    value it would read at the frame's time: its own parser still reads the
    values (its colour names, its number lists, its quirks), only the timing
    changes. The renderer computes an animation's value from its cycles
    since begin, elapsed / dur, capped at a non-negative repeat count; an
    animation whose count is past is frozen at the count. So an animation
    that plays at time t becomes one that began long ago, lasts 1 ms and
    repeats exactly the cycles it has run at t:
    \code
        <animateTransform type="rotate" from="0" to="360" begin="1s" dur="4s"
                          repeatCount="indefinite"/>
        at t = 2000:     begin="-1073741824ms" dur="1ms" repeatCount="0.25" fill="freeze"
    \endcode
    One that has not begun at t, or (a transform) has ended unfrozen, begins
    far in the future instead, so the renderer applies nothing of it. A SMIL
    viewer shows the rewritten text as a still too: every animation is
    frozen at its value of t, or not begun.

    The rewritten animations finish at the renderer's first application: a
    transform keeps its matrix for the draws after, a colour does not (the
    renderer applies a finished animateColor no more), so a renderer
    document loaded from a still with a running colour is drawn once. For
    the same reason a colour that runs at t on an element drawn more than
    once (in place and through use, or by several uses) is not frozen:
    it repeats without end, one cycle in 2^30 ms, from a begin that puts
    the clock a little past its fraction of the cycle at t, so that every
    copy takes it.
*/
class RendererStill
{
public:
    enum class Content {
        RendererView, //!< only the renderer animations change
        Still, //!< also leaves out the elements the renderer skips but a SMIL viewer plays
    };

    struct Result
    {
        QString text; //!< the still text (the input itself when nothing changed)
        bool changed = false; //!< some renderer animation was rewritten or an element left out
        bool runningColour = false; //!< an animateColor applies at the time (draw its renderer document once)
    };

    //! \a frame, drawn at document time \a time (ms), made still.
    static Result write(const QString &frame, int time, Content content = Content::RendererView);

    struct BytesResult
    {
        QByteArray text; //!< the still text (the input itself when nothing changed)
        bool changed = false;
        bool runningColour = false;
    };
    //! The renderer's view of \a frame (UTF-8) at \a time made still: as
    //! write(), reading only the animations' own tags where it can.
    static BytesResult write(const QByteArray &frame, int time);
    /*!
        The cycles since begin that the still of an animateTransform
        (\a transform) or animateColor with \a attributes makes the renderer
        read at \a time, and whether it applies then; false when the still
        leaves the animation as it is (its timing is one the renderer skips
        or cannot count).
    */
    static bool stillCycles(const QXmlStreamAttributes &attributes, bool transform, int time, double &cycles,
                            bool &applies);
    //! Whether \a frame may hold an animation the renderer plays (a quick scan of the bytes).
    static bool mayAnimate(const QByteArray &frame);

    //! The begin of a rewritten animation that plays (ms); its duration is 1 ms.
    static constexpr int PastBegin = -(1 << 30);
    //! The begin of a rewritten animation that does not apply (ms).
    static constexpr int FutureBegin = 1 << 30;
};

#endif // TINYSVG_RENDERERSTILL_H
