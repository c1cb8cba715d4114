/*
 * Tests the browser model from font choice up to finished frames. FontChoice turns family lists
 * into one installed font, DocumentLoader and TinySvgItem give a document its box, and
 * FrameRenderer's result is checked either as pixels or as written SVG text. A function ending in
 * _data supplies rows, and the function of the same name runs once for a row. The pixel test
 * scales a document to the size of a stored PNG and tolerates a small share of differing pixels,
 * while the text tests search a frame for exact attributes. Some cases load in the default model
 * too, which must keep family lists and the need for a viewBox.
 */
#include "document/svgdocument.h"
#include "rendering/documentloader.h"
#include "rendering/fontchoice.h"
#include "rendering/framerenderer.h"

#include "rendering.h"

#include <tinysvg/tinysvgitem.h>

#include <QDir>
#include <QtTest>

#include <algorithm>
#include <cmath>

// Text drawn with the fonts a browser picks, and documents sized by their
// width and height, in the browser model. The frames of the fixtures in
// tests/data/text and tests/data/nobox are compared with a browser's, made by
// tests/data/reference-frames.mjs with the test fonts (FONTCONFIG_FILE of
// the build's test-fonts), which every test process sees too.
class TestBrowserText : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds these functions by name through the meta-object, so they must stay private
    // slots, and a test and its _data function have to be renamed together or the rows no longer
    // reach the test.
    void familyListsResolveAsInABrowser_data();
    void familyListsResolveAsInABrowser();
    void familiesSplitAtCommasOutsideQuotes();
    void framesAgreeWithTheBrowser_data();
    void framesAgreeWithTheBrowser();
    void documentBoxFromWidthAndHeight_data();
    void documentBoxFromWidthAndHeight();
    void frameTextNamesOneInstalledFamily();
    void defaultModelKeepsTheTextAsWritten();
    void extremeTextIsLeftAsWritten_data();
    void extremeTextIsLeftAsWritten();
};

namespace {

QString dataFolder(const QString &name)
{
    // TINYSVG_SOURCE_DIR must be a string literal from the build: the compiler joins it with the
    // path that follows, so the fixtures are found whatever the working directory is.
    return QStringLiteral(TINYSVG_SOURCE_DIR "/tests/data/") + name;
}

QString readText(const QString &path)
{
    QFile file(path);
    // A file that can't be opened gives a null string without a message; the caller notices it by
    // what it loads from that text.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// As the reference tool measures: the share (%) of pixels whose largest
// premultiplied channel difference exceeds 48 of 255.
double differingShare(const QImage &a, const QImage &b)
{
    // One common format lets the loops read both images as QRgb. Premultiplied, a fully
    // transparent pixel has all channels 0, so colours hidden under zero alpha don't count as
    // differences.
    const QImage p = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage q = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Images of different sizes count as wholly different, which also keeps the scans below inside
    // both images.
    if (p.size() != q.size())
        return 100;
    int count = 0;
    for (int y = 0; y < p.height(); ++y) {
        const QRgb *r = reinterpret_cast<const QRgb *>(p.constScanLine(y));
        const QRgb *s = reinterpret_cast<const QRgb *>(q.constScanLine(y));
        for (int x = 0; x < p.width(); ++x) {
            const int d = std::max({std::abs(qRed(r[x]) - qRed(s[x])), std::abs(qGreen(r[x]) - qGreen(s[x])),
                                    std::abs(qBlue(r[x]) - qBlue(s[x])), std::abs(qAlpha(r[x]) - qAlpha(s[x]))});
            // The comparison adds 0 or 1, and a difference of exactly 48 is still tolerated.
            count += d > 48;
        }
    }
    // The factor 100.0 makes this a floating-point division: 100 differing pixels in a 50 x 50
    // image give 4. The images must have pixels, which framesAgreeWithTheBrowser makes sure of by
    // refusing a null reference first.
    return 100.0 * count / (p.width() * p.height());
}

// %1 takes the attributes of the root, so a row can vary the size and the viewBox while the
// drawing stays the same.
const QString Box = QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" %1><rect width="10" height="10"/></svg>)");

} // namespace

