// Items made from one text draw one load until an edit: an edit reaches only
// the item edited, whichever item holds the load and in whatever order the
// items go.
#include <tinysvg/tinysvgitem.h>

#include "items/sharedload.h"
#include "rendering.h"

#include <QtTest>

#include <memory>

namespace {

const QString Plain = QStringLiteral(
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 40 40' width='40' height='40'>\n"
    "  <adjustablePoint id='p' posX='30' posY='20' minX='0' maxX='40' minY='0' maxY='40'/>\n"
    "  <rect x='4' y='4' width='20' height='20' fill='#2563eb' fill-opacity='1' stroke='#111111' stroke-width='2'>\n"
    "    <animate attributeName='width' values='10;30' dur='1s' fill='freeze'/>\n"
    "  </rect>\n"
    "  <path d='M4,36 L p.posX,p.posY' fill='none' stroke='#dc2626' stroke-width='3'/>\n"
    "</svg>");

// In the default model the clip shapes erase with a companion document,
// whose points move with those of the document.
const QString Clipped = QStringLiteral(
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 40 40' width='40' height='40'>\n"
    "  <adjustablePoint id='p' posX='30' posY='20' minX='0' maxX='40' minY='0' maxY='40'/>\n"
    "  <defs>\n"
    "    <clipPath id='curtain'>\n"
    "      <rect x='0' y='0' width='40' height='40'>\n"
    "        <animate attributeName='x' from='0' to='30' dur='1s' fill='freeze'/>\n"
    "      </rect>\n"
    "    </clipPath>\n"
    "  </defs>\n"
    "  <g clip-path='url(#curtain)'>\n"
    "    <rect x='2' y='2' width='36' height='36' fill='#16a34a' fill-opacity='1' stroke='#14532d' stroke-width='2'/>\n"
    "    <path d='M4,36 L p.posX,p.posY' fill='none' stroke='#dc2626' stroke-width='3'/>\n"
    "  </g>\n"
    "</svg>");

const QString Other = QStringLiteral(
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 40 40' width='40' height='40'>\n"
    "  <circle cx='20' cy='20' r='8' fill='#f59e0b'>\n"
    "    <animate attributeName='r' values='4;16' dur='1s' fill='freeze'/>\n"
    "  </circle>\n"
    "</svg>");

enum class Edit { Fill, FillOpacity, Outline, OutlineWidth, PointMove, Reset };

} // namespace

Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(TimingModel)

namespace {

void apply(TinySvgItem &item, Edit edit)
{
    switch (edit) {
    case Edit::Fill:
        item.setFillColor(QColor(QStringLiteral("#f97316")));
        break;
    case Edit::FillOpacity:
        item.setFillOpacity(90);
        break;
    case Edit::Outline:
        item.setOutlineColor(QColor(QStringLiteral("#22c55e")));
        break;
    case Edit::OutlineWidth:
        item.setOutlineWidth(5);
        break;
    case Edit::PointMove:
        item.setAdjustablePointPos(0, QPointF(12, 6));
        break;
    case Edit::Reset:
        item.resetSvgContent(Other);
        break;
    }
}

QImage paintAt(TinySvgItem &item, int time)
{
    item.setCurrentTime(time);
    return TestRendering::paintItem(item);
}

// How many items hold the load of text in model.
long holders(const QString &text, TimingModel model)
{
    const std::shared_ptr<SharedLoad> load = SharedLoad::find(text, model, SharedLoad::keyOf(text, model));
    return load ? load.use_count() - 1 : 0;
}

void addModels(const char *name, const QString &text)
{
    for (const TimingModel model : {TimingModel::Default, TimingModel::Browser}) {
        const char *modelName = model == TimingModel::Default ? "default" : "browser";
        QTest::addRow("%s/%s", name, modelName) << text << model;
    }
}

} // namespace


class TestSharedLoad : public QObject
{
    Q_OBJECT

private slots:
    void editsStayPerItem_data();
    void editsStayPerItem();
    void framesAtOtherTimes_data();
    void framesAtOtherTimes();
    void firstFrameAtAnotherTime_data();
    void firstFrameAtAnotherTime();
    void destructionOrder_data();
    void destructionOrder();
};

void TestSharedLoad::editsStayPerItem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TimingModel>("model");
    QTest::addColumn<Edit>("edit");
    const QVector<QPair<const char *, Edit>> edits{{"fill", Edit::Fill},
                                                   {"fill-opacity", Edit::FillOpacity},
                                                   {"outline", Edit::Outline},
                                                   {"outline-width", Edit::OutlineWidth},
                                                   {"point", Edit::PointMove},
                                                   {"reset", Edit::Reset}};
    const QVector<QPair<const char *, QString>> texts{{"plain", Plain}, {"clipped", Clipped}};
    for (const auto &[textName, text] : texts) {
        for (const TimingModel model : {TimingModel::Default, TimingModel::Browser}) {
            for (const auto &edit : edits) {
                QTest::addRow("%s/%s/%s", textName, model == TimingModel::Default ? "default" : "browser",
                              edit.first)
                    << text << model << edit.second;
            }
        }
    }
}

