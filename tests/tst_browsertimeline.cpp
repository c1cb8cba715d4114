#include "timing/browsertimeline.h"
#include "timing/smiltime.h"
#include "timing/timingparser.h"

#include <QtTest>
#include <QXmlStreamReader>

class TestBrowserTimeline : public QObject
{
    Q_OBJECT
private slots:
    void smilTime();
    void clockValue_data();
    void clockValue();
    void list_data();
    void list();
    void intervals_data();
    void intervals();
    void state_data();
    void state();
    void pureFunction_data();
    void pureFunction();
    void oneHourSeek();
    void endlessLoops_data();
    void endlessLoops();
    void hostile_data();
    void hostile();
    void documentDuration_data();
    void documentDuration();
    void unusedConditions();
};

namespace {

using Condition = TimingParser::Condition;
using Phase = TimingState::Phase;

// Animation elements written as SVG, read into their timing attributes.
QVector<TimingAttributes> readFixture(const QString &elements)
{
    QVector<TimingAttributes> result;
    QXmlStreamReader reader(QStringLiteral("<svg>") + elements + QStringLiteral("</svg>"));
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() == QLatin1String("svg"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const auto value = [&attributes](const char *name) {
            const QString key = QLatin1String(name);
            return attributes.hasAttribute(key) ? attributes.value(key).toString() : QString();
        };
        TimingAttributes element;
        element.tag = reader.name().toString();
        element.id = value("id");
        element.begin = value("begin");
        element.end = value("end");
        element.dur = value("dur");
        element.repeatCount = value("repeatCount");
        element.repeatDur = value("repeatDur");
        element.min = value("min");
        element.max = value("max");
        element.restart = value("restart");
        element.fill = value("fill");
        result.append(element);
    }
    Q_ASSERT(!reader.hasError());
    return result;
}

int indexOf(const QVector<TimingAttributes> &elements, const QString &id)
{
    for (int i = 0; i < elements.size(); ++i) {
        if (elements.at(i).id == id)
            return i;
    }
    return -1;
}

SmilTime ms(double value)
{
    return SmilTime::fromMilliseconds(value);
}

QString inMilliseconds(SmilTime time)
{
    if (time.isIndefinite())
        return QStringLiteral("indefinite");
    if (time.isUnresolved())
        return QStringLiteral("unresolved");
    return QString::number(time.milliseconds(), 'g', 15);
}

// "[0,1000) [1250,2250)", in milliseconds.
QString describe(const QVector<BrowserTimeline::Interval> &intervals)
{
    QStringList parts;
    for (const BrowserTimeline::Interval &interval : intervals)
        parts << QStringLiteral("[%1,%2)").arg(inMilliseconds(interval.begin), inMilliseconds(interval.end));
    return parts.join(QLatin1Char(' '));
}

QString describe(const Condition &condition)
{
    const QString offset = condition.offset == SmilTime() ? QString()
        : QLatin1Char(' ') + (condition.offset > SmilTime() ? QStringLiteral("+") : QString())
            + inMilliseconds(condition.offset) + QStringLiteral("ms");
    switch (condition.kind) {
    case Condition::Kind::Offset:
        return inMilliseconds(condition.offset) + QStringLiteral("ms");
    case Condition::Kind::SyncBegin:
        return condition.id + QStringLiteral(".begin") + offset;
    case Condition::Kind::SyncEnd:
        return condition.id + QStringLiteral(".end") + offset;
    case Condition::Kind::Repeat:
        return condition.id + QStringLiteral(".repeat(%1)").arg(condition.repeat) + offset;
    case Condition::Kind::Indefinite:
        return QStringLiteral("indefinite");
    case Condition::Kind::Event:
        return QStringLiteral("event ") + condition.id + QLatin1Char('/') + condition.text;
    case Condition::Kind::AccessKey:
        return QStringLiteral("accessKey") + offset;
    case Condition::Kind::Wallclock:
        return QStringLiteral("wallclock");
    }
    return QString();
}

QString describe(const TimingState &state)
{
    static const char *const phases[] = {"inactive", "active", "frozen"};
    if (state.phase == Phase::Inactive)
        return QStringLiteral("inactive");
    return QStringLiteral("%1 from %2 iteration %3 progress %4%5")
        .arg(QLatin1String(phases[int(state.phase)]), inMilliseconds(state.intervalBegin))
        .arg(state.iteration)
        .arg(state.progress, 0, 'g', 6)
        .arg(state.indefiniteSimpleDuration ? QStringLiteral(" (indefinite d)") : QString());
}

} // namespace

