#include "common/framepattern.h"

namespace FramePattern {

bool isSequence(const QString &pattern)
{
    return pattern.contains(QLatin1String("{n}")) || pattern.contains(QLatin1String("{t}"));
}

QString fileName(const QString &pattern, int index, int itemTime)
{
    QString name = pattern;
    name.replace(QLatin1String("{n}"), QStringLiteral("%1").arg(index, 4, 10, QLatin1Char('0')));
    name.replace(QLatin1String("{t}"), QString::number(itemTime));
    return name;
}

} // namespace FramePattern
