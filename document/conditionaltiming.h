// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_CONDITIONALTIMING_H
#define TINYSVG_CONDITIONALTIMING_H

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QString>
#include <QVector>

#include <memory>

class SvgDocument;

/*!
    Resolves begins that refer to other animations into absolute times, and
    finds the conclusion of a document.

    A begin may name another animation's begin or end, with an optional signed
    offset. On load every such begin of an \c animate, \c animateColor or
    \c animateTransform element is rewritten as "<n>ms", so that animation
    parsing and Qt's renderer, which read absolute begins only, play chains in
    sequence:
    \code
        <animate id="a" begin="1s" dur="2s"/>            a: 1000 .. 3000
        <animate id="b" begin="a.end"/>           ->  begin="3000ms"
        <animate id="c" begin="b.begin+500ms"/>   ->  begin="3500ms"
    \endcode
    References are followed whatever the document order. A reference to an id
    that no collected animation carries (a shape, an \c animateMotion, a typo)
    reads as an element that begins and ends at 0, so the begin becomes the
    offset alone. The end of a referenced element is one simple duration after
    its begin, whatever its repeatCount.

    References that form a cycle (a at b.end, b at a.begin; or a at a.end)
    have no meaning in SMIL terms. They are resolved like a reference to an
    unknown id at the point where the chain comes back to an element that is
    still being resolved: that element's referrer begins at its own offset,
    and the rest of the cycle follows from it. Each reference is followed at
    most once, so resolution always ends.

    A begin written back as -1ms reads as unresolved again (-1 is the marker),
    like an absolute -1ms in the source: the next resolution that reaches it
    rewrites it as 0ms.

    The conclusion is the closing part of an animation, started by the
    animation with id "CONCLUSION": the document's conclusionDuration is its
    duration minus that animation's begin.
*/
class ConditionalTiming
{
public:
    /*!
        The timing of one animation element as read from its "begin" and
        "dur". A begin that refers to another element leaves \c begin and
        \c end at -1 (unresolved) and fills the reference members.
    */
    struct _NodeTimeParams
    {
        //! The element read, set only when its begin refers to another element.
        QDomNode timedElement;
        //! Id of the referenced element (the begin text before ".begin" / ".end").
        QString refId;
        //! The reference is id.begin (true) or id.end (false).
        bool refToBegin = false;
        //! Signed offset after the reference, ms.
        int offset = 0;
        //! Absolute begin in ms; -1 marks a begin still to be resolved.
        int begin = -1;
        //! begin + dur in ms, with an absolute begin only; -1 otherwise.
        int end = -1;
    };

    //! Reads the timing of \a node; a null node reads as an element without attributes.
    static std::shared_ptr<_NodeTimeParams> readNodeTiming(const QDomNode &node);
    //! The text under which a resolved begin is written back: "2500ms", "-300ms".
    static QString beginText(int begin);

    //! A begin written into the working DOM: the value it replaced, and the value written.
    struct WrittenBegin
    {
        QDomElement element;
        QString original;
        QString written;
    };
    /*!
        Rewrites every syncbase begin of animate, animateColor and
        animateTransform as "<n>ms". Where begins of animate elements alone
        changed, they wait in the working DOM (SvgDocument::markDomChanged())
        and \a waiting (may be null) receives them in the order written;
        otherwise it is left empty.
    */
    static void fixConditionalTiming(SvgDocument &document, QVector<WrittenBegin> *waiting = nullptr);
    //! Sets the document's conclusionDuration from the animation with id "CONCLUSION".
    static int conclusionDuration(SvgDocument &document);
    /*!
        The animation of \a dom that decides the conclusion of a document
        lasting \a duration ms: the first with id "CONCLUSION" and a positive
        begin, animate elements first, then animateMotion, animateColor and
        animateTransform; a kind whose conclusion would last 0 lets the next
        decide. \a length receives the conclusion's length. Null, and 0, when
        none decides.
    */
    static QDomElement conclusion(const QDomDocument &dom, int duration, int *length);
};

#endif // TINYSVG_CONDITIONALTIMING_H
