#include "timing/animatedvalue.h"
#include "timing/animationfunction.h"
#include "timing/keytiming.h"

#include <QtTest>

#include <cmath>

using CalcMode = KeyTiming::CalcMode;
using Type = AnimatedValue::Type;
Q_DECLARE_METATYPE(KeyTiming::CalcMode)
Q_DECLARE_METATYPE(AnimatedValue::Type)

class TestAnimationFunction : public QObject
{
    Q_OBJECT
private slots:
    void keyPositions_data();
    void keyPositions();
    void splineAgainstSampledCurve_data();
    void splineAgainstSampledCurve();
    void inError_data();
    void inError();
    void values_data();
    void values();
    void sandwich_data();
    void sandwich();
    void valueTypes_data();
    void valueTypes();
    void colourForms_data();
    void colourForms();
    void pathStructure_data();
    void pathStructure();
    void hostileInput();
};

namespace {

// "tag attribute|name=value|..." -> the attribute texts of one element; absent names stay null.
AnimationFunction::Attributes element(const QString &animation)
{
    const QStringList fields = animation.split(QLatin1Char('|'));
    const QStringList head = fields.first().split(QLatin1Char(' '));
    AnimationFunction::Attributes a;
    a.tag = head.value(0);
    a.attributeName = head.value(1);
    for (int i = 1; i < fields.size(); ++i) {
        const int equals = fields.at(i).indexOf(QLatin1Char('='));
        const QString name = fields.at(i).left(equals);
        const QString value = fields.at(i).mid(equals + 1);
        QString *field = name == QLatin1String("type") ? &a.type
            : name == QLatin1String("values") ? &a.values
            : name == QLatin1String("from") ? &a.from
            : name == QLatin1String("to") ? &a.to
            : name == QLatin1String("by") ? &a.by
            : name == QLatin1String("calcMode") ? &a.calcMode
            : name == QLatin1String("keyTimes") ? &a.keyTimes
            : name == QLatin1String("keySplines") ? &a.keySplines
            : name == QLatin1String("additive") ? &a.additive
            : name == QLatin1String("accumulate") ? &a.accumulate : nullptr;
        Q_ASSERT(field);
        *field = value;
    }
    return a;
}

// The Bézier timing curve at its own parameter s, written out independently
// of the solver: (1-s)^3 P0 + 3(1-s)^2 s P1 + 3(1-s) s^2 P2 + s^3 P3.
double curve(double p0, double p1, double p2, double p3, double s)
{
    return std::pow(1 - s, 3) * p0 + 3 * std::pow(1 - s, 2) * s * p1 + 3 * (1 - s) * s * s * p2
        + std::pow(s, 3) * p3;
}

} // namespace

void TestAnimationFunction::keyPositions_data()
{
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<int>("keys");
    QTest::addColumn<QString>("keyTimes");
    QTest::addColumn<double>("progress");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("weight");

    // Linear without keyTimes: n - 1 equal segments.
    QTest::newRow("linear even, start") << CalcMode::Linear << 3 << QString() << 0.0 << 0 << 0.0;
    QTest::newRow("linear even, quarter") << CalcMode::Linear << 3 << QString() << 0.25 << 0 << 0.5;
    QTest::newRow("linear even, on key 1") << CalcMode::Linear << 3 << QString() << 0.5 << 1 << 0.0;
    QTest::newRow("linear even, end is last key") << CalcMode::Linear << 3 << QString() << 1.0 << 2 << 0.0;
    QTest::newRow("linear one key") << CalcMode::Linear << 1 << QString() << 0.7 << 0 << 0.0;
    // Linear with keyTimes: each segment spans its own share.
    QTest::newRow("linear keyTimes, first segment") << CalcMode::Linear << 3 << "0;0.8;1" << 0.4 << 0 << 0.5;
    QTest::newRow("linear keyTimes, second segment") << CalcMode::Linear << 3 << "0; 0.8 ;1;" << 0.9 << 1 << 0.5;
    QTest::newRow("linear keyTimes, zero-length segment") << CalcMode::Linear << 4 << "0;0.5;0.5;1" << 0.5 << 2 << 0.0;
    QTest::newRow("linear keyTimes, end") << CalcMode::Linear << 3 << "0;0.8;1" << 1.0 << 2 << 0.0;
    // Discrete without keyTimes: n equal steps, value i on [i/n, (i+1)/n).
    QTest::newRow("discrete even, first step") << CalcMode::Discrete << 4 << QString() << 0.2499 << 0 << 0.0;
    QTest::newRow("discrete even, second step") << CalcMode::Discrete << 4 << QString() << 0.25 << 1 << 0.0;
    QTest::newRow("discrete even, last step") << CalcMode::Discrete << 4 << QString() << 0.99 << 3 << 0.0;
    QTest::newRow("discrete even, end") << CalcMode::Discrete << 4 << QString() << 1.0 << 3 << 0.0;
    // Discrete with keyTimes: a value holds until the next key time; the last need not be 1.
    QTest::newRow("discrete keyTimes, before") << CalcMode::Discrete << 3 << "0;0.5;0.6" << 0.4999 << 0 << 0.0;
    QTest::newRow("discrete keyTimes, on") << CalcMode::Discrete << 3 << "0;0.5;0.6" << 0.5 << 1 << 0.0;
    QTest::newRow("discrete keyTimes, after last") << CalcMode::Discrete << 3 << "0;0.5;0.6" << 0.7 << 2 << 0.0;
    // Out of range progress is clamped.
    QTest::newRow("negative progress") << CalcMode::Linear << 3 << QString() << -0.5 << 0 << 0.0;
    QTest::newRow("NaN progress") << CalcMode::Linear << 3 << QString() << std::nan("") << 0 << 0.0;
    QTest::newRow("progress beyond 1") << CalcMode::Discrete << 3 << QString() << 7.0 << 2 << 0.0;
}

