#include "corpusfolder.h"
#include "rendering.h"
#include "document/rendererreading.h"
#include "document/svgdocument.h"
#include "model/framemodel.h"
#include "rendering/frameprobe.h"

#if __has_include(<tinysvg/timingmodel.h>)
#include <tinysvg/timingmodel.h>
#endif

#include <QColor>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>
#include <memory>

// The animated values a browser reports for the real-world files
// (reference-frames/values/<set>.json: per file and document time, every
// attribute animated by animate, set or animateColor and every matrix
// animateTransform or animateMotion gives), compared with the values of our
// frame text at the same times. The test prints per set how many values agree
// and the first disagreements; it fails only on disagreements that the table
// of expected ones below does not name, and only for the timing model whose
// values these are.

namespace {

// The one place that picks the timing model the frames are composed with. The
// values come from a browser: the default model differs from them by design,
// so its disagreements are reported, not asserted; with the browser model,
// every disagreement the table below does not name fails the test.
constexpr bool browserModel = true;

std::unique_ptr<SvgDocument> loadDocument(const QString &text)
{
    return std::make_unique<SvgDocument>(text, FrameProbe(),
                                         FrameModel::of(browserModel ? TimingModel::Browser : TimingModel::Default));
}

// A disagreement that is known, and why; an empty text or a time of -1 matches any.
struct ExpectedDisagreement
{
    const char *set;
    const char *file;
    const char *attribute; //!< "transform" for matrices
    int time; //!< document time in ms
    const char *reason;
};
// Rows read {"svg-spinners", "ring-resize.svg", "stroke-dasharray", -1, "why"}.
// The browser seeked 450 and 900 ms about 1 us early: a begin or an end at
// exactly such a time shows there the state just before it (a row with that time).
const QVector<ExpectedDisagreement> expectedDisagreements = {
    // begin="-0.9s" dur="1.8s", repeating: at 900 ms a new iteration begins
    // (r = 1); the browser's seek, 1 us early, shows the end of the last one (r = 20).
    {"SVG-Loaders", "puff.svg", "", 900, "an iteration boundary at the browser's early seek"},
    // A rotation about a far centre: the 1 us early seek turns it by 6e-5
    // degrees less, which moves the translation by about 1.4e-3.
    {"meteocons-line", "hurricane.svg", "transform", 450, "a far rotation centre at the browser's early seek"},
    {"meteocons-line", "hurricane.svg", "transform", 900, "a far rotation centre at the browser's early seek"},
};

const char *expectedReason(const QString &set, const QString &file, const QString &attribute, int time)
{
    for (const ExpectedDisagreement &expected : expectedDisagreements) {
        if ((!*expected.set || set == QLatin1String(expected.set))
            && (!*expected.file || file == QLatin1String(expected.file))
            && (!*expected.attribute || attribute == QLatin1String(expected.attribute))
            && (expected.time < 0 || expected.time == time))
            return expected.reason;
    }
    return nullptr;
}

// How many disagreements a set lists; TINYSVG_VALUES_LISTED overrides.
int listedDisagreements()
{
    bool ok = false;
    const int listed = qEnvironmentVariableIntValue("TINYSVG_VALUES_LISTED", &ok);
    return ok ? listed : 12;
}

bool isAnimationElement(const QDomElement &element)
{
    static const QStringList names = {QStringLiteral("animate"), QStringLiteral("set"),
                                      QStringLiteral("animateColor"), QStringLiteral("animateTransform"),
                                      QStringLiteral("animateMotion")};
    QString name = element.tagName();
    name = name.mid(name.indexOf(QLatin1Char(':')) + 1);
    // The default model renames renderer animations that have ended ("endedAnimateTransform").
    if (name.startsWith(QLatin1String("ended")) && name.size() > 5)
        name = name.at(5).toLower() + name.mid(6);
    return names.contains(name);
}

// The root's descendants in document order, root excluded: the browser's element indexes.
QVector<QDomElement> descendants(const QDomDocument &dom)
{
    QVector<QDomElement> elements;
    QVector<QDomElement> stack;
    for (QDomElement child = dom.documentElement().lastChildElement(); !child.isNull();
         child = child.previousSiblingElement())
        stack.append(child);
    while (!stack.isEmpty()) {
        const QDomElement element = stack.takeLast();
        elements.append(element);
        for (QDomElement child = element.lastChildElement(); !child.isNull(); child = child.previousSiblingElement())
            stack.append(child);
    }
    return elements;
}

QVector<QDomElement> withoutAnimations(const QVector<QDomElement> &elements)
{
    QVector<QDomElement> kept;
    for (const QDomElement &element : elements) {
        if (!isAnimationElement(element))
            kept.append(element);
    }
    return kept;
}

// The browser's element indexes (the root's descendants in source order,
// animations included) mapped to the elements of one of our frames, whose
// animation elements may be gone or renamed.
class ElementIndex
{
public:
    explicit ElementIndex(const QDomDocument &source) : m_source(descendants(source))
    {
        int kept = 0;
        m_rank.fill(-1, m_source.size());
        for (int i = 0; i < m_source.size(); ++i) {
            if (!isAnimationElement(m_source.at(i)))
                m_rank[i] = kept++;
        }
    }

