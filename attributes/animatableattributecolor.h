// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_ANIMATABLEATTRIBUTECOLOR_H
#define TINYSVG_ANIMATABLEATTRIBUTECOLOR_H

#include "attributes/animatableattribute.h"

#include <QColor>
#include <QStringList>
#include <QVector>

/*!
    A colour, interpolated per red, green and blue channel and written as
    #rrggbb: #000000 and #ffffff at the midpoint give #7f7f7f (each channel
    truncated). Alpha plays no part. A key text that names no colour gives an
    invalid QColor, which counts with the channels QColor reports for it.
*/
class AnimatableAttributeColor : public AnimatableAttribute
{
public:
    AnimatableAttributeColor(const QDomNode &node, const SvgElement &element, const QString &name,
                             const QStringList &keys);
    ~AnimatableAttributeColor() override;

    Kind kind() const override { return Kind::Color; }

    QString valueAt(int t) const override;

    const QVector<QColor> &values() const { return m_values; }

private:
    QVector<QColor> m_values;
};

#endif // TINYSVG_ANIMATABLEATTRIBUTECOLOR_H
