// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_ANIMATABLEATTRIBUTE_H
#define TINYSVG_ANIMATABLEATTRIBUTE_H

#include "attributes/adjustableattribute.h"

/*!
    An attribute driven by one SMIL \c animate element: its timing and a list
    of key values held by the concrete kind.

    Timeline of one attribute (begin 1000, dur 2000, fill="freeze"):
    \code
        t:      0 ....... 1000 ========== 3000 ..........
        state:  inactive  | active         | frozen (last value stays)
    \endcode
    The active interval is [begin, end); repeatCount does not lengthen it and
    only shapes the value that a frozen attribute shows after \c end.

    All kinds share one progress computation (keyPositionAt()): the keys are
    spread evenly over one simple duration, and a time maps onto a pair of
    neighbouring keys and a weight between them. With keys 0;10;20 over
    1000 .. 3000:
    \code
        t = 1000  -> keys 0,1  weight 0     -> 0
        t = 1500  -> keys 0,1  weight 0.5   -> 5
        t = 2000  -> keys 1,1  weight 1     -> 10
        t = 2500  -> keys 1,2  weight 0.5   -> 15
    \endcode
    After \c end a frozen attribute keeps counting: with repeatCount 1 the last
    key stays, with 2 the keys run once more and then the first key stays, with
    -1 (indefinite) they cycle forever; repeatCount 0 holds the first key.
*/
class AnimatableAttribute : public AdjustableAttribute
{
public:
    //! The kinds of value an animation drives, one concrete class each.
    enum class Kind {
        Float, //!< AnimatableAttributeFloat
        FloatList, //!< AnimatableAttributeFloatList
        Color, //!< AnimatableAttributeColor
        Text, //!< AnimatableAttributeText
        AdjustablePoint, //!< AnimatableAttributeAdjustablePoint
    };

    //! \a node is the animated element and \a element locates it.
    AnimatableAttribute(const QDomNode &node, const SvgElement &element, const QString &name);
    ~AnimatableAttribute() override;

    //! Which concrete class this is.
    virtual Kind kind() const = 0;

    //! The value text at document time \a t (ms).
    virtual QString valueAt(int t) const = 0;
    //! Rebuilds the attribute from a DOM whose adjustable-point references were
    //! replaced by numbers; \a root is that DOM's document element. Default: nothing.
    virtual void bindToPoints(const QDomNode &root);

    void setTiming(int begin, int end, int repeatCount, bool freeze, bool interpolate);

    bool isActiveAt(int t) const { return m_begin <= t && t < m_end; }
    bool isFrozenAt(int t) const { return t >= m_end && m_freeze; }

    bool freeze() const { return m_freeze; }
    int repeatCount() const { return m_repeatCount; }
    int begin() const { return m_begin; }
    int end() const { return m_end; }
    bool interpolate() const { return m_interpolate; }
    int valueCount() const { return m_valueCount; }

protected:
    //! Where a time falls between two neighbouring keys.
    struct KeyPosition
    {
        int from = 0;
        int to = 0;
        //! 0 at \c from, 1 at \c to; only 0 or 1 when not interpolating.
        double weight = 0.0;
    };

    void setValueCount(int count) { m_valueCount = count; }

    /*!
        The position in the value cycle at time \a t, in [0, 1]: the share of
        the simple duration that has passed, capped by repeatCount and reduced
        to its fractional part after the first cycle. An interval of length 0
        (no dur, or dur 0) has no share to compute; it reads as its end (1, the
        last key) unless repeatCount 0 holds the first key. A negative share (a
        time before \c begin, or after it when the length is negative) reads
        as 0.
    */
    double progressAt(int t) const;
    /*!
        The key pair and weight at time \a t over \a count keys spread evenly
        over the simple duration. \a count is the number of keys the caller
        holds, which must be at least 1; the indices are always within
        [0, count - 1].
    */
    KeyPosition keyPositionAt(int t, int count) const;

    //! The number of keys that may be indexed: valueCount, bounded by the
    //! \a stored number of keys in case the two ever disagree.
    int usableCount(int stored) const { return m_valueCount < stored ? m_valueCount : stored; }

    //! \a text trimmed and read as a number; 0 when it is none, and also for
    //! the infinities and not-a-number that QString::toDouble accepts ("inf",
    //! "nan"), which no attribute can carry.
    static double readNumber(const QString &text);
    //! \a value with three decimals ("0.500", "12.000").
    static QString formatNumber(double value);
    //! a + (b - a) * w, with a finite result even where the difference overflows.
    static double mix(double a, double b, double w);

private:
    bool m_freeze = true;
    int m_repeatCount = 1;
    int m_begin = 0;
    int m_end = 0;
    bool m_interpolate = true;
    int m_valueCount = 0;
};

#endif // TINYSVG_ANIMATABLEATTRIBUTE_H