    //! The element of \a index in \a frame, or a null one when it is not a \a tag in both.
    QDomElement in(const QVector<QDomElement> &frame, int index, const QString &tag) const
    {
        if (index < 0 || index >= m_rank.size() || m_rank.at(index) < 0 || m_rank.at(index) >= frame.size())
            return QDomElement();
        const QDomElement found = frame.at(m_rank.at(index));
        return found.tagName() == tag && m_source.at(index).tagName() == tag ? found : QDomElement();
    }

    //! The elements of a frame that the indexes map to.
    static QVector<QDomElement> frameElements(const QDomDocument &frame)
    {
        return withoutAnimations(descendants(frame));
    }

private:
    QVector<QDomElement> m_source;
    QVector<int> m_rank; //!< per source element, its place among those that are not animations
};

QString styleProperty(const QDomElement &element, const QString &name)
{
    const QStringList declarations = element.attribute(QStringLiteral("style")).split(QLatin1Char(';'));
    for (const QString &declaration : declarations) {
        const int colon = declaration.indexOf(QLatin1Char(':'));
        if (colon > 0 && declaration.left(colon).trimmed() == name)
            return declaration.mid(colon + 1).remove(QLatin1String("!important")).trimmed();
    }
    return QString();
}

// Our value of an attribute or property as computed style would give it: the
// style attribute over the attribute, inherited properties from the ancestors,
// then the initial value.
QString ourValue(const QDomElement &element, const QString &name)
{
    static const QStringList inherited = {
        QStringLiteral("fill"), QStringLiteral("fill-opacity"), QStringLiteral("stroke"),
        QStringLiteral("stroke-opacity"), QStringLiteral("stroke-width"), QStringLiteral("stroke-dasharray"),
        QStringLiteral("stroke-dashoffset"), QStringLiteral("visibility"), QStringLiteral("color")};
    static const QHash<QString, QString> initial = {
        {QStringLiteral("opacity"), QStringLiteral("1")}, {QStringLiteral("fill-opacity"), QStringLiteral("1")},
        {QStringLiteral("stroke-opacity"), QStringLiteral("1")}, {QStringLiteral("stroke-width"), QStringLiteral("1")},
        {QStringLiteral("stroke-dashoffset"), QStringLiteral("0")}, {QStringLiteral("stroke-dasharray"), QStringLiteral("none")},
        {QStringLiteral("fill"), QStringLiteral("black")}, {QStringLiteral("stroke"), QStringLiteral("none")},
        {QStringLiteral("visibility"), QStringLiteral("visible")}};
    for (QDomElement at = element; !at.isNull(); at = at.parentNode().toElement()) {
        const QString styled = styleProperty(at, name);
        if (!styled.isEmpty())
            return styled;
        if (at.hasAttribute(name))
            return at.attribute(name).trimmed();
        if (!inherited.contains(name))
            break;
    }
    // Lengths and numbers that are absent read 0 (animVal of an absent attribute).
    return initial.value(name, QStringLiteral("0"));
}

bool near(double ours, double theirs)
{
    return std::abs(ours - theirs) <= 1e-3 * std::max(1.0, std::abs(theirs));
}

// rgb(r, g, b), rgba(r, g, b, a), #rgb, #rrggbb or a colour name.
bool readColour(const QString &text, QColor &colour)
{
    static const QRegularExpression functional(
        QStringLiteral("^rgba?\\(\\s*([-+\\d.]+)(%?)\\s*,\\s*([-+\\d.]+)(%?)\\s*,\\s*([-+\\d.]+)(%?)\\s*(?:,\\s*([-+\\d.]+)\\s*)?\\)$"));
    const QRegularExpressionMatch match = functional.match(text);
    if (match.hasMatch()) {
        auto channel = [&](int i) {
            const double value = match.captured(2 * i + 1).toDouble();
            return qBound(0, qRound(match.captured(2 * i + 2).isEmpty() ? value : value * 2.55), 255);
        };
        colour = QColor(channel(0), channel(1), channel(2));
        if (match.lastCapturedIndex() >= 7)
            colour.setAlphaF(qBound(0.0, match.captured(7).toDouble(), 1.0));
        return true;
    }
    if (!QColor::isValidColor(text))
        return false;
    colour = QColor(text);
    return true;
}

// Numbers with an optional unit, separated by commas or spaces ("3.8px, 150px").
bool readNumbers(const QString &text, QVector<double> &numbers, QStringList &units)
{
    static const QRegularExpression item(QStringLiteral("^([-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?)([a-z%]*)$"));
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    for (const QString &part : parts) {
        const QRegularExpressionMatch match = item.match(part);
        if (!match.hasMatch())
            return false;
        numbers.append(match.captured(1).toDouble());
        units.append(match.captured(2) == QLatin1String("px") ? QString() : match.captured(2));
    }
    return true;
}

bool sameValue(const QString &ours, const QString &theirs)
{
    if (ours == theirs)
        return true;
    QVector<double> ourNumbers, theirNumbers;
    QStringList ourUnits, theirUnits;
    if (readNumbers(ours, ourNumbers, ourUnits) && readNumbers(theirs, theirNumbers, theirUnits)) {
        if (ourNumbers.size() != theirNumbers.size() || ourUnits != theirUnits)
            return false;
        for (int i = 0; i < ourNumbers.size(); ++i) {
            if (!near(ourNumbers.at(i), theirNumbers.at(i)))
                return false;
        }
        return true;
    }
    QColor ourColour, theirColour;
    if (readColour(ours, ourColour) && readColour(theirs, theirColour)) {
        return std::abs(ourColour.red() - theirColour.red()) <= 1
            && std::abs(ourColour.green() - theirColour.green()) <= 1
            && std::abs(ourColour.blue() - theirColour.blue()) <= 1
            && std::abs(ourColour.alpha() - theirColour.alpha()) <= 1;
    }
    return ours.compare(theirs, Qt::CaseInsensitive) == 0;
}

// The element's transform attribute multiplied out: a, b, c, d, e, f of matrix(a b c d e f).
QVector<double> matrixOf(const QDomElement &element)
{
    const QTransform m = RendererReading::readTransformList(element.attribute(QStringLiteral("transform")));
    return {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()};
}

QString matrixText(const QVector<double> &m)
{
    QStringList parts;
    for (double value : m)
        parts.append(QString::number(value, 'g', 6));
    return QLatin1Char('[') + parts.join(QLatin1Char(' ')) + QLatin1Char(']');
}

struct Disagreement
{
    QString where; //!< file, time, element
    QString attribute;
    QString ours;
    QString theirs;
};

struct Tally
{
    int compared = 0;
    int agreeing = 0;
    QVector<Disagreement> unexpected; //!< those the table of expected ones does not name
    QMap<QString, int> expected; //!< per reason, how many disagreements it covers
};

class SetComparison
{
public:
    SetComparison(const QString &set, Tally &values, Tally &matrices)
        : m_set(set), m_values(values), m_matrices(matrices)
    {
    }