void TestAnimationFunction::keyPositions()
{
    QFETCH(CalcMode, mode);
    QFETCH(int, keys);
    QFETCH(QString, keyTimes);
    QFETCH(double, progress);
    QFETCH(int, index);
    QFETCH(double, weight);

    const KeyTiming timing(mode, keys, keyTimes, QStringView());
    QVERIFY(timing.isValid());
    const KeyTiming::Position position = timing.at(progress);
    QCOMPARE(position.index, index);
    QCOMPARE(position.weight + 1, weight + 1);
}

void TestAnimationFunction::splineAgainstSampledCurve_data()
{
    QTest::addColumn<QString>("spline");
    QTest::addColumn<double>("s");

    const QStringList splines = QStringLiteral("0.42 0 1 1|0 0 0.58 1|0.42,0,0.58,1|0.5 0 0.5 1|0.1 0.8 0.2 1|"
                                               "0 0 1 1|1 0 0 1|0.4 0 0.2 1")
                                    .split(QLatin1Char('|'));
    const double parameters[] = {0.05, 0.2, 0.5, 0.8, 0.97};
    for (const QString &spline : splines) {
        for (double s : parameters)
            QTest::addRow("%s at s=%g", qPrintable(spline), s) << spline << s;
    }
}

void TestAnimationFunction::splineAgainstSampledCurve()
{
    QFETCH(QString, spline);
    QFETCH(double, s);

    // A reference point (x, y) of the curve; at progress x the weight must be y.
    QStringList numbers = spline.split(QRegularExpression(QStringLiteral("[ ,]+")));
    const double x1 = numbers.at(0).toDouble(), y1 = numbers.at(1).toDouble();
    const double x2 = numbers.at(2).toDouble(), y2 = numbers.at(3).toDouble();
    const double x = curve(0, x1, x2, 1, s);
    const double y = curve(0, y1, y2, 1, s);

    // Through the timing alone, in the second of two segments (0.5 .. 1) ...
    const KeyTiming timing(CalcMode::Spline, 3, u"0;0.5;1", QString(QStringLiteral("0 0 1 1;") + spline));
    QVERIFY(timing.isValid());
    const KeyTiming::Position position = timing.at(0.5 + x / 2);
    QCOMPARE(position.index, 1);
    QVERIFY2(std::abs(position.weight - y) < 1e-5, qPrintable(QString::number(position.weight - y)));

    // ... and through a whole animation from 0 to 100.
    const AnimationFunction function(element(QStringLiteral("animate x|values=0;100|calcMode=spline|keyTimes=0;1|keySplines=") + spline));
    QVERIFY(function.isValid());
    const double value = function.compose(x, 0, AnimatedValue()).numbers().value(0);
    QVERIFY2(std::abs(value - 100 * y) < 1e-3, qPrintable(QString::number(value)));
}

