// The growth case: frame and load time of generated documents as their
// number of animated attributes (side by side, or nested as a deep chain) or
// their number of static elements grows. benchmarks/report fits the exponent
// of time against N.
#include "benchmarks.h"

namespace {

// Animated rectangles in the documents that grow by static content.
constexpr int FixedAnimations = 10;

// Qt's SVG renderer rejects documents nested deeper than about 2,048
// elements (measured: 2,048 levels load, 2,049 do not), so the deep chain
// stops at 2,000 groups instead of 5,000.
const QVector<int> ChainSizes{10, 100, 1000, 2000};

} // namespace

namespace Benchmarks {

const QVector<int> &growthSizes()
{
    static const QVector<int> sizes{10, 100, 1000, 5000};
    return sizes;
}

void registerGrowthCases()
{
    struct Family
    {
        QString name;
        std::function<QString(int)> make;
        QVector<int> sizes;
    };
    const QVector<Family> families{
        {QStringLiteral("siblings"), [](int n) { return Subjects::animatedSiblings(n); }, growthSizes()},
        {QStringLiteral("chain"), [](int n) { return Subjects::animatedChain(n); }, ChainSizes},
        {QStringLiteral("size"), [](int n) { return Subjects::staticWithAnimations(n, FixedAnimations); },
         growthSizes()},
    };
    for (const Family &family : families) {
        for (const int n : family.sizes) {
            const auto make = family.make;
            const QString subject = family.name + QLatin1Char('/') + QString::number(n);
            addFramePair(QStringLiteral("growth_frame"), subject, [make, n] { return make(n); });
            addLoadPair(QStringLiteral("growth_load"), subject, [make, n] { return make(n); });
        }
    }
}

} // namespace Benchmarks
