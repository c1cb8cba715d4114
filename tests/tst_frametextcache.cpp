#include "document/svgdocument.h"
#include "dom/svgnames.h"
#include "rendering/documentloader.h"
#include "rendering/frametextcache.h"
#include "styling/styleregistry.h"
#include "styling/stylestate.h"

#include <QtTest>

// The frame texts kept between draws: one lowered copy serves every time
// until the document changes, and what it gives after a change is what a
// cache made afresh gives.
class TestFrameTextCache : public QObject
{
    Q_OBJECT

private slots:
    void oneLoweringServesEveryTime_data();
    void oneLoweringServesEveryTime();
};

namespace {

// A moving rectangle (animated by the library in both models) beside a
// point-sized one, so that edits reach both the template and the points.
const QString Moving = QStringLiteral(
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20">)"
    R"(<adjustablePoint id="p" posX="4" posY="5"/>)"
    R"(<rect width="p.posX" height="p.posY" fill="red"/>)"
    R"(<rect y="10" width="4" height="4" fill="green">)"
    R"(<animate attributeName="x" values="0;16" dur="1s" repeatCount="indefinite"/></rect></svg>)");

} // namespace

Q_DECLARE_METATYPE(TimingModel)

void TestFrameTextCache::oneLoweringServesEveryTime_data()
{
    QTest::addColumn<TimingModel>("model");
    QTest::newRow("default model") << TimingModel::Default;
    QTest::newRow("browser model") << TimingModel::Browser;
}

void TestFrameTextCache::oneLoweringServesEveryTime()
{
    QFETCH(TimingModel, model);
    SvgDocument document = DocumentLoader::load(Moving, model);
    StyleState style;
    StyleRegistry::registerStyleAttributes(document, style,
                                           {QStringLiteral("fill"), SvgNames::PosXAttribute, SvgNames::PosYAttribute});

    FrameTextCache texts;
    const QByteArray first = texts.frameText(document, 0);
    const quint64 generation = texts.generation();
    const QByteArray later = texts.frameText(document, 500);
    QVERIFY(later != first);
    QCOMPARE(texts.frameText(document, 0), first);
    QCOMPARE(texts.generation(), generation);
    QCOMPARE(later, FrameTextCache().frameText(document, 500));

    // A colour change is a new structure: lowered anew, and nothing of the
    // frames written before shows.
    StyleRegistry::setStyleAttribute(document, style, QStringLiteral("fill"), QStringLiteral("blue"), QString());
    const QByteArray blue = texts.frameText(document, 500);
    QVERIFY(texts.generation() != generation);
    QVERIFY(blue.contains("fill=\"blue\""));
    QCOMPARE(blue, FrameTextCache().frameText(document, 500));

    // A point move: the frames follow the coordinates.
    StyleRegistry::moveAdjustablePoint(document, style, QStringLiteral("p"), QStringLiteral("7"), QStringLiteral("5"));
    const QByteArray moved = texts.frameText(document, 250);
    QVERIFY(moved.contains("width=\"7\""));
    QCOMPARE(moved, FrameTextCache().frameText(document, 250));
}

QTEST_MAIN(TestFrameTextCache)
#include "tst_frametextcache.moc"