void TestAnimationFunction::inError_data()
{
    QTest::addColumn<QString>("animation");
    QTest::addColumn<bool>("valid");

    QTest::newRow("keyTimes fine") << "animate x|values=0;1;2|keyTimes=0;0.3;1" << true;
    QTest::newRow("keyTimes too few") << "animate x|values=0;1;2|keyTimes=0;1" << false;
    QTest::newRow("keyTimes too many") << "animate x|values=0;1|keyTimes=0;0.5;1" << false;
    QTest::newRow("keyTimes first not 0") << "animate x|values=0;1;2|keyTimes=0.1;0.5;1" << false;
    QTest::newRow("keyTimes last not 1, linear") << "animate x|values=0;1;2|keyTimes=0;0.5;0.9" << false;
    QTest::newRow("keyTimes last not 1, discrete") << "animate x|values=0;1;2|calcMode=discrete|keyTimes=0;0.5;0.9" << true;
    QTest::newRow("keyTimes first not 0, discrete") << "animate x|values=0;1|calcMode=discrete|keyTimes=0.2;0.9" << false;
    QTest::newRow("keyTimes descending") << "animate x|values=0;1;2;3|keyTimes=0;0.6;0.4;1" << false;
    QTest::newRow("keyTimes above 1") << "animate x|values=0;1;2|keyTimes=0;1.5;1" << false;
    QTest::newRow("keyTimes not a number") << "animate x|values=0;1;2|keyTimes=0;half;1" << false;
    QTest::newRow("keyTimes NaN") << "animate x|values=0;1;2|keyTimes=0;nan;1" << false;
    QTest::newRow("keyTimes ignored when paced") << "animate x|values=0;1;2|calcMode=paced|keyTimes=0.5;0.1" << true;
    QTest::newRow("keyTimes on text values, discrete rule") << "animate visibility|values=visible;hidden|keyTimes=0;0.5" << true;
    QTest::newRow("keySplines fine") << "animate x|values=0;1;2|calcMode=spline|keyTimes=0;0.5;1|keySplines=0 0 1 1; .5,0,.5,1" << true;
    QTest::newRow("keySplines absent") << "animate x|values=0;1;2|calcMode=spline|keyTimes=0;0.5;1" << false;
    QTest::newRow("keySplines one short") << "animate x|values=0;1;2|calcMode=spline|keyTimes=0;0.5;1|keySplines=0 0 1 1" << false;
    QTest::newRow("keySplines three numbers") << "animate x|values=0;1|calcMode=spline|keyTimes=0;1|keySplines=0 0 1" << false;
    QTest::newRow("keySplines five numbers") << "animate x|values=0;1|calcMode=spline|keyTimes=0;1|keySplines=0 0 1 1 1" << false;
    QTest::newRow("keySplines control above 1") << "animate x|values=0;1|calcMode=spline|keyTimes=0;1|keySplines=0 0 1.2 1" << false;
    QTest::newRow("keySplines control below 0") << "animate x|values=0;1|calcMode=spline|keyTimes=0;1|keySplines=0 -0.1 1 1" << false;
    QTest::newRow("keySplines ignored when linear") << "animate x|values=0;1|keySplines=garbage" << true;
    QTest::newRow("no values at all") << "animate x|from=3" << false;
    QTest::newRow("empty values") << "animate x|values= ; " << false;
    QTest::newRow("a value that is no number") << "animate x|values=0;1+2" << false;
    QTest::newRow("set without to") << "set visibility|from=hidden" << false;
    QTest::newRow("unknown transform type") << "animateTransform transform|type=spin|values=0;90" << false;
    QTest::newRow("rotate with two parameters") << "animateTransform transform|type=rotate|values=0 1;90 1" << false;
    QTest::newRow("motion is not a function of values") << "animateMotion |values=0,0;10,10" << false;
}

void TestAnimationFunction::inError()
{
    QFETCH(QString, animation);
    QFETCH(bool, valid);

    const AnimationFunction function(element(animation));
    QCOMPARE(function.isValid(), valid);
    if (!valid) {
        // In error, the function leaves the underlying value alone.
        const AnimatedValue base = AnimatedValue::parse(Type::Number, u"7");
        QCOMPARE(function.compose(0.5, 0, base).toText(), QStringLiteral("7"));
    }
}

