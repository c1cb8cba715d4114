// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_ANIMATABLEATTRIBUTEADJUSTABLEPOINT_H
#define TINYSVG_ANIMATABLEATTRIBUTEADJUSTABLEPOINT_H

#include "attributes/animatableattribute.h"

#include <memory>

/*!
    An animation whose key texts refer to adjustable-point coordinates
    ("p1.posX"), which are numbers only once the user has placed the points.

    The proxy keeps the animation element's locator and builds its numeric
    attribute, the delegate, whenever the document binds its points against a
    DOM in which every reference has been replaced by the point's coordinate:
    \code
        <animate values="p1.posX;50"/>, p1 at posX 20   -> delegate: float 20;50
        point moved to 30, bound again                  -> delegate: float 30;50
        <animate from="p1.posX p1.posY" to="0 0"/>      -> delegate: float list
    \endcode
    The delegate gets the proxy's timing; until the first binding there is
    none, and the value is the empty text.
*/
class AnimatableAttributeAdjustablePoint : public AnimatableAttribute
{
public:
    //! \a node is the animated element, \a animationElement locates the
    //! animate element that drives it.
    AnimatableAttributeAdjustablePoint(const QDomNode &node, const SvgElement &element, const QString &name,
                                       const SvgElement &animationElement);
    ~AnimatableAttributeAdjustablePoint() override;

    Kind kind() const override { return Kind::AdjustablePoint; }

    QString valueAt(int t) const override;
    void bindToPoints(const QDomNode &root) override;

    //! The key texts of the animation element that a binding reads.
    struct KeyTexts
    {
        QString from;
        QString to;
        QString values;
    };
    //! The key texts as \a animation, the element animationElement() locates, holds them.
    static KeyTexts keyTexts(const QDomNode &animation);
    /*!
        Builds the delegate from key texts in which every reference was
        replaced by the point's coordinate, as bindToPoints() does from a
        DOM so replaced. The delegate carries the keys and the timing; the
        proxy keeps the base text.
    */
    void bindToKeys(const KeyTexts &keys);

    //! The numeric attribute of the last binding; null before the first.
    const std::shared_ptr<AnimatableAttribute> &delegate() const { return m_delegate; }
    const SvgElement &animationElement() const { return m_animationElement; }

private:
    std::shared_ptr<AnimatableAttribute> m_delegate;
    SvgElement m_animationElement;
};

#endif // TINYSVG_ANIMATABLEATTRIBUTEADJUSTABLEPOINT_H