void TestBrowserTimeline::smilTime()
{
    // SMIL's order: resolved < indefinite < unresolved.
    QVERIFY(SmilTime::latest() < SmilTime::indefinite());
    QVERIFY(SmilTime::indefinite() < SmilTime::unresolved());
    QVERIFY(SmilTime::earliest() < ms(-1));

    QCOMPARE(SmilTime::fromMilliseconds(250.0004).microseconds(), qint64(250000));
    QCOMPARE(SmilTime::fromMilliseconds(-0.0006).microseconds(), qint64(-1));
    QVERIFY(SmilTime::fromMilliseconds(qQNaN()).isUnresolved());
    QCOMPARE(SmilTime::fromMilliseconds(1e300), SmilTime::latest());
    QCOMPARE(SmilTime::fromMilliseconds(-qInf()), SmilTime::earliest());
    QCOMPARE(SmilTime::fromMicroseconds(std::numeric_limits<qint64>::max()), SmilTime::latest());

    // Sums saturate and propagate the special values.
    QCOMPARE(SmilTime::latest() + SmilTime::latest(), SmilTime::latest());
    QCOMPARE(SmilTime::earliest() - SmilTime::latest(), SmilTime::earliest());
    QCOMPARE(ms(5) + SmilTime::indefinite(), SmilTime::indefinite());
    QCOMPARE(SmilTime::indefinite() + SmilTime::unresolved(), SmilTime::unresolved());
    QCOMPARE(SmilTime::indefinite() - ms(5), SmilTime::indefinite());
    QCOMPARE(ms(5) - SmilTime::indefinite(), SmilTime::unresolved());

    // A simple duration times a repeat count.
    QCOMPARE(ms(600) * 2.5, ms(1500));
    QCOMPARE(ms(1000) * 1e300, SmilTime::latest());
    QCOMPARE(SmilTime::indefinite() * 3, SmilTime::indefinite());
    QVERIFY((ms(1) * qQNaN()).isUnresolved());

    // Diagnostics print exact decimals.
    QCOMPARE(ms(1251).toString(), QStringLiteral("1.251s"));
    QCOMPARE(ms(-500).toString(), QStringLiteral("-0.5s"));
    QCOMPARE(SmilTime::fromMicroseconds(-40).toString(), QStringLiteral("-40us"));
    QCOMPARE(SmilTime::indefinite().toString(), QStringLiteral("indefinite"));
}

void TestBrowserTimeline::clockValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("us");

    QTest::newRow("full clock") << "02:30:03" << true << qint64(9003000000);
    QTest::newRow("full clock, fraction") << "00:00:01.5" << true << qint64(1500000);
    QTest::newRow("hours of three digits") << "100:00:00" << true << qint64(360000000000);
    QTest::newRow("partial clock") << "45:10.25" << true << qint64(2710250000);
    QTest::newRow("seconds, no metric") << "300" << true << qint64(300000000);
    QTest::newRow("seconds") << "1.5s" << true << qint64(1500000);
    QTest::newRow("milliseconds") << "1.9ms" << true << qint64(1900);
    QTest::newRow("minutes") << "1.5min" << true << qint64(90000000);
    QTest::newRow("hours") << "0.5h" << true << qint64(1800000000);
    QTest::newRow("leading fraction") << ".67s" << true << qint64(670000);
    QTest::newRow("blanks around") << " \t0.25s\n" << true << qint64(250000);
    QTest::newRow("below a microsecond rounds") << "0.0004ms" << true << qint64(0);
    QTest::newRow("many fraction digits") << "0.1000000000000000000001s" << true << qint64(100000);
    QTest::newRow("huge saturates") << "99999999999999999999999999h" << true << SmilTime::maxMicroseconds();

    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("blank") << "   " << false << qint64(0);
    QTest::newRow("signed") << "-1s" << false << qint64(0);
    QTest::newRow("plus") << "+1s" << false << qint64(0);
    QTest::newRow("blank before metric") << "1 s" << false << qint64(0);
    QTest::newRow("exponent") << "1e300s" << false << qint64(0);
    QTest::newRow("metric alone") << "ms" << false << qint64(0);
    QTest::newRow("dot alone") << ".s" << false << qint64(0);
    QTest::newRow("trailing dot") << "1.s" << false << qint64(0);
    QTest::newRow("upper-case metric") << "2S" << false << qint64(0);
    QTest::newRow("unknown metric") << "2sec" << false << qint64(0);
    QTest::newRow("60 seconds") << "00:60" << false << qint64(0);
    QTest::newRow("60 minutes") << "01:60:00" << false << qint64(0);
    QTest::newRow("one-digit minutes") << "1:00" << false << qint64(0);
    QTest::newRow("one-digit seconds") << "00:00:5" << false << qint64(0);
    QTest::newRow("clock with metric") << "00:01s" << false << qint64(0);
    QTest::newRow("indefinite") << "indefinite" << false << qint64(0);
    QTest::newRow("nan") << "nan" << false << qint64(0);
    QTest::newRow("inf") << "inf" << false << qint64(0);
}

void TestBrowserTimeline::clockValue()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, us);

    SmilTime value = SmilTime::unresolved();
    QCOMPARE(TimingParser::parseClockValue(text, &value), valid);
    if (valid)
        QCOMPARE(value.microseconds(), us);
    else
        QVERIFY(value.isUnresolved());
}