void TestAnimationFunction::values_data()
{
    QTest::addColumn<QString>("animation");
    QTest::addColumn<QString>("base");
    QTest::addColumn<double>("progress");
    QTest::addColumn<int>("iteration");
    QTest::addColumn<QString>("expected");

    const QString threeKeys = QStringLiteral("animate x|values=0;10;30|keyTimes=0;0.5;1");
    QTest::newRow("keyTimes linear, first segment") << threeKeys << "100" << 0.25 << 0 << "5";
    QTest::newRow("keyTimes linear, second segment") << threeKeys << "100" << 0.75 << 0 << "20";
    QTest::newRow("keyTimes discrete") << "animate x|values=0;10;30|calcMode=discrete|keyTimes=0;0.2;0.9" << "" << 0.5 << 0 << "10";
    QTest::newRow("discrete even steps") << "animate x|values=0;10;30|calcMode=discrete" << "" << 0.7 << 0 << "30";

    // Paced over 0, 10, 40: distances 10 and 30, so key 1 sits at progress 0.25.
    const QString paced = QStringLiteral("animate x|values=0;10;40|calcMode=paced|keyTimes=0;0.9;1");
    QTest::newRow("paced, first segment") << paced << "" << 0.125 << 0 << "5";
    QTest::newRow("paced, on key 1") << paced << "" << 0.25 << 0 << "10";
    QTest::newRow("paced, second segment") << paced << "" << 0.625 << 0 << "25";
    QTest::newRow("paced colours") << "animate fill|values=#000000;#0a0000;#280000|calcMode=paced" << "" << 0.625 << 0 << "#190000";
    // Point lists and paths have no distance: paced acts as linear, keyTimes and all.
    QTest::newRow("paced points act as linear") << "animate points|values=0,0;10,0;40,0|calcMode=paced" << "" << 0.25 << 0 << "5 0";
    QTest::newRow("paced points take keyTimes") << "animate points|values=0,0;10,0;40,0|calcMode=paced|keyTimes=0;0.75;1" << "" << 0.375 << 0 << "5 0";
    QTest::newRow("paced path takes keyTimes") << "animate d|values=M0 0 L10 0;M0 0 L20 0;M0 0 L100 0|calcMode=paced|keyTimes=0;0.8;1" << "" << 0.4 << 0 << "M0 0 L15 0";
    QTest::newRow("paced path, keyTimes that do not fit") << "animate d|values=M0 0 L10 0;M0 0 L20 0;M0 0 L100 0|calcMode=paced|keyTimes=0;1" << "" << 0.25 << 0 << "M0 0 L15 0";
    QTest::newRow("paced transforms") << "animateTransform transform|type=translate|values=0;3 4;3 19|calcMode=paced" << "" << 0.5 << 0 << "translate(3 9)";

    // from-to, from-by, by, to.
    QTest::newRow("from-to") << "animate width|from=10|to=20" << "50" << 0.5 << 0 << "15";
    QTest::newRow("from-by") << "animate width|from=10|by=20" << "50" << 0.5 << 0 << "20";
    QTest::newRow("from-by end") << "animate width|from=10|by=20" << "50" << 1.0 << 0 << "30";
    QTest::newRow("by adds to the underlying value") << "animate width|by=20" << "50" << 0.5 << 0 << "60";
    QTest::newRow("to from the underlying value") << "animate width|to=20" << "50" << 0.5 << 0 << "35";
    QTest::newRow("to ignores additive and accumulate") << "animate width|to=20|additive=sum|accumulate=sum" << "50" << 0.5 << 3 << "35";
    // A to-animation whose values cannot interpolate acts as a set of its to value.
    QTest::newRow("to with mixed units acts as a set") << "animate width|to=20%" << "50" << 0.4 << 0 << "20%";
    QTest::newRow("to with mixed units, second half") << "animate width|to=20%" << "50" << 0.5 << 0 << "20%";
    QTest::newRow("to without a base starts at zero") << "animate width|to=20" << "" << 0.5 << 0 << "10";
    QTest::newRow("to on text acts as a set") << "animate visibility|to=hidden" << "visible" << 0.01 << 0 << "hidden";
    QTest::newRow("to on text, second half") << "animate visibility|to=hidden" << "visible" << 0.5 << 0 << "hidden";
    QTest::newRow("by on a colour") << "animate fill|by=#100000" << "#200000" << 1.0 << 0 << "#300000";
    QTest::newRow("values beat from-to") << "animate x|values=1;2|from=10|to=20" << "" << 1.0 << 0 << "2";

    // additive and accumulate.
    QTest::newRow("additive sum over a base") << "animate x|values=0;10|additive=sum" << "100" << 0.5 << 0 << "105";
    QTest::newRow("replace ignores the base") << "animate x|values=0;10" << "100" << 0.5 << 0 << "5";
    const QString accumulating = QStringLiteral("animate x|values=0;10|accumulate=sum");
    QTest::newRow("accumulate, iteration 0") << accumulating << "100" << 0.5 << 0 << "5";
    QTest::newRow("accumulate, iteration 1") << accumulating << "100" << 0.5 << 1 << "15";
    QTest::newRow("accumulate, iteration 2") << accumulating << "100" << 0.5 << 2 << "25";
    QTest::newRow("accumulate, end of iteration 2") << accumulating << "100" << 1.0 << 2 << "30";
    QTest::newRow("accumulate and additive") << "animate x|values=0;10|accumulate=sum|additive=sum" << "100" << 0.5 << 2 << "125";
    QTest::newRow("no accumulate without sum") << "animate x|values=0;10" << "100" << 0.5 << 2 << "5";
    QTest::newRow("text does not accumulate") << "animate visibility|values=hidden;visible|accumulate=sum" << "" << 0.0 << 4 << "hidden";

    QTest::newRow("spline without keyTimes, even segments") << "animate x|values=0;10;20|calcMode=spline|keySplines=0 0 1 1;0 0 1 1" << "" << 0.75 << 0 << "15";

    // The frozen end: progress 1 gives the last value in every mode.
    QTest::newRow("frozen linear") << "animate x|values=0;10;30" << "" << 1.0 << 0 << "30";
    QTest::newRow("frozen discrete keyTimes") << "animate x|values=0;10;30|calcMode=discrete|keyTimes=0;0.2;0.4" << "" << 1.0 << 0 << "30";
    QTest::newRow("frozen spline") << "animate x|values=0;30|calcMode=spline|keyTimes=0;1|keySplines=0.9 0 1 0.1" << "" << 1.0 << 0 << "30";
    QTest::newRow("frozen paced") << paced << "" << 1.0 << 0 << "40";
    QTest::newRow("frozen to-animation") << "animate width|to=20" << "50" << 1.0 << 0 << "20";
    // A number's discrete to-animation keeps the underlying value for the first half.
    QTest::newRow("discrete to-animation, first half") << "animate x|to=74|calcMode=discrete" << "-6" << 0.25 << 0 << "-6";
    QTest::newRow("discrete to-animation, second half") << "animate x|to=74|calcMode=discrete" << "-6" << 0.5 << 0 << "74";

    // set: the to value, discrete, whatever calcMode says.
    QTest::newRow("set") << "set visibility|to=hidden" << "visible" << 0.0 << 0 << "hidden";
    QTest::newRow("set a number, calcMode ignored") << "set x|to=40|calcMode=linear|additive=sum" << "100" << 0.3 << 0 << "40";

    // Colours.
    QTest::newRow("animateColor") << "animateColor fill|from=red|to=#0000ff" << "" << 0.5 << 0 << "#800080";
    QTest::newRow("animateColor on stop-color") << "animateColor stop-color|values=#000;#fff" << "" << 0.25 << 0 << "#404040";
    QTest::newRow("animate of a colour property") << "animate flood-color|values=rgb(0,0,0);rgb(100%,0%,50%)" << "" << 0.5 << 0 << "#800040";
    QTest::newRow("alpha interpolates") << "animate fill|values=rgba(255,0,0,0);red" << "" << 0.5 << 0 << "rgba(255, 0, 0, 0.5)";
    QTest::newRow("paint keyword is discrete") << "animate fill|values=none;red" << "" << 0.49 << 0 << "none";
    QTest::newRow("paint url is discrete") << "animate fill|values=red;url(#g)" << "" << 0.6 << 0 << "url(#g)";
    QTest::newRow("currentColor is discrete") << "animate fill|values=currentColor;blue" << "" << 0.5 << 0 << "#0000ff";
    QTest::newRow("channels clamp after adding") << "animate fill|values=#800000;#ff0000|additive=sum" << "#c00010" << 1.0 << 0 << "#ff0010";
    QTest::newRow("colour accumulates, clamped") << "animateColor color|values=#000000;#500000|accumulate=sum" << "" << 1.0 << 5 << "#ff0000";

    // Transforms.
    QTest::newRow("rotate with centre") << "animateTransform transform|type=rotate|from=0 12 12|to=90 12 12" << "" << 0.5 << 0 << "rotate(45 12 12)";
    QTest::newRow("rotate without centre") << "animateTransform transform|type=rotate|values=0;90" << "" << 0.5 << 0 << "rotate(45)";
    QTest::newRow("replace drops the base transform") << "animateTransform transform|type=rotate|values=0;90" << "translate(10 0)" << 1.0 << 0 << "rotate(90)";
    QTest::newRow("sum is post-multiplied") << "animateTransform transform|type=rotate|values=0;90|additive=sum" << "translate(10,0) scale(2)" << 1.0 << 0 << "translate(10 0) scale(2 2) rotate(90)";
    QTest::newRow("translate with one value is x") << "animateTransform transform|type=translate|values=0;10" << "" << 0.5 << 0 << "translate(5 0)";
    QTest::newRow("uniform scale") << "animateTransform transform|type=scale|values=1;3" << "" << 0.5 << 0 << "scale(2 2)";
    QTest::newRow("scale, one value to two") << "animateTransform transform|type=scale|values=1;3 5" << "" << 0.5 << 0 << "scale(2 3)";
    QTest::newRow("skewX") << "animateTransform transform|type=skewX|from=0|to=30" << "" << 0.5 << 0 << "skewX(15)";
    QTest::newRow("default type is translate") << "animateTransform transform|from=0 0|to=10 20" << "" << 0.5 << 0 << "translate(5 10)";
    QTest::newRow("rotate accumulates the angle, not the centre") << "animateTransform transform|type=rotate|values=0 12 12;90 12 12|accumulate=sum" << "" << 0.5 << 2 << "rotate(225 12 12)";
    QTest::newRow("by on a transform adds a function") << "animateTransform transform|type=translate|by=10 0" << "scale(2)" << 0.5 << 0 << "scale(2 2) translate(5 0)";
    QTest::newRow("from-by on a transform adds parameters") << "animateTransform transform|type=rotate|from=10 5 5|by=80" << "" << 1.0 << 0 << "rotate(90 5 5)";
    QTest::newRow("to-animation from the first function") << "animateTransform transform|type=rotate|to=90" << "rotate(30) translate(4)" << 0.5 << 0 << "rotate(60)";
    QTest::newRow("to-animation from no transform") << "animateTransform transform|type=scale|to=3" << "" << 0.5 << 0 << "scale(1.5 1.5)";
    QTest::newRow("gradientTransform") << "animateTransform gradientTransform|type=translate|values=0;1|additive=sum" << "rotate(5)" << 1.0 << 0 << "rotate(5) translate(1 0)";

    // Units are kept; mixed units are discrete.
    QTest::newRow("px kept") << "animate x|values=10px;30px" << "" << 0.5 << 0 << "20px";
    QTest::newRow("percent kept") << "animate width|from=10%|to=50%" << "" << 0.25 << 0 << "20%";
    QTest::newRow("em kept") << "animate font-size|values=1em;2em" << "" << 0.5 << 0 << "1.5em";
    QTest::newRow("px and user units mix") << "animate x|values=10;30px" << "" << 0.5 << 0 << "20px";
    QTest::newRow("mixed units are discrete") << "animate x|values=10px;30%;50px" << "" << 0.4 << 0 << "30%";
    QTest::newRow("sum keeps the base unit") << "animate x|by=5mm" << "10mm" << 1.0 << 0 << "15mm";
    QTest::newRow("text is discrete") << "animate visibility|values=hidden;visible;hidden" << "" << 0.5 << 0 << "visible";
    QTest::newRow("number lists") << "animate points|values=0,0 10,0;10,10 20,10" << "" << 0.5 << 0 << "5 5 15 5";
    QTest::newRow("lists of other lengths are discrete") << "animate stroke-dasharray|values=1 2;3 4 5" << "" << 0.5 << 0 << "3 4 5";
    QTest::newRow("number forms, exponent before a unit") << "animate x|values=+1e1;.5e2px" << "" << 0.5 << 0 << "30px";
    QTest::newRow("em is a unit, not an exponent") << "animate x|values=1em;3em" << "" << 0.5 << 0 << "2em";
    QTest::newRow("values trimmed, trailing semicolon") << "animate x|values= 0 ; 10 ;" << "" << 1.0 << 0 << "10";
    QTest::newRow("coordinate lists of text") << "animate x|values=-35 5;-5 5;-5 35" << "" << 0.25 << 0 << "-20 5";
    QTest::newRow("one coordinate against a list is discrete") << "animate x|values=0;10 20" << "" << 0.25 << 0 << "0";
    QTest::newRow("viewBox") << "animate viewBox|values=0 0 10 10;0 0 20 30" << "" << 0.5 << 0 << "0 0 15 20";
}