    void compareFile(const QString &file, const QString &text, const QJsonArray &frames)
    {
        QDomDocument source;
        if (!source.setContent(text)) {
            m_file = file;
            m_time = -1;
            note(m_values, file, QStringLiteral("(file)"), QStringLiteral("no parse"), QString());
            return;
        }
        const ElementIndex index(source);
        const std::unique_ptr<SvgDocument> document = loadDocument(text);
        for (const QJsonValue &frameValue : frames) {
            const QJsonObject frame = frameValue.toObject();
            const int t = frame.value(QLatin1String("t")).toInt();
            m_file = file;
            m_time = t;
            QDomDocument ours;
            ours.setContent(TestRendering::frameAt(*document, t));
            const QVector<QDomElement> ourElements = ElementIndex::frameElements(ours);
            auto element = [&](int i, const QString &tag, QString &where) {
                where = QStringLiteral("%1 t=%2 #%3 %4").arg(file).arg(t).arg(i).arg(tag);
                return index.in(ourElements, i, tag);
            };

            for (const QJsonValue &entry : frame.value(QLatin1String("values")).toArray()) {
                const QJsonArray row = entry.toArray();
                const QString tag = row.at(1).toString();
                const QString attribute = row.at(2).toString();
                const QString theirs = row.at(3).toString();
                QString where;
                const QDomElement target = element(row.at(0).toInt(), tag, where);
                const QString value = target.isNull() ? QStringLiteral("(no such element)") : ourValue(target, attribute);
                count(m_values, !target.isNull() && sameValue(value, theirs), where, attribute, value, theirs);
            }
            for (const QJsonValue &entry : frame.value(QLatin1String("transforms")).toArray()) {
                const QJsonArray row = entry.toArray();
                const QString tag = row.at(1).toString();
                QVector<double> theirs;
                for (const QJsonValue &v : row.at(2).toArray())
                    theirs.append(v.toDouble());
                QString where;
                const QDomElement target = element(row.at(0).toInt(), tag, where);
                if (target.isNull() || theirs.size() != 6) {
                    count(m_matrices, false, where, QStringLiteral("transform"),
                          QStringLiteral("(no such element)"), matrixText(theirs));
                    continue;
                }
                const QVector<double> mine = matrixOf(target);
                bool same = true;
                for (int i = 0; i < 6; ++i)
                    same = same && std::abs(mine.at(i) - theirs.at(i)) <= 1e-3;
                count(m_matrices, same, where, QStringLiteral("transform"), matrixText(mine), matrixText(theirs));
            }
        }
    }

private:
    void count(Tally &tally, bool same, const QString &where, const QString &attribute, const QString &ours,
               const QString &theirs)
    {
        ++tally.compared;
        if (same) {
            ++tally.agreeing;
            return;
        }
        note(tally, where, attribute, ours, theirs);
    }

