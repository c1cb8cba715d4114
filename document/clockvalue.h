// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_CLOCKVALUE_H
#define TINYSVG_CLOCKVALUE_H

#include <QString>

/*!
    SMIL clock values in the supported subset, read as signed int milliseconds.

    \code
        "250ms"  -> 250      "1.5s" -> 1500     "2" -> 2000 (seconds without unit)
        "1.9ms"  -> 1        "-0.5s" -> -500    (the product is truncated toward zero)
        "2min", "00:00:02", "500MS", "indefinite", "a.click" -> 0 (not in the subset)
    \endcode

    Products beyond the int range saturate at its limits and the not-a-number
    texts that QString::toDouble accepts ("nan") read as 0, so that every text
    gives a defined time.
*/
class ClockValue
{
public:
    static int parse(const QString &text);
    //! Takes a trailing unit ("ms" or "s") off \a text and returns the
    //! milliseconds it stands for: 1 for "ms", 1000 for "s" or no unit.
    static double takeUnit(QString &text);
    //! Whether \a text is in the subset: parse() reads it rather than giving 0 for an unread text.
    static bool isReadable(const QString &text);
    //! begin = parse(beginText); end = begin + parse(durText), saturating at the int range.
    static void parseInterval(const QString &beginText, const QString &durText, int &begin, int &end);

    //! \a value truncated toward zero, saturating at the int range; NaN gives 0.
    static int toInt(double value);
    //! \a a + \a b without signed overflow: the sum saturates at the int range.
    static int add(int a, int b);
};

#endif // TINYSVG_CLOCKVALUE_H
