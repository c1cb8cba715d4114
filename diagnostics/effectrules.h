// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_EFFECTRULES_H
#define TINYSVG_EFFECTRULES_H

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QVector>

/*!
    What a shape uses of the constructs that the browser model draws beyond
    Qt's renderer (masks, group opacity, filters, pattern fills and
    strokes, markers, the fonts of text), and of each use whether it is
    drawn. The rule asks the code that draws each construct why it would
    not (MaskCompositor, FilterCompositor, PatternLowering, TextLowering),
    so the findings say what the drawing does:
    \code
        <g mask="url(#m)">                    mask url(#m), drawn
        <svg opacity="0.5"><rect/><rect/>     group opacity 0.5, not drawn:
                                              the root's applies to each part
        <g filter="url(#t)">  (feTurbulence)  filter url(#t), not drawn
        <text font-family="Inter, serif">     font "Inter, serif" -> the family chosen
    \endcode
    Budgets that a frame's geometry decides (tiles, marker copies, image
    sizes) are not judged here; the number of masked and filtered elements
    is.
*/
class EffectRules
{
public:
    struct Use {
        QDomElement element; //!< the element of the author's DOM that uses it
        QString construct;   //!< mask, group opacity, filter, pattern, marker, font
        QString detail;      //!< what it uses: "url(#m)", "0.5", the chosen family
        QString reason;      //!< why it is not drawn; empty when it is
    };

    //! Every use in \a author (the author's DOM), in document order.
    static QVector<Use> uses(const QDomDocument &author);
    //! The finding's message for \a use, which is not drawn.
    static QString message(const Use &use);
};

#endif // TINYSVG_EFFECTRULES_H