void TestBrowserTimeline::list_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("allValid");
    QTest::addColumn<QString>("conditions");

    QTest::newRow("mixed list")
        << "0; a.end+0.25s; -1s; b.repeat(2)-100ms; click; indefinite" << true
        << "0ms | a.end +250ms | -1000ms | b.repeat(2) -100ms | event /click | indefinite";
    QTest::newRow("blanks around the sign") << "a.begin + 2s;b.end -\t.5s" << true
                                            << "a.begin +2000ms | b.end -500ms";
    QTest::newRow("id with hyphen and underscore") << "spinner_oJFS.begin+0.2s;x-1.end" << true
                                                   << "spinner_oJFS.begin +200ms | x-1.end";
    QTest::newRow("escaped dot in id") << "a\\.b.end" << true << "a.b.end";
    QTest::newRow("event on another element") << "rect1.click+1s" << true << "event rect1/rect1.click+1s";
    QTest::newRow("accessKey and wallclock") << "accessKey(a)+1s; wallclock(2026-12-24T23:00:00Z)" << true
                                             << "accessKey +1000ms | wallclock";
    QTest::newRow("signed offsets") << "+1.5s; - 2min" << true << "1500ms | -120000ms";
    QTest::newRow("trailing semicolon") << "1s;" << true << "1000ms";

    QTest::newRow("invalid values left out") << "1s; 2 s; a.end+; .begin; b.repeat(0); c.repeat(x); 3s" << false
                                             << "1000ms | 3000ms";
    QTest::newRow("empty list") << "" << false << "";
    QTest::newRow("exponent offset") << "1e3s" << false << "";
}

void TestBrowserTimeline::list()
{
    QFETCH(QString, text);
    QFETCH(bool, allValid);
    QFETCH(QString, conditions);

    bool valid = !allValid;
    QStringList described;
    for (const Condition &condition : TimingParser::parseList(text, &valid))
        described << describe(condition);
    QCOMPARE(described.join(QStringLiteral(" | ")), conditions);
    QCOMPARE(valid, allValid);
}

