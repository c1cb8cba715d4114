// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_VALUESYNTAX_H
#define TINYSVG_VALUESYNTAX_H

#include <QChar>
#include <QString>
#include <QStringView>
#include <QVector>

/*!
    The syntax of the values that animations interpolate: numbers, colours,
    number lists, path data and transform lists, read into numbers (and
    letters, for paths and transforms) and numbers written back as text.

    \code
        parsePath("M0 0 10 10")        -> commands "ML", numbers 0 0 10 10
        makePathAbsolute("m1 1 h5 z")  -> "M1 1 H6 Z"
        parseTransformList("rotate(30)") -> letters "r", numbers 30 0 0
        parseColor("hsl(120, 100%, 50%)") -> 0 255 0 255
    \endcode
    AnimatedValue reads and writes its values through these.
*/
class ValueSyntax
{
public:
    //! Function letters of a transform and the count of their normalised parameters.
    static int transformParameterCount(QChar letter);
    //! The letter of the transform function \a name (translate: 't', ...), null for none.
    static QChar transformLetter(QStringView name);
    //! The count of arguments of one path command, -1 for a letter that is none.
    static int pathArgumentCount(QChar command);
    //! The value of hexadecimal digit \a c, -1 for a character that is none.
    static int hexDigit(QChar c);
    //! Whether \a text is a keyword: ASCII letters and hyphens, not a name of NaN or infinity.
    static bool isIdentifier(QStringView text);
    //! \a value as the frames write a number: NaN as 0, at most six decimals without
    //! trailing zeros, 15 significant digits from 1e15 on.
    static QString formatNumber(double value);
    //! The user unit and px are the same length.
    static bool sameUnit(const QString &a, const QString &b);
    //! The channels red, green, blue and alpha, each 0 .. 255.
    static bool parseColor(QStringView text, QVector<double> *channels);
    //! Numbers separated by white space or a comma.
    static bool parseNumberList(QStringView text, QVector<double> *numbers);
    //! Path data, with implicitly repeated commands written out, so that
    //! "M0 0 10 10" reads as "M0 0 L10 10". An error ends the path where it
    //! stands, as SVG renders a path up to its first error.
    static void parsePath(QStringView text, QString *commands, QVector<double> *numbers);
    //! Normalises the parameters of one transform function: translate(x) is
    //! translate(x 0), scale(s) scale(s s), rotate(a) rotate(a 0 0).
    static bool appendTransform(QChar letter, const QVector<double> &parameters, QString *letters,
                                QVector<double> *numbers);
    //! A transform list, each function normalised by appendTransform().
    static bool parseTransformList(QStringView text, QString *letters, QVector<double> *numbers);
    //! The path with every command written in absolute coordinates: "m1 1 h5 z"
    //! becomes "M1 1 H6 Z". A relative command counts from the current point;
    //! after a close path that is the start of the subpath.
    static void makePathAbsolute(QString *commands, QVector<double> *numbers);
};

#endif // TINYSVG_VALUESYNTAX_H