// Rows pair a font-family list with the installed family it must end at. Names are tried from left
// to right, and a list that yields nothing falls back to the standard font, DejaVu Sans here.
void TestBrowserText::familyListsResolveAsInABrowser_data()
{
    // The test fonts hold DejaVu Sans, Serif and Sans Mono only; their
    // configuration aliases well-known families to the generic ones, which
    // a browser does not take for the family asked (Arial is no DejaVu).
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("family");
    const QString sans = QStringLiteral("DejaVu Sans");
    const QString serif = QStringLiteral("DejaVu Serif");
    const QString mono = QStringLiteral("DejaVu Sans Mono");
    QTest::newRow("missing, aliased, generic") << "Inter, Arial, sans-serif" << sans;
    QTest::newRow("aliased before serif") << "Arial, serif" << serif;
    QTest::newRow("ui-monospace passed over") << "ui-monospace, Menlo, monospace" << mono;
    QTest::newRow("installed first") << "'DejaVu Serif', monospace" << serif;
    QTest::newRow("installed, any case") << "dejavu sans mono" << mono;
    QTest::newRow("quoted missing") << "\"No Such Face\", serif" << serif;
    QTest::newRow("serif") << "serif" << serif;
    QTest::newRow("sans-serif") << "sans-serif" << sans;
    QTest::newRow("monospace") << "MONOSPACE" << mono;
    QTest::newRow("cursive") << "cursive" << sans;
    QTest::newRow("fantasy") << "fantasy" << sans;
    QTest::newRow("system-ui") << "system-ui" << sans;
    // Alone, ui-serif ends at the sans font because it is passed over and the standard font steps
    // in. The later row "ui-serif, serif" proves that: were ui-serif itself resolved to the sans
    // font, the serif after it would not be reached.
    QTest::newRow("ui-serif") << "ui-serif" << sans;
    QTest::newRow("ui-sans-serif") << "ui-sans-serif" << sans;
    QTest::newRow("ui-rounded") << "ui-rounded" << sans;
    QTest::newRow("ui-serif, then serif") << "ui-serif, serif" << serif;
    QTest::newRow("none: the standard font") << "" << sans;
    QTest::newRow("missing only, serif last resort") << "Nope, serif, Nope2" << serif;
}

void TestBrowserText::familyListsResolveAsInABrowser()
{
    QFETCH(QString, list);
    QFETCH(QString, family);
    QCOMPARE(FontChoice::resolve(list), family);
}

void TestBrowserText::familiesSplitAtCommasOutsideQuotes()
{
    // The quoted comma stays inside its name, the quotes go, the run of blanks in "C  D" shrinks
    // to one, and the empty entry between two commas is dropped, so four names remain.
    QCOMPARE(FontChoice::families(QStringLiteral(" 'A, B' ,  C  D ,\"E\",, serif ")),
             QStringList({QStringLiteral("A, B"), QStringLiteral("C D"), QStringLiteral("E"), QStringLiteral("serif")}));
    // The ui- names count as generic, in any case of letters, although resolve() passes over them
    // when it looks for a font.
    QVERIFY(FontChoice::isGeneric(QStringLiteral("UI-Monospace")));
    QVERIFY(!FontChoice::isGeneric(QStringLiteral("Menlo")));
}

// Makes one row for a stored frame, named like "text/name@250". The time to draw comes from the
// file name, so adding a PNG named <fixture>-<milliseconds>.png is enough to add a case.
void TestBrowserText::framesAgreeWithTheBrowser_data()
{
    QTest::addColumn<QString>("svg");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<int>("time");
    const QStringList folders = {QStringLiteral("text"), QStringLiteral("nobox")};
    for (const QString &folder : folders) {
        const QDir dir(dataFolder(folder));
        const QStringList files = dir.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
        // A missing or empty folder fails here; without this check the comparison would simply
        // have fewer rows and still pass.
        QVERIFY(!files.isEmpty());
        for (const QString &file : files) {
            const QString name = file.chopped(4);
            // The pattern is wider than wanted: for "a.svg" it also finds "a-b-250.png", whose
            // remainder "b-250" is not a number and is skipped below.
            const QStringList frames = QDir(dir.filePath(QStringLiteral("reference")))
                                           .entryList({name + QStringLiteral("-*.png")}, QDir::Files, QDir::Name);
            QVERIFY2(!frames.isEmpty(), qPrintable(file));
            for (const QString &frame : frames) {
                // Cuts the name and its hyphen from the front and ".png" from the end, so
                // "name-250.png" leaves "250".
                const QString ms = frame.mid(name.size() + 1).chopped(4);
                bool numeric = false;
                const int time = ms.toInt(&numeric);
                if (!numeric)
                    continue; // another fixture's name that starts alike
                QTest::newRow(qPrintable(folder + QLatin1Char('/') + name + QLatin1Char('@') + ms))
                    << dir.filePath(file) << dir.filePath(QStringLiteral("reference/") + frame) << time;
            }
        }
    }
}