void TestBrowserTimeline::intervals_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("id");
    QTest::addColumn<double>("until");
    QTest::addColumn<QString>("intervals");

    // IAD = 2.5 x 2 s = 5 s.
    QTest::newRow("repeatCount 2.5") << R"(<animate id="a" dur="2s" repeatCount="2.5"/>)" << "a" << 10000.0
                                     << "[0,5000)";
    // IAD = MIN(3 x 2 s, 3 s) = 3 s.
    QTest::newRow("repeatDur shorter than the repeats")
        << R"(<animate id="a" dur="2s" repeatCount="3" repeatDur="3s"/>)" << "a" << 10000.0 << "[0,3000)";
    // IAD = MIN(2 x 2 s, 10 s) = 4 s.
    QTest::newRow("repeatDur longer than the repeats")
        << R"(<animate id="a" dur="2s" repeatCount="2" repeatDur="10s"/>)" << "a" << 10000.0 << "[0,4000)";
    // IAD = repeatDur, with no repeatCount.
    QTest::newRow("repeatDur alone") << R"(<animate id="a" dur="2s" repeatDur="4.5s"/>)" << "a" << 10000.0
                                     << "[0,4500)";
    // PAD = MIN(4 s, 1.5 s - 0).
    QTest::newRow("end before dur") << R"(<animate id="a" dur="4s" end="1.5s"/>)" << "a" << 10000.0
                                    << "[0,1500)";
    // d indefinite: PAD = end - begin = 2 s.
    QTest::newRow("end without dur") << R"(<animate id="a" begin="1s" end="3s"/>)" << "a" << 10000.0
                                     << "[1000,3000)";
    // The end list has only times before the begin: no interval at all.
    QTest::newRow("every end before the begin") << R"(<animate id="a" begin="2s" dur="1s" end="1s"/>)" << "a"
                                                << 10000.0 << "";
    // The first end >= 2 s is 3 s.
    QTest::newRow("end list, first end after the begin")
        << R"(<animate id="a" begin="2s" dur="5s" end="1s; 3s"/>)" << "a" << 10000.0 << "[2000,3000)";
    // An end of events alone leaves the end open: PAD = IAD = indefinite.
    QTest::newRow("end of events only")
        << R"(<animate id="a" dur="1s" repeatCount="indefinite" end="click"/>)" << "a" << 10000.0
        << "[0,indefinite)";
    // begin 1 s; 4 s, end 2 s: after [1, 2) the 4 s begin finds no end >= 4 s.
    QTest::newRow("second begin without an end") << R"(<animate id="a" begin="1s; 4s" dur="5s" end="2s"/>)"
                                                  << "a" << 10000.0 << "[1000,2000)";
    // The same with indefinite among the ends: the 4 s begin gets an open end, so AD = d.
    QTest::newRow("second begin, indefinite end")
        << R"(<animate id="a" begin="1s; 4s" dur="1s" end="2s; indefinite"/>)" << "a" << 10000.0
        << "[1000,2000) [4000,5000)";
    // min 3 s > max 2 s: both ignored, AD = d.
    QTest::newRow("min above max ignored") << R"(<animate id="a" dur="1s" min="3s" max="2s"/>)" << "a"
                                           << 10000.0 << "[0,1000)";
    // AD = MAX(min 2.5 s, PAD 1 s).
    QTest::newRow("min lengthens") << R"(<animate id="a" dur="1s" min="2.5s"/>)" << "a" << 10000.0
                                   << "[0,2500)";
    // min beats an end instance: AD = MAX(2 s, MIN(5 s, 1 s)).
    QTest::newRow("min beyond the end") << R"(<animate id="a" dur="5s" end="1s" min="2s"/>)" << "a" << 10000.0
                                        << "[0,2000)";
    // AD = MIN(max 4 s, 2 x 3 s).
    QTest::newRow("max shortens") << R"(<animate id="a" dur="3s" repeatCount="2" max="4s"/>)" << "a" << 10000.0
                                  << "[0,4000)";

    // e's end is d's end less 2 s: d's interval [7, 8) gives the instance 6 s,
    // before the 8 s at which it is known.
    QTest::newRow("end at a later syncbase end less an offset")
        << R"(<animate id="d" begin="7s" dur="1s"/><animate id="e" end="d.end-2s" dur="indefinite"/>)" << "e"
        << 10000.0 << "[0,6000)";
    // r repeats every second; e's ends wait for r's second and fifth repeats,
    // so the 4 s begin gets an end at 5 s.
    QTest::newRow("ends on repeat events")
        << R"x(<animate id="r" dur="1s" repeatDur="indefinite"/>
              <animate id="e" begin="1s; 4s" end="r.repeat(2); r.repeat(5)" dur="indefinite"/>)x"
        << "e" << 10000.0 << "[1000,2000) [4000,5000)";
    // Each interval ends at +1 s and its end brings the next begin 0.25 s later.
    QTest::newRow("self-loop") << R"(<animate id="a" begin="0; a.end+0.25s" dur="1s"/>)" << "a" << 3000.0
                               << "[0,1000) [1250,2250) [2500,3500)";
    // a [0,1) -> b [1,1.5) -> a [1.5,2.5) -> b [2.5,3) -> a [3,4); b comes first in the document.
    const QString pingPong = R"(<animate id="b" begin="a.end" dur="0.5s"/>
                                <animate id="a" begin="0; b.end" dur="1s"/>)";
    QTest::newRow("ping-pong, a") << pingPong << "a" << 3000.0 << "[0,1000) [1500,2500) [3000,4000)";
    QTest::newRow("ping-pong, b") << pingPong << "b" << 3000.0 << "[1000,1500) [2500,3000)";
    // a begins at 0.5 s and 2 s; b follows each begin of a by 0.1 s, c each of b.
    const QString chain = R"(<animate id="c" begin="b.begin+0.1s" dur="1s"/>
                             <animate id="b" begin="a.begin+0.1s" dur="1s"/>
                             <animate id="a" begin="0.5s; 2s" dur="1s"/>)";
    QTest::newRow("begin chain, b") << chain << "b" << 5000.0 << "[600,1600) [2100,3100)";
    QTest::newRow("begin chain, c") << chain << "c" << 5000.0 << "[700,1700) [2200,3200)";

    // A begin at 1 s inside [0, 2): always restarts there; whenNotActive
    // ignores it; never also refuses the begin at 4 s.
    QTest::newRow("restart always") << R"(<animate id="a" begin="0s; 1s; 4s" dur="2s"/>)" << "a" << 10000.0
                                    << "[0,1000) [1000,3000) [4000,6000)";
    QTest::newRow("restart whenNotActive")
        << R"(<animate id="a" begin="0s; 1s; 4s" dur="2s" restart="whenNotActive"/>)" << "a" << 10000.0
        << "[0,2000) [4000,6000)";
    QTest::newRow("restart never") << R"(<animate id="a" begin="0s; 1s; 4s" dur="2s" restart="never"/>)" << "a"
                                   << 10000.0 << "[0,2000)";
    // s ends at 1 s, inside b's [0, 2): b restarts there (always) or runs on.
    QTest::newRow("restart by a syncbase, always")
        << R"(<animate id="b" begin="0; s.end" dur="2s"/><animate id="s" dur="1s"/>)" << "b" << 10000.0
        << "[0,1000) [1000,3000)";
    QTest::newRow("restart by a syncbase, whenNotActive")
        << R"(<animate id="b" begin="0; s.end" dur="2s" restart="whenNotActive"/><animate id="s" dur="1s"/>)"
        << "b" << 10000.0 << "[0,2000)";

    // begin 1 s: the end 1 s gives [1, 1); the next begin must be > 1 s,
    // 2 s, and its end the first >= 2 s, 4 s.
    QTest::newRow("zero-length, then a real interval")
        << R"(<animate id="a" begin="1s; 2s" dur="5s" end="1s; 4s"/>)" << "a" << 10000.0
        << "[1000,1000) [2000,4000)";
    QTest::newRow("negative begin") << R"(<animate id="a" begin="-1s" dur="3s"/>)" << "a" << 10000.0
                                    << "[-1000,2000)";
    // [-5, -4) ends before the document begins: the first interval is [1, 2).
    QTest::newRow("interval before the document skipped") << R"(<animate id="a" begin="-5s; 1s" dur="1s"/>)"
                                                          << "a" << 10000.0 << "[1000,2000)";
    // b's begin follows a's 1 s in the past, and c's follows b's.
    QTest::newRow("negative syncbase offset")
        << R"(<animate id="a" begin="3s" dur="1s"/><animate id="b" begin="a.begin-1s" dur="1s"/>)" << "b"
        << 10000.0 << "[2000,3000)";
    QTest::newRow("cycle without an offset") << R"(<animate id="a" begin="b.begin" dur="1s"/>
                                                  <animate id="b" begin="a.begin" dur="1s"/>)"
                                             << "a" << 10000.0 << "";
    // Iteration 2 of a begins at 2 s; iteration 3 never comes.
    const QString repeats = R"-(<animate id="a" dur="1s" repeatCount="3"/>
                                <animate id="b" begin="a.repeat(2)+0.25s" dur="0.5s"/>
                                <animate id="c" begin="a.repeat(3)" dur="0.5s"/>)-";
    QTest::newRow("repeat(n) syncbase") << repeats << "b" << 10000.0 << "[2250,2750)";
    QTest::newRow("repeat(n) beyond the repeats") << repeats << "c" << 10000.0 << "";
    // s ends at 2 s and closes a.
    QTest::newRow("end by a syncbase") << R"(<animate id="a" dur="5s" end="s.end"/><animate id="s" dur="2s"/>)"
                                       << "a" << 10000.0 << "[0,2000)";
    QTest::newRow("events never fire") << R"(<animate id="a" begin="click; a.click+1s" dur="1s"/>)" << "a"
                                       << 10000.0 << "";
    QTest::newRow("offset beside an event") << R"(<animate id="a" begin="click; 0.5s" dur="1s"/>)" << "a"
                                            << 10000.0 << "[500,1500)";
    QTest::newRow("syncbase naming a shape") << R"(<animate id="a" begin="rect1.end" dur="1s"/>)" << "a"
                                             << 10000.0 << "";
    QTest::newRow("indefinite begin") << R"(<animate id="a" begin="indefinite" dur="1s"/>)" << "a" << 10000.0
                                      << "";
    // Only the intervals that begin by the time asked for.
    QTest::newRow("until cuts the list") << R"(<animate id="a" begin="0; a.end" dur="1s"/>)" << "a" << 2000.0
                                         << "[0,1000) [1000,2000) [2000,3000)";
}

