// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_ANIMATABLEATTRIBUTEFLOAT_H
#define TINYSVG_ANIMATABLEATTRIBUTEFLOAT_H

#include "attributes/animatableattribute.h"

#include <QStringList>
#include <QVector>

/*!
    A single number, interpolated linearly between keys and written with three
    decimals: keys 0;10 at the midpoint give "5.000". A key text that is no
    number reads as 0.
*/
class AnimatableAttributeFloat : public AnimatableAttribute
{
public:
    AnimatableAttributeFloat(const QDomNode &node, const SvgElement &element, const QString &name,
                             const QStringList &keys);
    ~AnimatableAttributeFloat() override;

    Kind kind() const override { return Kind::Float; }

    QString valueAt(int t) const override;

    const QVector<double> &values() const { return m_values; }

private:
    QVector<double> m_values;
};

#endif // TINYSVG_ANIMATABLEATTRIBUTEFLOAT_H