void TestAnimationFunction::values()
{
    QFETCH(QString, animation);
    QFETCH(QString, base);
    QFETCH(double, progress);
    QFETCH(int, iteration);
    QFETCH(QString, expected);

    const AnimationFunction function(element(animation));
    QVERIFY(function.isValid());
    const AnimatedValue underlying = function.parseValue(base);
    QCOMPARE(function.compose(progress, iteration, underlying).toText(), expected);
}

void TestAnimationFunction::sandwich_data()
{
    QTest::addColumn<QStringList>("animations"); // lowest priority first
    QTest::addColumn<QString>("base");
    QTest::addColumn<double>("progress");
    QTest::addColumn<QString>("expected");

    QTest::newRow("transforms post-multiply in priority order")
        << QStringList{QStringLiteral("animateTransform transform|type=rotate|values=0 5 5;90 5 5|additive=sum"),
                       QStringLiteral("animateTransform transform|type=scale|values=1;3|additive=sum")}
        << "translate(10 20)" << 0.5 << "translate(10 20) rotate(45 5 5) scale(2 2)";
    QTest::newRow("a replacing transform on top drops the rest")
        << QStringList{QStringLiteral("animateTransform transform|type=rotate|values=0;90|additive=sum"),
                       QStringLiteral("animateTransform transform|type=translate|values=0;8")}
        << "scale(2)" << 0.5 << "translate(4 0)";
    QTest::newRow("numbers add up")
        << QStringList{QStringLiteral("animate x|by=10"), QStringLiteral("animate x|values=0;4|additive=sum")}
        << "100" << 0.5 << "107";
    QTest::newRow("a to-animation starts from the sum below it")
        << QStringList{QStringLiteral("animate x|by=10"), QStringLiteral("animate x|to=0")}
        << "100" << 0.5 << "52.5";
    // The sum is clamped before the to-animation mixes it: from #ff0000, not from 0x1bf.
    QTest::newRow("colour channels clamp after each sum")
        << QStringList{QStringLiteral("animate fill|values=#ff0000;#ff0000|additive=sum"), QStringLiteral("animate fill|to=#000000")}
        << "#c00000" << 0.5 << "#800000";
}