void TestBrowserTimeline::intervals()
{
    QFETCH(QString, fixture);
    QFETCH(QString, id);
    QFETCH(double, until);
    QFETCH(QString, intervals);

    const QVector<TimingAttributes> elements = readFixture(fixture);
    const int element = indexOf(elements, id);
    QVERIFY(element >= 0);
    const BrowserTimeline timeline(elements);
    QCOMPARE(describe(timeline.intervalsUntil(element, ms(until))), intervals);
}

void TestBrowserTimeline::state_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<double>("t");
    QTest::addColumn<QString>("state");

    const QString twice = R"(<animate id="a" dur="1s" repeatCount="2" fill="freeze"/>)";
    const QString twoAndAHalf = R"(<animate id="a" dur="2s" repeatCount="2.5" fill="freeze"/>)";
    QTest::newRow("before the begin") << R"(<animate id="a" begin="1s" dur="1s"/>)" << 999.0 << "inactive";
    QTest::newRow("at the begin") << twice << 0.0 << "active from 0 iteration 0 progress 0";
    QTest::newRow("second iteration") << twice << 1250.0 << "active from 0 iteration 1 progress 0.25";
    // AD = 2 d: the last iteration frozen at its end.
    QTest::newRow("frozen at 2 d") << twice << 2000.0 << "frozen from 0 iteration 1 progress 1";
    QTest::newRow("frozen at 2 d, later") << twice << 9000.0 << "frozen from 0 iteration 1 progress 1";
    // AD = 2.5 d: frozen halfway through iteration 2.
    QTest::newRow("active in the partial iteration") << twoAndAHalf << 4500.0
                                                     << "active from 0 iteration 2 progress 0.25";
    QTest::newRow("frozen at 2.5 d") << twoAndAHalf << 5000.0 << "frozen from 0 iteration 2 progress 0.5";
    QTest::newRow("end instant is inactive without freeze") << R"(<animate id="a" dur="1s"/>)" << 1000.0
                                                            << "inactive";
    QTest::newRow("negative begin") << R"(<animate id="a" begin="-1s" dur="3s"/>)" << 0.0
                                    << "active from -1000 iteration 0 progress 0.333333";
    // Cut by the end 1.5 s into a 4 s simple duration.
    QTest::newRow("frozen where the end cut") << R"(<animate id="a" dur="4s" end="1.5s" fill="freeze"/>)"
                                              << 2000.0 << "frozen from 0 iteration 0 progress 0.375";
    QTest::newRow("zero-length, frozen") << R"(<animate id="a" begin="1s" end="1s" dur="2s" fill="freeze"/>)"
                                         << 1500.0 << "frozen from 1000 iteration 0 progress 0";
    // min 8 s lengthens AD past the repeats (5 x 1 s, end 2 s): from 5 s the fill applies.
    const QString lengthened = R"(<animate id="a" min="8s" end="2s" dur="1s" repeatCount="5" fill="%1"/>)";
    QTest::newRow("min past the repeats, removed") << QString(lengthened).arg(QLatin1String("remove")) << 5500.0
                                                   << "inactive";
    QTest::newRow("min past the repeats, frozen") << QString(lengthened).arg(QLatin1String("freeze")) << 5500.0
                                                  << "frozen from 0 iteration 4 progress 1";
    QTest::newRow("min past the repeats, still repeating") << QString(lengthened).arg(QLatin1String("remove"))
                                                           << 4500.0 << "active from 0 iteration 4 progress 0.5";
    QTest::newRow("indefinite simple duration") << R"(<animate id="a" end="5s"/>)" << 2000.0
                                                << "active from 0 iteration 0 progress 0 (indefinite d)";
    QTest::newRow("indefinite simple duration, frozen") << R"(<animate id="a" end="5s" fill="freeze"/>)"
                                                        << 6000.0
                                                        << "frozen from 0 iteration 0 progress 0 (indefinite d)";
    QTest::newRow("dur 0 is indefinite") << R"(<animate id="a" dur="0" end="5s"/>)" << 2000.0
                                         << "active from 0 iteration 0 progress 0 (indefinite d)";
    QTest::newRow("negative dur is indefinite") << R"(<animate id="a" dur="-1s" end="5s"/>)" << 2000.0
                                                << "active from 0 iteration 0 progress 0 (indefinite d)";
    QTest::newRow("dur media is indefinite") << R"(<animate id="a" dur="media" end="5s"/>)" << 2000.0
                                             << "active from 0 iteration 0 progress 0 (indefinite d)";
    const QString twoIntervals = R"(<animate id="a" begin="0; 3s" dur="1s" fill="freeze"/>)";
    QTest::newRow("frozen until the next interval") << twoIntervals << 2999.0
                                                    << "frozen from 0 iteration 0 progress 1";
    QTest::newRow("the next interval") << twoIntervals << 3500.0 << "active from 3000 iteration 0 progress 0.5";
    QTest::newRow("set") << R"(<set id="a" begin="1s" dur="2s"/>)" << 2000.0
                         << "active from 1000 iteration 0 progress 0.5";
}