void TestBrowserText::framesAgreeWithTheBrowser()
{
    QFETCH(QString, svg);
    QFETCH(QString, reference);
    QFETCH(int, time);
    const QImage expected(reference);
    QVERIFY(!expected.isNull());
    SvgDocument document = DocumentLoader::load(readText(svg), TimingModel::Browser);
    // The scale below divides by the width and height of this box, so an empty one has to stop the
    // test here.
    QVERIFY(!document.rect().isEmpty());
    QImage drawn(expected.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, and pixels the document leaves bare must compare as
    // transparent.
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    // Maps document units to reference pixels: a 96 x 48 document against a 192 x 96 image is
    // drawn at twice its size.
    painter.scale(expected.width() / document.rect().width(), expected.height() / document.rect().height());
    FrameRenderer::renderFrame(document, &painter, time);
    // Painting has to be finished before the image is read for the comparison.
    painter.end();
    // The rasterisers differ at glyph edges, by the synthetic slant of the
    // test fonts and by the browser's rounding of font measures at the drawn
    // size; a wrong face, size or position differs by over 10 %.
    const double share = differingShare(drawn, expected);
    QVERIFY2(share <= 4, qPrintable(QStringLiteral("%1 % of the pixels differ").arg(share)));
}

// An inch is 96 units, so 2.54cm, 72pt and 6pc all give 96 as well, and an em counts 16. An empty
// QSizeF stands for a document that gets no box. A viewBox with numbers takes precedence over
// width and height, and a blank one leaves them in charge.
void TestBrowserText::documentBoxFromWidthAndHeight_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QSizeF>("box");
    QTest::addColumn<bool>("rejected"); // by Qt's renderer, in either model
    QTest::newRow("user units") << "width=\"40\" height=\"30\"" << QSizeF(40, 30) << false;
    QTest::newRow("px") << "width=\"40px\" height=\" 30.5px \"" << QSizeF(40, 30.5) << false;
    QTest::newRow("in") << "width=\"1in\" height=\"0.5in\"" << QSizeF(96, 48) << false;
    QTest::newRow("cm") << "width=\"2.54cm\" height=\"1.27cm\"" << QSizeF(96, 48) << false;
    QTest::newRow("mm") << "width=\"25.4mm\" height=\"50.8mm\"" << QSizeF(96, 192) << false;
    QTest::newRow("pt") << "width=\"72pt\" height=\"36pt\"" << QSizeF(96, 48) << false;
    QTest::newRow("pc") << "width=\"6pc\" height=\"3pc\"" << QSizeF(96, 48) << false;
    QTest::newRow("em") << "width=\"2em\" height=\"1em\"" << QSizeF(32, 16) << false;
    QTest::newRow("viewBox wins") << "width=\"1in\" height=\"1in\" viewBox=\"0 0 10 20\"" << QSizeF(10, 20) << false;
    QTest::newRow("empty viewBox") << "width=\"1in\" height=\"2in\" viewBox=\" \"" << QSizeF(96, 192) << false;
    // No box a file can be drawn in by itself: no verdict but NoViewBox.
    QTest::newRow("neither") << "" << QSizeF() << false;
    QTest::newRow("width only") << "width=\"40\"" << QSizeF() << false;
    QTest::newRow("percentages") << "width=\"100%\" height=\"100%\"" << QSizeF() << false;
    QTest::newRow("one percentage") << "width=\"40\" height=\"50%\"" << QSizeF() << false;
    QTest::newRow("zero") << "width=\"0\" height=\"30\"" << QSizeF() << false;
    QTest::newRow("negative") << "width=\"-40\" height=\"30\"" << QSizeF() << true;
    QTest::newRow("unknown unit") << "width=\"40q\" height=\"30\"" << QSizeF() << false;
    QTest::newRow("space before unit") << "width=\"40 px\" height=\"30\"" << QSizeF() << false;
    QTest::newRow("beyond an int") << "width=\"1e12\" height=\"30\"" << QSizeF() << true;
    QTest::newRow("not a number") << "width=\"nan\" height=\"30\"" << QSizeF() << false;
}

// Loads the same text as an item in both models and as a document. The verdict, the box and the
// warning must agree with one another in a row.
void TestBrowserText::documentBoxFromWidthAndHeight()
{
    QFETCH(QString, attributes);
    QFETCH(QSizeF, box);
    QFETCH(bool, rejected);
    const QString text = Box.arg(attributes);
    // Looks for the opening zero too, so the row with a blank viewBox counts as having none and is
    // refused by the default model.
    const bool hasViewBox = attributes.contains(QLatin1String("viewBox=\"0"));

    TinySvgItem browser(text, TimingModel::Browser);
    // The verdict for a row without a box; the default model gives the same one when there is no
    // viewBox.
    const TinySvgLoadVerdict::Kind refused = rejected ? TinySvgLoadVerdict::RejectedByRenderer
                                                      : TinySvgLoadVerdict::NoViewBox;
    QCOMPARE(browser.loadVerdict().kind(), box.isEmpty() ? refused : TinySvgLoadVerdict::Loaded);
    SvgDocument document = DocumentLoader::load(text, TimingModel::Browser);
    // A default QSizeF is -1 x -1, not 0 x 0, so the expected null rectangle is made separately
    // instead of from the box.
    QCOMPARE(document.rect(), box.isEmpty() ? QRectF() : QRectF(QPointF(0, 0), box));
    const bool warned = std::any_of(browser.diagnostics().cbegin(), browser.diagnostics().cend(),
                                    [](const TinySvgDiagnostic &d) { return d.code == QLatin1String("no-viewbox"); });
    // The no-viewbox warning goes with the missing box, in the rows the renderer rejects as well.
    QCOMPARE(warned, box.isEmpty());

    // The default model keeps requiring a viewBox.
    TinySvgItem plain(text);
    QCOMPARE(plain.loadVerdict().kind(), hasViewBox ? TinySvgLoadVerdict::Loaded : refused);
}

