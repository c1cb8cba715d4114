// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_ANIMATABLEATTRIBUTEFLOATLIST_H
#define TINYSVG_ANIMATABLEATTRIBUTEFLOATLIST_H

#include "attributes/animatableattribute.h"

#include <QStringList>
#include <QVector>

/*!
    A template of text pieces and numbers, such as path data or a list of
    coordinates, whose numbers are interpolated one by one.

    Number characters are the digits, "." and "-"; everything else separates
    numbers ("+" and "e" too, so 1e-5 reads as 1 and -5). The pieces between
    the numbers are taken from the first key once; every key contributes its
    numbers only, so all keys are expected to share one shape:
    \code
        keys        M10,20 L30,40  ;  M50,60 L70,80
        separators  "M"  ","  " L"  ","         (startsWithNumber false)
        numbers     (10, 20, 30, 40)  (50, 60, 70, 80)
        midpoint    M30.000,40.000 L50.000,60.000
    \endcode
    A key whose numbers do not read (1-2, 1.2.3, a lone "-"), or keys with
    different counts of numbers, leave the attribute without key values: it
    then yields the empty text.
*/
class AnimatableAttributeFloatList : public AnimatableAttribute
{
public:
    AnimatableAttributeFloatList(const QDomNode &node, const SvgElement &element, const QString &name,
                                 const QStringList &keys);
    ~AnimatableAttributeFloatList() override;

    Kind kind() const override { return Kind::FloatList; }

    QString valueAt(int t) const override;

    const QVector<QVector<double>> &values() const { return m_values; }
    const QStringList &separators() const { return m_separators; }
    bool startsWithNumber() const { return m_startsWithNumber; }

private:
    QVector<QVector<double>> m_values;
    QStringList m_separators;
    bool m_startsWithNumber = false;
};

#endif // TINYSVG_ANIMATABLEATTRIBUTEFLOATLIST_H