void TestBrowserTimeline::state()
{
    QFETCH(QString, fixture);
    QFETCH(double, t);
    QFETCH(QString, state);

    const BrowserTimeline timeline(readFixture(fixture));
    QCOMPARE(describe(timeline.stateAt(0, ms(t))), state);
}

void TestBrowserTimeline::pureFunction_data()
{
    QTest::addColumn<QString>("fixture");

    QTest::newRow("ping-pong") << R"(<animate id="b" begin="a.end" dur="0.5s" fill="freeze"/>
                                     <animate id="a" begin="0; b.end" dur="1s"/>)";
    QTest::newRow("restarts by a syncbase")
        << R"(<animate id="b" begin="0; s.end; s.begin+0.3s" dur="2s" fill="freeze"/>
              <animate id="s" begin="0.2s; s.end+0.7s" dur="1s"/>)";
    QTest::newRow("negative offsets")
        << R"(<animate id="a" begin="1s; a.end+1s" dur="1s"/>
              <animate id="b" begin="a.begin-0.5s" dur="0.4s" end="a.end-0.8s"/>
              <animate id="c" begin="b.end-0.1s" dur="0.3s" fill="freeze"/>)";
}

void TestBrowserTimeline::pureFunction()
{
    QFETCH(QString, fixture);

    const QVector<TimingAttributes> elements = readFixture(fixture);
    const BrowserTimeline warmed(elements);
    warmed.stateAt(0, ms(5000));
    for (double t : {100.0, 950.0, 1100.0, 2600.0, 4990.0}) {
        const BrowserTimeline fresh(elements);
        for (int i = 0; i < elements.size(); ++i) {
            QCOMPARE(describe(warmed.stateAt(i, ms(t))), describe(fresh.stateAt(i, ms(t))));
            const BrowserTimeline freshForIntervals(elements);
            QCOMPARE(describe(warmed.intervalsUntil(i, ms(t))), describe(freshForIntervals.intervalsUntil(i, ms(t))));
        }
    }
}