    void note(Tally &tally, const QString &where, const QString &attribute, const QString &ours, const QString &theirs)
    {
        if (const char *reason = expectedReason(m_set, m_file, attribute, m_time))
            ++tally.expected[QString::fromUtf8(reason)];
        else
            tally.unexpected.append({where, attribute, ours, theirs});
    }

    QString m_set;
    QString m_file; //!< the file and time being compared
    int m_time = -1;
    Tally &m_values;
    Tally &m_matrices;
};

QString describe(const Disagreement &d)
{
    return QStringLiteral("%1 %2: ours %3, theirs %4").arg(d.where, d.attribute, d.ours, d.theirs);
}

void report(const QString &set, const QString &kind, const Tally &tally)
{
    const double share = tally.compared ? 100.0 * tally.agreeing / tally.compared : 100.0;
    qInfo().noquote() << QStringLiteral("%1 %2: %3 compared, %4 agree (%5 %), %6 disagree unexpectedly")
                             .arg(set, kind)
                             .arg(tally.compared)
                             .arg(tally.agreeing)
                             .arg(share, 0, 'f', 1)
                             .arg(tally.unexpected.size());
    for (auto it = tally.expected.cbegin(); it != tally.expected.cend(); ++it)
        qInfo().noquote() << QStringLiteral("  expected, %1: %2").arg(it.key()).arg(it.value());
    const int listed = std::min(listedDisagreements(), int(tally.unexpected.size()));
    for (int i = 0; i < listed; ++i)
        qInfo().noquote() << QStringLiteral("  ") + describe(tally.unexpected.at(i));
}

} // namespace

