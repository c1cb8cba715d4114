#include "document/clockvalue.h"

int ClockValue::parse(const QString &text)
{
    Q_UNUSED(text)
    return 0;
}

void ClockValue::parseInterval(const QString &beginText, const QString &durText, int &begin, int &end)
{
    begin = parse(beginText);
    end = parse(durText) + begin;
}