void TestBrowserTimeline::oneHourSeek()
{
    // A 0.25 s loop: the interval that begins at one hour is number 14,401.
    const BrowserTimeline timeline(readFixture(R"(<animate id="a" begin="0; a.end" dur="0.25s"/>)"));
    QCOMPARE(describe(timeline.stateAt(0, ms(3600000 + 100))), QStringLiteral("active from 3600000 iteration 0 progress 0.4"));
    QCOMPARE(timeline.intervalsUntil(0, ms(3600000 + 100)).size(), 14401);
    // And back to the start.
    QCOMPARE(describe(timeline.stateAt(0, ms(100))), QStringLiteral("active from 0 iteration 0 progress 0.4"));
}

// "active 100 ms into the period, iteration 0, progress 0.4": a state
// without its absolute begin (an interval that never ends has begun
// whole periods earlier at a later time).
QString describeAt(const TimingState &state, SmilTime t, SmilTime period)
{
    if (state.phase == Phase::Inactive)
        return QStringLiteral("inactive");
    const qint64 since = (t - state.intervalBegin).microseconds() % period.microseconds();
    return QStringLiteral("%1 %2 ms into the period, iteration %3, progress %4")
        .arg(state.phase == Phase::Active ? QStringLiteral("active") : QStringLiteral("frozen"),
             inMilliseconds(SmilTime::fromMicroseconds(since)))
        .arg(state.iteration)
        .arg(state.progress, 0, 'g', 6);
}

void TestBrowserTimeline::endlessLoops_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<double>("period");

    QTest::newRow("self-chained 0.25 s loop") << R"(<animate id="a" begin="0s; a.end" dur="0.25s"/>)" << 250.0;
    QTest::newRow("two animations chained to each other")
        << R"(<animate id="a" begin="0s; b.end" dur="0.3s" fill="freeze"/>
              <animate id="b" begin="a.end" dur="0.2s"/>)"
        << 500.0;
    QTest::newRow("three in a ring, one with a gap")
        << R"(<animate id="c" begin="b.end+0.05s" dur="0.1s"/>
              <animate id="a" begin="0s; c.end" dur="0.2s"/>
              <animate id="b" begin="a.end" dur="0.15s" fill="freeze"/>)"
        << 500.0;
    // The loop beside a set that stays on and an animation long finished.
    QTest::newRow("beside settled and finished animations")
        << R"(<set begin="0s" to="1"/>
              <animate id="a" begin="0s; a.end+0.1s" dur="0.15s"/>
              <animate begin="0.5s" dur="1s" fill="freeze"/>)"
        << 250.0;
    // b begins before the end of a that it follows.
    QTest::newRow("negative offset in the chain")
        << R"(<animate id="a" begin="0s; b.end" dur="0.3s"/>
              <animate id="b" begin="a.end-0.1s" dur="0.2s"/>)"
        << 400.0;
    // Each second iteration of a begins b; b's end begins a again.
    QTest::newRow("repeat syncbase")
        << R"-(<animate id="a" begin="0s; b.end" dur="0.1s" repeatCount="2"/>
               <animate id="b" begin="a.repeat(1)" dur="0.3s" fill="freeze"/>)-"
        << 400.0;
    QTest::newRow("restart by a syncbase")
        << R"(<animate id="a" begin="0s; a.begin+0.2s" dur="1s"/>)" << 200.0;
}

void TestBrowserTimeline::endlessLoops()
{
    QFETCH(QString, fixture);
    QFETCH(double, period);

    // Late times show what the same phase early on shows, however late.
    const QVector<TimingAttributes> elements = readFixture(fixture);
    const BrowserTimeline timeline(elements);
    const double start = std::ceil(2000 / period); // when the animations that play once are over
    for (double late : {25e6, 1e9, 1e12}) {
        const double periods = std::floor(late / period);
        for (double phase : {0.0, 0.3, 0.7}) {
            const SmilTime early = ms(period * (start + phase));
            const SmilTime at = ms(period * (start + phase + periods));
            for (int i = 0; i < elements.size(); ++i) {
                const QString expected = describeAt(timeline.stateAt(i, early), early, ms(period));
                QCOMPARE(describeAt(timeline.stateAt(i, at), at, ms(period)), expected);
                // Asked first, a late time gives the same.
                const BrowserTimeline fresh(elements);
                QCOMPARE(describeAt(fresh.stateAt(i, at), at, ms(period)), expected);
            }
        }
    }
    // And the intervals go on where the one-hour list left them.
    const SmilTime hour = ms(3600000);
    const int a = indexOf(elements, QStringLiteral("a"));
    const QVector<BrowserTimeline::Interval> intervals = timeline.intervalsUntil(a, hour);
    const BrowserTimeline fresh(elements);
    QCOMPARE(describe(fresh.intervalsUntil(a, hour)), describe(intervals));
    QVERIFY(intervals.constLast().begin > hour - ms(period));
}