class TestBrowserValues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void valueComparison_data();
    void valueComparison();
    void elementValue_data();
    void elementValue();
    void matrix_data();
    void matrix();
    void agreesWithBrowser_data();
    void agreesWithBrowser();
};

void TestBrowserValues::initTestCase()
{
    // Qt's renderer reports every animateTransform it cannot read while documents load.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.svg.warning=false"));
}

// The comparison itself, so that a broken comparator cannot pass every file.
void TestBrowserValues::valueComparison_data()
{
    QTest::addColumn<QString>("ours");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<bool>("same");

    QTest::newRow("number within 1e-3 relative") << "100.05" << "100" << true;
    QTest::newRow("number beyond") << "100.2" << "100" << false;
    QTest::newRow("near 0: absolute") << "0.0009" << "0" << true;
    QTest::newRow("near 0: beyond") << "0.002" << "0" << false;
    QTest::newRow("px is a user unit") << "1.66667" << "1.66667px" << true;
    QTest::newRow("other units differ") << "50%" << "50" << false;
    QTest::newRow("lists") << "3.8113 150" << "3.81131px, 150px" << true;
    QTest::newRow("lists of other lengths") << "3.8113" << "3.81131px, 150px" << false;
    QTest::newRow("hex and rgb") << "#ff8000" << "rgb(255, 127, 1)" << true;
    QTest::newRow("colour off by 2") << "#ff8000" << "rgb(255, 126, 0)" << false;
    QTest::newRow("colour name") << "red" << "rgb(255, 0, 0)" << true;
    QTest::newRow("keywords") << "Visible" << "visible" << true;
    QTest::newRow("keyword against number") << "none" << "0" << false;
}

void TestBrowserValues::valueComparison()
{
    QFETCH(QString, ours);
    QFETCH(QString, theirs);
    QFETCH(bool, same);
    QCOMPARE(sameValue(ours, theirs), same);
}

// Browser indexes count animation elements; our frames drop them (browser
// model) or keep them renamed (default model), and the values are read as
// computed style would give them.
void TestBrowserValues::elementValue_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("value");

    // Indexes: 0 g, 1 animate, 2 rect, 3 set, 4 circle, 5 animateTransform, 6 path.
    const QString withoutAnimations = QStringLiteral(
        R"(<svg><g fill-opacity="0.3" opacity="0.9"><rect style="opacity: 0.5" opacity="0.2"/></g>)"
        R"(<circle r="3"/><path style="stroke-width:2px"/></svg>)");
    const QString renamed = QStringLiteral(
        R"(<svg><g fill-opacity="0.3" opacity="0.9"><animate/><rect style="opacity: 0.5" opacity="0.2"/></g><set/>)"
        R"(<circle r="3"><endedAnimateTransform/></circle><path style="stroke-width:2px"/></svg>)");
    for (const auto &[name, frame] : {std::pair<const char *, QString>{"animations removed", withoutAnimations},
                                      std::pair<const char *, QString>{"animations renamed", renamed}}) {
        QTest::addRow("%s: style over attribute", name) << frame << 2 << "rect" << "opacity" << "0.5";
        QTest::addRow("%s: inherited property", name) << frame << 2 << "rect" << "fill-opacity" << "0.3";
        QTest::addRow("%s: property not inherited", name) << frame << 4 << "circle" << "opacity" << "1";
        QTest::addRow("%s: attribute", name) << frame << 4 << "circle" << "r" << "3";
        QTest::addRow("%s: absent length", name) << frame << 4 << "circle" << "cx" << "0";
        QTest::addRow("%s: after the last animation", name) << frame << 6 << "path" << "stroke-width" << "2px";
        QTest::addRow("%s: an animation's index", name) << frame << 5 << "animateTransform" << "r" << "";
        QTest::addRow("%s: another tag", name) << frame << 4 << "rect" << "r" << "";
        QTest::addRow("%s: past the end", name) << frame << 7 << "path" << "r" << "";
    }
}