// Family lists are replaced where they stand, in the attribute and in the style, by the one family
// they resolve to. The keyword inherit must survive, since b takes its font from the group, and
// 1in by 0.5in becomes a viewBox of 96 x 48.
void TestBrowserText::frameTextNamesOneInstalledFamily()
{
    SvgDocument document = DocumentLoader::load(QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" width="1in" height="0.5in">
  <g font-family="Inter, Arial, serif"><text y="20" style="font-family:'Nope', monospace;fill:red">a</text>
  <text y="30" font-family="inherit">b</text></g></svg>)"),
                         TimingModel::Browser);
    const QString frame = QString::fromUtf8(FrameRenderer().frameText(document, 0));
    QVERIFY2(frame.contains(QLatin1String("viewBox=\"0 0 96 48\"")), qPrintable(frame));
    QVERIFY2(frame.contains(QLatin1String("<g font-family=\"DejaVu Serif\"")), qPrintable(frame));
    QVERIFY2(frame.contains(QLatin1String("style=\"font-family:DejaVu Sans Mono;fill:red\"")), qPrintable(frame));
    QVERIFY2(frame.contains(QLatin1String("font-family=\"inherit\"")), qPrintable(frame));
    // The root names the standard font for text that names none.
    QVERIFY2(frame.contains(QLatin1String("height=\"0.5in\" font-family=\"DejaVu Sans\"")), qPrintable(frame));
}

void TestBrowserText::defaultModelKeepsTheTextAsWritten()
{
    const QString text = QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 40">
  <text y="20" font-family="Inter, serif" dominant-baseline="middle" letter-spacing="2">ab</text></svg>)");
    SvgDocument document = DocumentLoader::load(text, TimingModel::Default);
    const QString frame = QString::fromUtf8(FrameRenderer().frameText(document, 0));
    QVERIFY2(frame.contains(QLatin1String("font-family=\"Inter, serif\"")), qPrintable(frame));
    // The two letters stay together in one element, despite the letter-spacing and the baseline.
    QVERIFY2(frame.contains(QLatin1String(">ab</text>")), qPrintable(frame));
}

// The first three rows try extreme numbers on ten letters, the last an ordinary spacing on 100,000
// letters, where the length is the problem.
void TestBrowserText::extremeTextIsLeftAsWritten_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<int>("characters");
    QTest::newRow("huge spacing") << "letter-spacing=\"1e300\"" << 10;
    QTest::newRow("huge size") << "font-size=\"1e300\" letter-spacing=\"1\" dominant-baseline=\"central\"" << 10;
    QTest::newRow("nan spacing") << "letter-spacing=\"nan\" dominant-baseline=\"hanging\"" << 10;
    QTest::newRow("long spaced text") << "letter-spacing=\"1\"" << 100000;
}

void TestBrowserText::extremeTextIsLeftAsWritten()
{
    // No glyph position beyond a double, and no element per glyph of a very long text.
    QFETCH(QString, attributes);
    QFETCH(int, characters);
    // Both places are filled by one arg() call, so the inserted attributes are not searched for
    // further markers.
    const QString text = QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 40">
  <text y="20" %1>%2</text></svg>)")
                             .arg(attributes, QString(characters, QLatin1Char('W')));
    SvgDocument document = DocumentLoader::load(text, TimingModel::Browser);
    const QByteArray frame = FrameRenderer().frameText(document, 0);
    // The quote ties the search to the start of a value; the sign of a negative infinity needs its
    // own entries.
    for (const char *written : {"x=\"nan", "y=\"nan", "x=\"inf", "y=\"inf", "x=\"-inf", "y=\"-inf"})
        QVERIFY2(!frame.contains(written), frame.constData());
    QVERIFY(frame.count("<text") <= 1);
    // The picture is not compared: drawing the frame has to get through to its end.
    TestRendering::renderFrame(document, 0, QSize(40, 40));
}

// Fonts and painting need an application object, which this macro creates before it runs the
// tests. The moc file follows because the class is declared in a source file and not in a header.
QTEST_MAIN(TestBrowserText)
#include "tst_browsertext.moc"