void TestBrowserTimeline::hostile_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<double>("t");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("maxIntervals");

    QTest::newRow("repeatCount 1e300") << R"(<animate id="a" dur="1s" repeatCount="1e300"/>)" << 1e9 + 250
                                       << "active from 0 iteration 1000000 progress 0.25" << 1;
    QTest::newRow("dur 1e300s is no clock value") << R"(<animate id="a" dur="1e300s" end="5s"/>)" << 1000.0
                                                  << "active from 0 iteration 0 progress 0 (indefinite d)" << 1;
    QTest::newRow("dur beyond the time range") << R"(<animate id="a" dur="99999999999999999999999h"/>)" << 1e12
                                               << "active from 0 iteration 0 progress 0.000433681" << 1;
    QTest::newRow("dur nan") << R"(<animate id="a" dur="nan" end="2s"/>)" << 1000.0
                             << "active from 0 iteration 0 progress 0 (indefinite d)" << 1;
    // 100,000 begins 10 ms apart, each restarting a 1 s animation.
    QStringList begins;
    for (int i = 0; i < 100000; ++i)
        begins << QStringLiteral("%1ms").arg(i * 10);
    QTest::newRow("100,000 begins") << QStringLiteral(R"(<animate id="a" begin="%1" dur="1s"/>)").arg(begins.join(';'))
                                    << 2e6 << "inactive" << 100000;
    // Iteration n of a begins at n s, and each brings a begin of b.
    QStringList repeats;
    for (int n = 1; n <= 100000; ++n)
        repeats << QStringLiteral("a.repeat(%1)").arg(n);
    QTest::newRow("100,000 repeat(n) syncbases")
        << QStringLiteral(R"(<animate id="b" begin="%1" dur="0.5s"/><animate id="a" dur="1s" repeatCount="indefinite"/>)")
               .arg(repeats.join(';'))
        << 1000250.0 << "active from 1000000 iteration 0 progress 0.5" << 1000;
    // A 1 us self-loop: its period is found long before the interval budget
    // runs out, and it plays on; the list reported stays within the budget.
    QTest::newRow("runaway microsecond loop") << R"(<animate id="a" begin="0; a.end" dur="0.001ms" fill="freeze"/>)"
                                              << 3.6e6 << "active from 3600000 iteration 0 progress 0"
                                              << BrowserTimeline::IntervalBudget;
    // Zero-length intervals feeding each other at one instant.
    QTest::newRow("zero-length cycle") << R"(<animate id="a" begin="0; b.end" end="0; b.end"/>
                                             <animate id="b" begin="a.end" end="a.end"/>)"
                                       << 1000.0 << "inactive" << 1;
}

void TestBrowserTimeline::hostile()
{
    QFETCH(QString, fixture);
    QFETCH(double, t);
    QFETCH(QString, state);
    QFETCH(int, maxIntervals);

    const BrowserTimeline timeline(readFixture(fixture));
    QCOMPARE(describe(timeline.stateAt(0, ms(t))), state);
    QVERIFY(timeline.intervalsUntil(0, ms(t)).size() <= maxIntervals);
    QVERIFY(timeline.documentDuration().isResolved());
}

void TestBrowserTimeline::documentDuration_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<double>("duration");

    QTest::newRow("latest end") << R"(<animate begin="1s" dur="2s"/><animate dur="1s" repeatCount="2"/>)" << 3000.0;
    QTest::newRow("later intervals count") << R"(<animate begin="0; 5s" dur="1s"/>)" << 6000.0;
    // a loops forever: the first intervals end at 1 s (a) and 3 s (b).
    QTest::newRow("loop: first intervals") << R"(<animate id="a" begin="0; a.end+0.25s" dur="1s"/>
                                                 <animate id="b" dur="3s"/>)"
                                           << 3000.0;
    // Open first interval: one simple duration from its begin.
    QTest::newRow("repeat forever") << R"(<animate begin="0.5s" dur="2s" repeatCount="indefinite"/>)" << 2500.0;
    QTest::newRow("set forever: its begin") << R"(<set begin="1.5s" to="1"/><animate dur="1s"/>)" << 1500.0;
    QTest::newRow("nothing plays") << R"(<animate begin="click" dur="2s"/>)" << 0.0;
}

void TestBrowserTimeline::documentDuration()
{
    QFETCH(QString, fixture);
    QFETCH(double, duration);

    const BrowserTimeline timeline(readFixture(fixture));
    QCOMPARE(inMilliseconds(timeline.documentDuration()), inMilliseconds(ms(duration)));
}

void TestBrowserTimeline::unusedConditions()
{
    const QVector<TimingAttributes> elements = readFixture(
        R"-(<animate id="a" begin="0; click; rect.end; b.end; accessKey(x); wallclock(2026-12-24T23:00:00Z)"
                     end="x.repeat(2); indefinite; a.end; b.begin+1s" dur="1s"/>
            <animate id="b" dur="1s"/>)-");
    const BrowserTimeline timeline(elements);
    QStringList texts;
    for (const Condition &condition : timeline.unusedConditions(0))
        texts << condition.text;
    QCOMPARE(texts.join(QStringLiteral(" | ")),
             QStringLiteral("click | rect.end | accessKey(x) | wallclock(2026-12-24T23:00:00Z) | x.repeat(2)"));
    QVERIFY(timeline.unusedConditions(1).isEmpty());
}

QTEST_APPLESS_MAIN(TestBrowserTimeline)
#include "tst_browsertimeline.moc"
