// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_CLOCKVALUE_H
#define TINYSVG_CLOCKVALUE_H

#include <QString>

/*!
    SMIL clock values in the supported subset: a decimal number with an
    optional unit "ms" or "s" (seconds without a unit). Results are ms.
*/
class ClockValue
{
public:
    static int parse(const QString &text);
    //! begin = parse(beginText); end = begin + parse(durText).
    static void parseInterval(const QString &beginText, const QString &durText, int &begin, int &end);
};

#endif // TINYSVG_CLOCKVALUE_H