void TestAnimationFunction::sandwich()
{
    QFETCH(QStringList, animations);
    QFETCH(QString, base);
    QFETCH(double, progress);
    QFETCH(QString, expected);

    AnimatedValue value;
    for (const QString &animation : animations) {
        const AnimationFunction function(element(animation));
        QVERIFY(function.isValid());
        if (!value.isValid())
            value = function.parseValue(base);
        value = function.compose(progress, 0, value);
    }
    QCOMPARE(value.toText(), expected);
}

void TestAnimationFunction::valueTypes_data()
{
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<Type>("type");

    QTest::newRow("x") << "x" << Type::Number;
    QTest::newRow("opacity") << "opacity" << Type::Number;
    QTest::newRow("stroke-dashoffset") << "stroke-dashoffset" << Type::Number;
    QTest::newRow("offset") << "offset" << Type::Number;
    QTest::newRow("fill") << "fill" << Type::Paint;
    QTest::newRow("stroke") << "stroke" << Type::Paint;
    QTest::newRow("stop-color") << "stop-color" << Type::Color;
    QTest::newRow("lighting-color") << "lighting-color" << Type::Color;
    QTest::newRow("points") << "points" << Type::NumberList;
    QTest::newRow("stroke-dasharray") << "stroke-dasharray" << Type::NumberList;
    QTest::newRow("viewBox") << "viewBox" << Type::NumberList;
    QTest::newRow("d") << "d" << Type::PathData;
    QTest::newRow("patternTransform") << "patternTransform" << Type::Transform;
    QTest::newRow("visibility") << "visibility" << Type::Text;
    QTest::newRow("xlink:href") << "xlink:href" << Type::Text;
    QTest::newRow("case matters") << "Width" << Type::Text;
}