void TestBrowserValues::elementValue()
{
    QFETCH(QString, frame);
    QFETCH(int, index);
    QFETCH(QString, tag);
    QFETCH(QString, attribute);
    QFETCH(QString, value);

    QDomDocument source;
    QVERIFY(source.setContent(QStringLiteral(
        R"(<svg><g fill-opacity="0.3" opacity="0.9"><animate/><rect style="opacity: 0.5" opacity="0.2"/></g><set/>)"
        R"(<circle r="3"><animateTransform/></circle><path style="stroke-width:2px"/></svg>)")));
    QDomDocument ours;
    QVERIFY(ours.setContent(frame));
    const QDomElement element = ElementIndex(source).in(ElementIndex::frameElements(ours), index, tag);
    QCOMPARE(element.isNull(), value.isEmpty());
    if (!element.isNull())
        QCOMPARE(ourValue(element, attribute), value);
}

void TestBrowserValues::matrix_data()
{
    QTest::addColumn<QString>("transform");
    QTest::addColumn<QVector<double>>("matrix");

    QTest::newRow("none") << "" << QVector<double>{1, 0, 0, 1, 0, 0};
    QTest::newRow("applied right to left") << "translate(10,20) rotate(90) scale(2)"
                                           << QVector<double>{0, 2, -2, 0, 10, 20};
    QTest::newRow("rotation about a centre") << "rotate(90 10 0)" << QVector<double>{0, 1, -1, 0, 10, -10};
    QTest::newRow("matrix, then skew") << "matrix(1 0 0 1 5 6) skewX(45)" << QVector<double>{1, 0, 1, 1, 5, 6};
}

void TestBrowserValues::matrix()
{
    QFETCH(QString, transform);
    QFETCH(QVector<double>, matrix);

    QDomDocument dom;
    QDomElement element = dom.createElement(QStringLiteral("g"));
    element.setAttribute(QStringLiteral("transform"), transform);
    const QVector<double> found = matrixOf(element);
    for (int i = 0; i < 6; ++i)
        QVERIFY2(std::abs(found.at(i) - matrix.at(i)) < 1e-9, qPrintable(matrixText(found)));
}

void TestBrowserValues::agreesWithBrowser_data()
{
    QTest::addColumn<QString>("set");
    const QDir corpus(corpusFolder());
    // tests/CMakeLists.txt reports the test as skipped on this message.
    if (!corpus.exists(QStringLiteral("reference-frames/values")))
        QSKIP(qPrintable(QStringLiteral("no corpus at %1 (set TINYSVG_CORPUS_DIR)").arg(corpus.path())));
    for (const char *set : {"SVG-Loaders", "svg-spinners", "meteocons-line"})
        QTest::newRow(set) << QString::fromLatin1(set);
}

void TestBrowserValues::agreesWithBrowser()
{
    QFETCH(QString, set);
    const QDir corpus(corpusFolder());
    QFile values(corpus.filePath(QStringLiteral("reference-frames/values/%1.json").arg(set)));
    QVERIFY2(values.open(QIODevice::ReadOnly), qPrintable(values.fileName()));
    QJsonParseError error;
    const QJsonArray files = QJsonDocument::fromJson(values.readAll(), &error).array();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    QVERIFY(!files.isEmpty());

    Tally valueTally;
    Tally matrixTally;
    SetComparison comparison(set, valueTally, matrixTally);
    for (const QJsonValue &fileValue : files) {
        const QJsonObject entry = fileValue.toObject();
        const QString name = entry.value(QLatin1String("file")).toString();
        QFile file(corpus.filePath(QStringLiteral("realworld/%1/%2").arg(set, name)));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        comparison.compareFile(name, QString::fromUtf8(file.readAll()), entry.value(QLatin1String("frames")).toArray());
    }
    QVERIFY(valueTally.compared + matrixTally.compared > 0);

    report(set, QStringLiteral("values"), valueTally);
    report(set, QStringLiteral("transforms"), matrixTally);
    if (!browserModel)
        return;
    QStringList unexpected;
    for (const Tally *tally : {&valueTally, &matrixTally}) {
        for (const Disagreement &d : tally->unexpected)
            unexpected.append(describe(d));
    }
    QVERIFY2(unexpected.isEmpty(), qPrintable(QStringLiteral("%1 unexpected disagreements, the first: %2")
                                                  .arg(unexpected.size())
                                                  .arg(unexpected.mid(0, 5).join(QLatin1String("; ")))));
}

QTEST_MAIN(TestBrowserValues)
#include "tst_browservalues.moc"
