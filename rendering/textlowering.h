// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_TEXTLOWERING_H
#define TINYSVG_TEXTLOWERING_H

class QDomDocument;
class QDomElement;
class QString;

/*!
    Rewrites the text of a browser-model frame DOM so that Qt's renderer
    draws it as a browser does:
    \list
    \li the font rules of style sheets, which Qt's renderer drops on text,
        are written into the style attributes of the elements they select
        (FontSheet);
    \li every \c font-family (attribute or style declaration) names the one
        family FontChoice resolves it to, and the root element of a document
        with text names the standard font when it names none;
    \li \c dominant-baseline (inherited, as in CSS) moves the text's \c y by
        the shift of that baseline from the alphabetic one in the resolved
        font: \c middle half the x-height, \c central the middle of ascent
        and descent, \c hanging 80 % of the ascent, \c text-before-edge the
        ascent, \c mathematical half the ascent, \c text-after-edge and
        \c ideographic the descent;
    \li a text with \c letter-spacing (inherited) and nothing but characters
        in it is drawn glyph by glyph: the text element keeps its attributes
        and gets one \c tspan-free child \c text per character at its own
        x, the advance of the text before it plus the spacing after each
        character, placed for the text's \c text-anchor.
    \endlist

    The font measures come from Qt's font database and need a
    QGuiApplication; without one the baselines and spacing stay as written.
*/
class TextLowering
{
public:
    //! Lowers the text of \a dom (parsed without namespace processing) in
    //! place; returns whether anything changed.
    static bool lower(QDomDocument &dom);
    /*!
        Whether lowering reads attribute \a attribute of an element named
        \a localName (a font property, a text's position): a DOM lowered once
        then no longer follows an animation of that attribute, and each
        frame is lowered by itself.
    */
    static bool lowersAttribute(const QString &localName, const QString &attribute);
    /*!
        Why the \c letter-spacing of \a text (a \c text element) is not
        drawn: the text holds elements (\c tspan), or more characters than
        are drawn glyph by glyph. Empty where it has no spacing or it is
        drawn.
    */
    static QString unsupportedReason(const QDomElement &text);
};

#endif // TINYSVG_TEXTLOWERING_H
