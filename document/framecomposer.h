// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_FRAMECOMPOSER_H
#define TINYSVG_FRAMECOMPOSER_H

#include "document/svgdocument.h"

#include <QDomNode>
#include <QString>
#include <QVector>

#include <memory>

class AnimatableAttribute;
class QDomDocument;

/*!
    Composes the static frame of one document time: every animated attribute
    gets the value of the animation that controls it at that time, or its base
    text back when none does, and the DOM is saved over the document's source.

    The animations of one attribute of one element form a group. Two
    animations of a rect's x, a: 1000 .. 3000 frozen, b: 2000 .. 4000 not frozen:
    \code
        t:       0      1000      2000      3000      4000
        shown:   base   a ......  b ........b ......  a (frozen, last key)
    \endcode
    Within a group an active animation beats a frozen one, the later of two
    active ones in document order wins, and of two frozen ones the one that
    ended last (on equal ends the earlier one). Groups without a winner are
    restored in ascending order of their key (path key and name).

    An animated visibility of an element inside \c defs that \c use elements
    show is written to those \c use elements instead of the definition.

    Qt's renderer plays animateTransform and animateColor itself, and applies
    them up to and including their end (begin + dur x repeatCount); animateColor
    even keeps its last colour after it. The library's animations stop at their
    end, as SMIL has it. So that both kinds agree, a renderer animation that is
    not frozen and has ended by the frame's time is renamed in the frame to a
    name the renderer skips ("endedAnimateTransform"); the element stays in
    place, so that no path into the tree moves. With dur="1s", no freeze:
    \code
        t:           0 ...... 999    1000 ......
        frame:       animateTransform endedAnimateTransform (own transform shows)
    \endcode

    Each call rewrites every group and names every renderer animation, so a
    frame does not depend on which frames were composed before. The work per call is linear in the number of
    animations plus the parts of the tree that lead to their elements: all
    elements are resolved in one walk, not one walk from the root each.
*/
class FrameComposer
{
public:
    /*!
        Where the frames' values go in one DOM of the document's structure:
        the element of every group of animations, the use elements that
        receive the visibility of animated definitions, and the renderer
        animations that end. Resolved once, the nodes stay valid for every
        frame composed into that DOM, also after rewrites that keep these
        nodes (FrameLowering renames and moves elements, it replaces none).
    */
    struct Targets
    {
        QVector<int> groupOf; //!< per attribute, its group
        QVector<int> firstOfGroup; //!< per group, its first attribute
        QVector<QDomNode> nodes; //!< per group its element, then the visibility targets
        QVector<const SvgDocument::ElementList *> visibility; //!< per group, the uses it routes to, or null
        QVector<int> firstTarget; //!< per group, the index of its first use in nodes
        QVector<QDomNode> rendererAnimations; //!< the renderer animations that end, in index order
    };

    /*!
        Where compose() writes a frame: the attributes and names of the nodes
        of Targets (node indexes Targets::nodes, animation
        Targets::rendererAnimations). The DOM writer writes those nodes;
        another writer may keep the values elsewhere (FrameTemplate keeps
        them in its open places, and no DOM changes).
    */
    class Writer
    {
    public:
        virtual ~Writer() = default;
        virtual void setAttribute(int node, const QString &name, const QString &value) = 0;
        virtual void removeAttribute(int node, const QString &name) = 0;
        //! The name of renderer animation \a animation; true when it changed.
        virtual bool setTagName(int animation, const QString &tag) = 0;
    };

    //! The renderer animations of \a dom that end without freezing, located.
    static QVector<SvgDocument::EndingRendererAnimation> endingRendererAnimations(const QDomDocument &dom);
    //! The targets of the document's animations in \a dom.
    static Targets resolve(const SvgDocument &document, const QDomDocument &dom);
    //! Composes the frame at \a t into the nodes of \a targets; true when anything was written.
    static bool compose(const SvgDocument &document, const Targets &targets, int t);
    //! Composes the frame at \a t through \a writer; true when anything was written.
    static bool compose(const SvgDocument &document, const Targets &targets, int t, Writer &writer);

    //! Composes the frame at \a t in the document's working DOM and saves it over the source.
    static void composeFrame(SvgDocument &document, int t);
    /*!
        Composes the frame at \a t into \a dom, a DOM of the same structure
        as the document's working DOM; the document itself is not changed.
        True when anything was written.
    */
    static bool compose(const SvgDocument &document, QDomDocument &dom, int t);

private:

    //! Renames the renderer animations of \a targets that have ended by \a t,
    //! and back those that have not; true when a name changed.
    static bool renameEndedAnimations(const SvgDocument &document, const Targets &targets, int t, Writer &writer);
};

#endif // TINYSVG_FRAMECOMPOSER_H
