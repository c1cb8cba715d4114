// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_BROWSERCOMPOSER_H
#define TINYSVG_BROWSERCOMPOSER_H

#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

#include "timing/animationfunction.h"
#include "timing/smiltime.h"
#include "timing/timedelement.h"

class AnimatedValue;
class BrowserTimeline;
class KeyTiming;
class MotionPath;

/*!
    Composes the static frame of one document time in the browser timing
    model: every animation element (animate, set, animateColor,
    animateTransform, animateMotion) is timed by a BrowserTimeline, and the
    animations of one attribute of one element form a sandwich over the
    attribute's base value, lowest priority first (the earlier begin of the
    current interval, then the earlier element in document order):

    \code
        <rect x="10">                                 frame at t = 1.5 s (both active)
          <animate attributeName="x" by="5" dur="2s"/>           x = 10 + 3.75
          <animate attributeName="x" begin="1s" to="0" dur="1s"/>  -> to-animation from 13.75: 6.875
        </rect>
    \endcode

    Frames are still pictures: the animation elements are removed from the
    frame DOM, so that Qt's renderer plays nothing on a clock of its own.
    animateMotion is written as a leading translate() and rotate() of the
    element's transform, on top of the transform attribute (and of its
    animations), as SVG places it. An animated presentation attribute that
    the element's style attribute also declares takes the style's value as
    its base, and the declaration is removed from the frame, so that the
    animated value shows, as in browsers.

    The composer reads one DOM (the document's, with the adjustable points'
    references replaced) and writes into DOMs of the same structure that
    prepare() has made frame DOMs of. A frame is a pure function of its time.
*/
class BrowserComposer
{
public:
    //! Reads the animations of \a dom.
    explicit BrowserComposer(const QDomDocument &dom);
    ~BrowserComposer();
    BrowserComposer(const BrowserComposer &) = delete;
    BrowserComposer &operator=(const BrowserComposer &) = delete;

    //! The tag names of the animation elements that the model plays.
    static bool isAnimationElement(const QString &tag);

    //! Whether the DOM holds an animation element that has an effect.
    bool hasAnimations() const { return !m_groups.isEmpty(); }
    //! The latest finite active end, or the end of the first intervals when
    //! the document loops forever, in ms.
    int duration() const;
    const BrowserTimeline &timeline() const { return *m_timeline; }

    //! Where the frames of a prepared DOM write: the element of each group.
    struct Targets
    {
        QVector<QDomElement> elements;
    };
    /*!
        Makes \a dom, a DOM of the structure that the composer read, a frame
        DOM: its animation elements and the style declarations that
        animations override are removed. Returns where frames write into it.
    */
    Targets prepare(QDomDocument &dom) const;
    //! Writes the value of every animated attribute at \a time (ms) into \a targets.
    void compose(const Targets &targets, int time) const;
    //! The attributes that frames write, as (element tag, attribute name) pairs.
    QVector<QPair<QString, QString>> animatedAttributes() const;

private:
    struct Motion;
    struct Animation
    {
        int timed = -1; //!< index in the timeline
        std::shared_ptr<AnimationFunction> function; //!< null for animateMotion
        std::shared_ptr<Motion> motion; //!< animateMotion only
        // A colour animation to or from currentColor where color is animated:
        // its texts and target, and the group of that color animation.
        std::shared_ptr<AnimationFunction::Attributes> raw;
        QDomElement target;
        int colourElement = -1;
        int colourGroup = -1;
    };
    struct Group
    {
        int element = -1; //!< pre-order index of the target among the DOM's elements
        QString tag;
        QString attribute; //!< "transform" for a motion group as well
        bool hasBase = false; //!< the element declares the attribute (or the style the property)
        QString baseText;
        std::shared_ptr<AnimatedValue> base; //!< the underlying value of the sandwich
        bool fromStyle = false; //!< the base comes from the style attribute
        QVector<int> animations; //!< attribute animations, in document order
        QVector<int> motions; //!< animateMotion elements, in document order
        int opacityGroup = -1; //!< a colour that may be translucent: the group of its opacity
    };

    //! One animation of a sandwich at a time: its interval's begin, its index and its state.
    struct Entry
    {
        SmilTime begin;
        int order;
        TimingState state;
    };
    //! Those of \a animations that apply at \a time, lowest priority first.
    std::vector<Entry> sandwich(const QVector<int> &animations, int time) const;

    void read(const QDomDocument &dom);
    //! The group of \a attribute of \a element (pre-order index \a target), made when there is none.
    int groupFor(QHash<QPair<int, QString>, int> *groupOf, int target, const QDomElement &element,
                 const QString &attribute);
    //! Gives each animated colour that may be translucent, and each colour of an animated opacity, the group of its partner.
    void pairTranslucentColours(QHash<QPair<int, QString>, int> *groupOf, const QVector<QDomElement> &elements);
    //! The value of \a group at \a time: its text, or a null string when nothing applies.
    QString groupText(const Group &group, int time) const;
    QString motionText(const Group &group, int time) const;

    QVector<Animation> m_animations;
    QVector<Group> m_groups;
    QVector<int> m_animationElements; //!< pre-order indices of the elements removed from frames
    std::unique_ptr<BrowserTimeline> m_timeline;
};

#endif // TINYSVG_BROWSERCOMPOSER_H