void TestAnimationFunction::valueTypes()
{
    QFETCH(QString, attribute);
    QFETCH(Type, type);
    QCOMPARE(AnimatedValue::typeOf(attribute), type);
}

void TestAnimationFunction::colourForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("interpolable");

    QTest::newRow("#rgb") << "#f80" << "#ff8800" << true;
    QTest::newRow("#rrggbb, upper case") << " #A0B1C2 " << "#a0b1c2" << true;
    QTest::newRow("rgb integers") << "rgb(1, 2,3)" << "#010203" << true;
    QTest::newRow("rgb percent") << "rgb(100%,50%,0%)" << "#ff8000" << true;
    QTest::newRow("rgb clamped") << "rgb(300,-5,20)" << "#ff0014" << true;
    QTest::newRow("named") << "cornflowerblue" << "#6495ed" << true;
    QTest::newRow("named, mixed case") << "DarkRed" << "#8b0000" << true;
    // Alpha is kept; an opaque colour reads as #rrggbb whatever its form.
    QTest::newRow("rgba") << "rgba(255, 0, 0, 0.5)" << "rgba(255, 0, 0, 0.5)" << true;
    QTest::newRow("rgba percent alpha") << "rgba(0,0,255,25%)" << "rgba(0, 0, 255, 0.25)" << true;
    QTest::newRow("rgba, opaque") << "rgba(1, 2, 3, 1)" << "#010203" << true;
    QTest::newRow("rgb with an alpha") << "rgb(0, 128, 0, 0.2)" << "rgba(0, 128, 0, 0.2)" << true;
    QTest::newRow("#rgba") << "#f008" << "rgba(255, 0, 0, 0.5333)" << true;
    QTest::newRow("#rrggbbaa") << "#00ff0080" << "rgba(0, 255, 0, 0.502)" << true;
    QTest::newRow("hsl") << "hsl(240, 100%, 50%)" << "#0000ff" << true;
    QTest::newRow("hsla") << "hsla(120deg, 100%, 25%, 0.5)" << "rgba(0, 128, 0, 0.5)" << true;
    QTest::newRow("currentColor") << "currentColor" << "currentColor" << false;
    QTest::newRow("transparent is no SVG 1.1 colour") << "transparent" << "transparent" << false;
    QTest::newRow("five hex digits") << "#12345" << "#12345" << false;
    QTest::newRow("url paint") << "url(#g) red" << "url(#g) red" << false;
}

void TestAnimationFunction::colourForms()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(bool, interpolable);

    for (Type type : {Type::Color, Type::Paint}) {
        const AnimatedValue value = AnimatedValue::parse(type, text);
        QVERIFY(value.isValid());
        QCOMPARE(value.toText(), expected);
        QCOMPARE(value.interpolable(), interpolable);
    }
}

