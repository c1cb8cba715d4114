// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_ANIMATABLEATTRIBUTETEXT_H
#define TINYSVG_ANIMATABLEATTRIBUTETEXT_H

#include "attributes/animatableattribute.h"

#include <QStringList>

/*!
    A keyword such as a visibility, never interpolated. The keys divide the
    simple duration into equal parts, one each: visible;hidden shows visible
    during the first half and hidden from the midpoint on. calcMode plays no
    part.
*/
class AnimatableAttributeText : public AnimatableAttribute
{
public:
    AnimatableAttributeText(const QDomNode &node, const SvgElement &element, const QString &name,
                            const QStringList &keys);
    ~AnimatableAttributeText() override;

    Kind kind() const override { return Kind::Text; }

    QString valueAt(int t) const override;

    const QStringList &values() const { return m_values; }

private:
    QStringList m_values;
};

#endif // TINYSVG_ANIMATABLEATTRIBUTETEXT_H
