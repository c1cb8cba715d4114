#include "common/framepattern.h"

#include <QSet>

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

QString FramePattern::repeatedName(const QString &pattern, const std::vector<int> &times)
{
    QSet<QString> names;
    for (int i = 0; i < static_cast<int>(times.size()); ++i) {
        const QString name = fileName(pattern, i, times.at(i));
        if (names.contains(name))
            return name;
        names.insert(name);
    }
    return QString();
}
