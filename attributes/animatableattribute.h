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
*/
class AnimatableAttribute : public AdjustableAttribute
{
public:
    AnimatableAttribute(const QDomNode &node, const QDomNode &root, const QString &name);
    ~AnimatableAttribute() override;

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
    void setValueCount(int count) { m_valueCount = count; }

private:
    bool m_freeze = true;
    int m_repeatCount = 1;
    int m_begin = 0;
    int m_end = 0;
    bool m_interpolate = true;
    int m_valueCount = 0;
};

#endif // TINYSVG_ANIMATABLEATTRIBUTE_H