void TestAnimationFunction::pathStructure_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("expected");

    QTest::newRow("same commands") << "M0 0 L10 10 Z" << "M10 0 L20 20 Z" << "M5 0 L15 15 Z";
    QTest::newRow("implicit repeats split") << "M0 0 10 10 20 0" << "M0 0 L20 20 L40 0" << "M0 0 L15 15 L30 0";
    QTest::newRow("compact numbers") << "M0,0C1-1.5.5 2,2 3" << "M2 2C3 -0.5 2.5 4 4 5" << "M1 1 C2 -1 1.5 3 3 4";
    QTest::newRow("arc flags jump, numbers move") << "M0 0A5 5 0 0 1 10 0" << "M0 0A15 15 0 1 0 10 0" << "M0 0 A10 10 0 1 0 10 0";
    QTest::newRow("compact arc flags") << "M0 0a5 5 0 1110 0" << "M0 0a5 5 0 1110 0" << "M0 0 a5 5 0 1 1 10 0";
    QTest::newRow("other commands are discrete") << "M0 0 L10 10" << "M0 0 Q5 5 10 10" << "M0 0 Q5 5 10 10";
    // Commands that differ only in case interpolate in absolute coordinates.
    QTest::newRow("l against L") << "M0 0 L10 10" << "M10 0 l10 10" << "M5 0 L15 10";
    QTest::newRow("m against M") << "m10 10 l10 0" << "M30 30 L50 30" << "M20 20 L35 20";
    QTest::newRow("h and v against H and V") << "M0 0 h10 v10" << "M0 0 H30 V50" << "M0 0 H20 V30";
    QTest::newRow("c against C") << "M10 10 c10 0 20 10 20 20" << "M10 10 C40 10 50 20 50 50"
                                 << "M10 10 C30 10 40 20 40 40";
    QTest::newRow("s against S") << "M0 0 C0 10 10 10 10 0 s10 -10 10 0" << "M0 0 C0 10 10 10 10 0 S30 -10 30 0"
                                 << "M0 0 C0 10 10 10 10 0 S25 -10 25 0";
    QTest::newRow("q and t against Q and T") << "M0 0 q5 10 10 0 t10 0" << "M0 0 Q5 30 10 0 T40 0"
                                             << "M0 0 Q5 20 10 0 T30 0";
    QTest::newRow("a against A") << "M0 0 a5 5 0 0 1 10 0" << "M0 0 A15 15 0 0 1 30 0" << "M0 0 A10 10 0 0 1 20 0";
    // After z the current point is the subpath's start.
    QTest::newRow("z against Z, then a relative m") << "M0 0 L10 0 z m5 5 l1 0" << "M0 0 L10 0 Z M25 25 L27 25"
                                                    << "M0 0 L10 0 Z M15 15 L16.5 15";
    QTest::newRow("more commands are discrete") << "M0 0 L10 10" << "M0 0 L10 10 L20 0" << "M0 0 L10 10 L20 0";
    QTest::newRow("path up to its error") << "M0 0 L10 10 L" << "M2 2 L12 12" << "M1 1 L11 11";
}

void TestAnimationFunction::pathStructure()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, expected);

    const AnimationFunction function(element(QStringLiteral("animate d|values=") + from + QLatin1Char(';') + to));
    QVERIFY(function.isValid());
    QCOMPARE(function.compose(0.5, 0, AnimatedValue()).toText(), expected);
}

void TestAnimationFunction::hostileInput()
{
    // A million keys: parsed once, looked up without a walk over them all.
    QString values;
    values.reserve(8 * 1000000);
    for (int i = 0; i < 1000000; ++i)
        values += QString::number(i % 1000) + QLatin1Char(';');
    const AnimationFunction many(element(QStringLiteral("animate x|values=") + values + QStringLiteral("|calcMode=paced")));
    QVERIFY(many.isValid());
    QCOMPARE(many.values().size(), 1000000);
    QCOMPARE(many.compose(1, 0, AnimatedValue()).toText(), QStringLiteral("999"));

    // Extreme magnitudes stay finite in the text.
    const AnimationFunction huge(element(QStringLiteral("animate x|values=-1e300;1e300|accumulate=sum")));
    QVERIFY(huge.isValid());
    const QString far = huge.compose(1, 1000000000, AnimatedValue()).toText();
    QVERIFY2(!far.contains(QLatin1String("inf")) && !far.contains(QLatin1String("nan")), qPrintable(far));
    QCOMPARE(AnimatedValue::parse(Type::Number, u"1e400").isValid(), false);
    const AnimationFunction pacedHuge(element(QStringLiteral("animate x|values=-1e308;1e308;0|calcMode=paced")));
    QVERIFY(pacedHuge.isValid());
    QCOMPARE(pacedHuge.compose(0.75, 0, AnimatedValue()).toText().contains(QLatin1String("inf")), false);

    // Not-a-number in any form is no number.
    for (Type type : {Type::Number, Type::NumberList, Type::Transform}) {
        for (const char *text : {"NaN", "nan 3", "translate(nan)", "inf", "1e999 2"}) {
            const AnimatedValue value = AnimatedValue::parse(type, QString::fromLatin1(text));
            QVERIFY2(!value.interpolable(), text);
        }
    }
    const AnimationFunction nan(element(QStringLiteral("animate x|values=NaN;1")));
    QVERIFY(!nan.isValid());

    // A path of a million segments and a dasharray of a million entries.
    const QString path = QStringLiteral("M0 0") + QString(QStringLiteral(" L1 1")).repeated(1000000);
    const AnimatedValue longPath = AnimatedValue::parse(Type::PathData, path);
    QCOMPARE(longPath.shape().size(), 1000001);
    QCOMPARE(AnimatedValue::interpolate(longPath, longPath, 0.5).numbers().size(), 2000002);
    const AnimatedValue longList = AnimatedValue::parse(Type::NumberList, QString(QStringLiteral("1,")).repeated(1000000));
    QCOMPARE(longList.numbers().size(), 1000000);
}

QTEST_APPLESS_MAIN(TestAnimationFunction)
#include "tst_animationfunction.moc"