void TestSharedLoad::editsStayPerItem()
{
    QFETCH(QString, text);
    QFETCH(TimingModel, model);
    QFETCH(Edit, edit);
    constexpr int Time = 500;

    // What an item drawing a load of its own draws, before and after the edit.
    QImage untouched;
    QImage edited;
    {
        TinySvgItem alone(text, model);
        untouched = paintAt(alone, Time);
        apply(alone, edit);
        edited = paintAt(alone, Time);
    }
    QVERIFY(edited != untouched);
    QCOMPARE(holders(text, model), 0L);

    TinySvgItem first(text, model);
    TinySvgItem second(text, model);
    QCOMPARE(holders(text, model), 2L);
    QCOMPARE(paintAt(first, Time), untouched);
    QCOMPARE(paintAt(second, Time), untouched);

    // The first edit of an item that shares the load takes a load of its own.
    apply(first, edit);
    QCOMPARE(holders(text, model), 1L);
    QCOMPARE(paintAt(second, Time), untouched);
    QCOMPARE(paintAt(first, Time), edited);

    // The item left holding the load alone keeps it for its edit.
    apply(second, edit);
    QCOMPARE(holders(text, model), 0L);
    QCOMPARE(paintAt(second, Time), edited);
    QCOMPARE(paintAt(first, Time), edited);

    // A later item of the text loads it anew: the edits did not reach that load.
    TinySvgItem third(text, model);
    QCOMPARE(paintAt(third, Time), untouched);
}

void TestSharedLoad::framesAtOtherTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TimingModel>("model");
    addModels("plain", Plain);
    addModels("clipped", Clipped);
}

void TestSharedLoad::framesAtOtherTimes()
{
    QFETCH(QString, text);
    QFETCH(TimingModel, model);
    const QVector<int> times{0, 300, 700, 950};
    QVector<QImage> expected;
    for (const int time : times) {
        TinySvgItem alone(text, model);
        expected.append(paintAt(alone, time));
    }
    QVERIFY(expected.at(0) != expected.at(2));

    // Items sharing the load, each at its own time, painted in turns.
    TinySvgItem first(text, model);
    TinySvgItem second(text, model);
    for (int round = 0; round < 2; ++round) {
        for (int n = 0; n < times.size(); ++n) {
            const int other = times.size() - 1 - n;
            QCOMPARE(paintAt(first, times.at(n)), expected.at(n));
            QCOMPARE(paintAt(second, times.at(other)), expected.at(other));
            QCOMPARE(paintAt(second, times.at(n)), expected.at(n));
        }
    }
}

void TestSharedLoad::firstFrameAtAnotherTime_data()
{
    framesAtOtherTimes_data();
}

// An item whose first frame is at another time than the one its load drew
// last takes renderers of its own at once: the items in step keep theirs as
// they were, and the next frame of theirs parses nothing more than it would alone.
void TestSharedLoad::firstFrameAtAnotherTime()
{
    QFETCH(QString, text);
    QFETCH(TimingModel, model);
    QImage expected;
    {
        TinySvgItem alone(text, model);
        expected = paintAt(alone, 700);
    }

    TinySvgItem first(text, model);
    TinySvgItem second(text, model);
    paintAt(first, 300);
    const std::shared_ptr<SharedLoad> load = SharedLoad::find(text, model, SharedLoad::keyOf(text, model));
    QVERIFY(load);
    const int loads = load->renderer->loads();
    QCOMPARE(load->drawnTime, 300);

    QCOMPARE(paintAt(second, 700), expected);
    QCOMPARE(load->renderer->loads(), loads);
    QCOMPARE(load->drawnTime, 300);
    QCOMPARE(paintAt(first, 700), expected);
}

void TestSharedLoad::destructionOrder_data()
{
    framesAtOtherTimes_data();
}

void TestSharedLoad::destructionOrder()
{
    QFETCH(QString, text);
    QFETCH(TimingModel, model);
    constexpr int Time = 400;
    QImage expected;
    {
        TinySvgItem alone(text, model);
        expected = paintAt(alone, Time);
    }

    auto first = std::make_unique<TinySvgItem>(text, model);
    auto second = std::make_unique<TinySvgItem>(text, model);
    QCOMPARE(paintAt(*first, Time), expected);
    first.reset();
    QCOMPARE(holders(text, model), 1L);
    QCOMPARE(paintAt(*second, 0), paintAt(*second, 0));
    QCOMPARE(paintAt(*second, Time), expected);

    // A third item joins the load that the second still holds, and outlives it.
    auto third = std::make_unique<TinySvgItem>(text, model);
    QCOMPARE(holders(text, model), 2L);
    second.reset();
    QCOMPARE(paintAt(*third, Time), expected);
    third->setFillColor(QColor(QStringLiteral("#f97316")));
    QVERIFY(paintAt(*third, Time) != expected);
    third.reset();
    QCOMPARE(holders(text, model), 0L);
}

QTEST_MAIN(TestSharedLoad)
#include "tst_sharedload.moc"
