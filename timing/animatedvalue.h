// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_ANIMATEDVALUE_H
#define TINYSVG_ANIMATEDVALUE_H

#include <QString>
#include <QStringView>
#include <QVector>

/*!
    One value of an animated attribute, parsed by the type the attribute
    animates as, and the arithmetic an animation function needs on it:
    interpolation, sum, scaling and distance.

    \code
        Number     "10px" .. "30px" at 0.5           -> "20px"
        Color      "red" .. "#0000ff" at 0.5         -> "#800080"
        Paint      "none" .. "red"                   -> discrete
        NumberList "0,0 10,0" .. "10,10 20,10"       -> "5 5 15 5"
        PathData   "M0 0 L10 10" .. "M10 0 L20 20"   -> "M5 0 L15 15"
        Transform  rotate "0 12 12" .. "90 12 12"    -> "rotate(45 12 12)"
        sum        "translate(5 0)" + "rotate(45)"   -> "translate(5 0) rotate(45)"
    \endcode

    All values are kept as a flat list of numbers plus, per type, the text
    that gives them their shape: the unit of a Number, the command letters
    of PathData, one letter per function of a Transform. Two values
    interpolate when their shapes agree; otherwise an animation between them
    is discrete. Paths whose commands differ only in case (l against L)
    agree too: both are then read in absolute coordinates, as SVG 2 path
    interpolation has it ("M0 0 l10 10" .. "M0 0 L20 0" at 0.5 -> "M0 0 L15 5"). Keywords (none, currentColor, url(...), inherit) and Text
    carry only their text and never interpolate.
*/
class AnimatedValue
{
public:
    enum class Type { Number, Color, Paint, NumberList, PathData, Transform, Text };

    //! An invalid value.
    AnimatedValue() = default;

    //! The type by which \a attribute (or CSS property) animates; Text for names it does not know.
    static Type typeOf(QStringView attribute);
    /*!
        \a text read as a value of \a type; invalid when it is not one (empty,
        "1,2a" for a Number, 1e400). Number texts of several numbers (the x of
        a text element) read as a NumberList; a lone word (auto, inherit) for a
        Number or NumberList, and any text of a Color or Paint that is no colour,
        is a keyword.
    */
    static AnimatedValue parse(Type type, QStringView text);
    /*!
        One value of an animateTransform: \a transformType is translate, scale,
        rotate, skewX or skewY, \a text its parameters ("30 12 12", "10,20").
        translate with one parameter moves along x, scale with one scales
        uniformly, rotate takes an angle or an angle and a centre.
    */
    static AnimatedValue parseTransformFunction(QStringView transformType, QStringView text);
    //! \a like with every number 0, unit, path commands and functions kept: where a by-animation starts.
    static AnimatedValue zero(const AnimatedValue &like);

    bool isValid() const { return m_valid; }
    Type type() const { return m_type; }
    //! False for Text, keywords and url() paints; a pair may still not interpolate (see below).
    bool interpolable() const;
    //! True when \a a and \a b can be interpolated with each other: same type and shape.
    static bool interpolable(const AnimatedValue &a, const AnimatedValue &b);

    //! \a path with its commands in absolute coordinates ("m1 1 h5" -> "M1 1 H6"); other values as they are.
    static AnimatedValue absolutePath(const AnimatedValue &path);
    /*!
        The value \a w of the way from \a from to \a to. Values that do not
        interpolate with each other give \a from below 0.5 and \a to from 0.5 on.
    */
    static AnimatedValue interpolate(const AnimatedValue &from, const AnimatedValue &to, double w);
    /*!
        \a a + \a b: numbers add per place (colour channels then clamp to
        0 .. 255); transforms are the list \a a followed by \a b, so \a b is
        post-multiplied. Where nothing adds (Text, keywords, other shapes),
        \a b; an invalid side gives the other.
    */
    static AnimatedValue add(const AnimatedValue &a, const AnimatedValue &b);
    //! \a k times \a v, per number (a rotation's centre stays).
    static AnimatedValue scaled(const AnimatedValue &v, double k);
    /*!
        \a base + \a k times \a step, as accumulation and by-values build
        on authored values: transforms of the same functions add their
        parameters (rotate(90 12 12) + 1 x rotate(90 12 12) = rotate(180 12 12)),
        every other type as add(base, scaled(step, k)).
    */
    static AnimatedValue accumulate(const AnimatedValue &base, const AnimatedValue &step, double k);
    /*!
        Whether values of \a type have a distance for paced timing: numbers,
        colours and transforms do; number lists (points, dash arrays, view
        boxes, coordinate lists) and path data have none in SVG.
    */
    static bool hasDistance(Type type);
    //! The distance for paced timing: |a - b|, or the Euclidean one over the numbers; NaN when none.
    static double distance(const AnimatedValue &a, const AnimatedValue &b);

    //! The attribute text to write into a frame ("20px", "#800080", "rotate(45 12 12)").
    QString toText() const;

    //! The numbers of the value (channels of a colour, parameters of transform functions).
    const QVector<double> &numbers() const { return m_numbers; }
    //! The unit of a Number, the commands of a path, the function letters of a transform, or the text.
    const QString &shape() const { return m_text; }
    //! True for a keyword of a Color or Paint (none, currentColor, url(...)) and for Text.
    bool isKeyword() const { return m_keyword; }

    //! The first function of a transform list alone (empty list: itself).
    AnimatedValue firstFunction() const;

    bool operator==(const AnimatedValue &other) const;
    bool operator!=(const AnimatedValue &other) const { return !(*this == other); }

private:
    Type m_type = Type::Text;
    bool m_valid = false;
    bool m_keyword = false;
    QString m_text;
    QVector<double> m_numbers;
};

#endif // TINYSVG_ANIMATEDVALUE_H
