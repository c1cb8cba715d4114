// Masks and group opacity in the browser model, against frames a browser drew
// of the same fixtures (tests/data/masks/<name>-<ms>.png), and the bounds on
// what a frame may cost.
#include "corpusfolder.h"

#include <tinysvg/tinysvgitem.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

namespace {

// The source folder is joined in as a string literal at compile time, so the fixtures are found
// whatever directory the test runs in.
const QString DataFolder = QStringLiteral(TINYSVG_SOURCE_DIR "/tests/data/masks");

// \a svg drawn in the browser model at document time \a time, stretched to \a size.
QImage drawFrame(const QString &svg, int time, const QSize &size)
{
    // Each call builds a new item, so one frame can only affect a later one through what outlives
    // an item. keptLayersFollowTheFrame relies on this.
    TinySvgItem item(svg, TimingModel::Browser);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QRectF rect = item.boundingRect();
    // An empty rect would make the scale below divide by zero. The caller still gets an image of
    // the size asked for, fully transparent.
    if (rect.isEmpty())
        return image;
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The axes scale apart: a 40 by 40 drawing asked for at 80 by 80 gets a factor of 2 on both,
    // while one asked for at 80 by 40 is widened only.
    painter.scale(size.width() / rect.width(), size.height() / rect.height());
    item.drawFrame(&painter, time, TinySvgItem::Clock::Document);
    return image;
}

// Percentage of pixels whose largest premultiplied channel differs by more than 48 of 255.
double differingShare(const QImage &a, const QImage &b)
{
    // Images of unlike size count as wholly different, because the loop below reads both with the
    // width and height of the first. A frame that failed to load has size 0 by 0, so against a
    // drawn frame it ends here too and exceeds the bounds used by the tests.
    if (a.size() != b.size())
        return 100;
    // Both sides need one 32-bit layout before their rows can be read as QRgb; a loaded PNG may
    // come in another. Premultiplied colour also makes fully transparent pixels equal, whatever
    // colour the file stored under them.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            const int d = std::max({std::abs(qRed(p[column]) - qRed(q[column])),
                                    std::abs(qGreen(p[column]) - qGreen(q[column])),
                                    std::abs(qBlue(p[column]) - qBlue(q[column])),
                                    std::abs(qAlpha(p[column]) - qAlpha(q[column]))});
            // The comparison adds 0 or 1, so a pixel counts once however many of its channels
            // differ. A difference of exactly 48 passes and 49 counts.
            differing += d > 48;
        }
    }
    // The factor 100.0 keeps the division in floating point. In a 40 by 40 image 32 differing
    // pixels give 100 * 32 / 1600 = 2, the most that the checks for 2 percent let through.
    return 100.0 * differing / (x.width() * x.height());
}

// A file that can't be opened gives an empty string, which agreesWithBrowserFrame and
// lineMdAgreesWithBrowser turn into a failure before they draw.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Takes out mask attributes written exactly as mask="url(#id)" after one space, which is how
// boundedWork_data writes them; another spelling would stay. The mask elements themselves remain,
// but nothing refers to them any more and a mask isn't drawn by itself.
QString withoutMasks(QString svg)
{
    svg.remove(QRegularExpression(QStringLiteral(" mask=\"url\\(#[^)]*\\)\"")));
    return svg;
}

} // namespace

// Most tests draw with drawFrame, which is fixed to the browser model, and judge with
// differingShare. A test of the default model has to set up its own item.
class TestMasks : public QObject
{
    Q_OBJECT

private slots:
    void agreesWithBrowserFrame_data();
    void agreesWithBrowserFrame();
    void boundedWork_data();
    void boundedWork();
    void groupOpacityOnlyWhereChildrenOverlap();
    void defaultModelDrawsUnmasked();
    void keptLayersFollowTheFrame();
    void lineMdAgreesWithBrowser();
};

// Each row stands for one fixture at one time, so a failure names the frame. Seven still fixtures
// and two animated ones at three times each make 13 rows. A new time needs a browser frame whose
// file name ends in that number.
void TestMasks::agreesWithBrowserFrame_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("time");
    const struct {
        const char *fixture;
        const char *what;
        QVector<int> times;
    } rows[] = {
        {"luminance", "luminance of white, grey, red, green, half-transparent blue", {0}},
        {"alpha", "mask-type alpha", {0}},
        {"units", "maskUnits, the default region, maskContentUnits", {0}},
        {"nested", "a mask inside a mask, a masked group", {0}},
        {"clipandtransform", "mask with clip path and transforms, masked use", {0}},
        {"animated", "animated mask content and mask region", {0, 500, 1000}},
        {"missing", "no such mask, not a mask, self and mutual references", {0}},
        {"inheritance", "content inherits from the mask's ancestors; gradient; style; shape opacity", {0}},
        {"groupopacity", "overlapping children, use, animated group opacity", {0, 500, 1000}},
    };
    for (const auto &row : rows) {
        for (const int time : row.times)
            QTest::addRow("%s, %d ms (%s)", row.fixture, time, row.what) << QString::fromLatin1(row.fixture) << time;
    }
}

void TestMasks::agreesWithBrowserFrame()
{
    QFETCH(QString, fixture);
    QFETCH(int, time);
    const QString svg = readText(QStringLiteral("%1/%2.svg").arg(DataFolder, fixture));
    QVERIFY(!svg.isEmpty());
    // The first call fills the two text markers in one pass and the second fills what is left, so
    // the fixture "animated" at 500 looks for animated-500.png. The size of this image then
    // decides the size of the drawn frame.
    const QImage browser(QStringLiteral("%1/%2-%3.png").arg(DataFolder, fixture).arg(time));
    QVERIFY(!browser.isNull());
    const double share = differingShare(drawFrame(svg, time, browser.size()), browser);
    QVERIFY2(share <= 2, qPrintable(QStringLiteral("%1% of the pixels differ").arg(share)));
}

// The rows are small texts that ask for a great deal of work. Where masks are expected to be
// dropped, the row says so and boundedWork compares pictures; for the others it is enough that the
// frame comes back.
void TestMasks::boundedWork_data()
{
    QTest::addColumn<QString>("svg");
    QTest::addColumn<bool>("unmasked"); // whether the frame is drawn as if without masks

    const QString head = QString::fromUtf8(R"x(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)x");
    QString uses = head + QString::fromUtf8(R"x(<mask id="m"><rect width="50" height="100" fill="#fff"/></mask>)x"
                                         R"x(<defs><rect id="r" width="100" height="100" fill="#00f"/></defs>)x");
    // The mask shows the left half only. Were it applied, the right half would stay empty and the
    // comparison with the unmasked frame would report about 50 percent instead of 0.
    for (int i = 0; i < 10000; ++i)
        uses += QString::fromUtf8(R"x(<use href="#r" mask="url(#m)"/>)x");
    QTest::newRow("10,000 masked uses") << uses + QStringLiteral("</svg>") << true;

    QString inside = head + QString::fromUtf8(R"x(<mask id="n"><rect width="50" height="100" fill="#fff"/></mask><mask id="m">)x");
    // Here the many masked shapes lie inside one mask, so a count of masked elements in the
    // visible content alone would see a single one.
    for (int i = 0; i < 10000; ++i)
        inside += QString::fromUtf8(R"x(<rect width="100" height="100" fill="#fff" mask="url(#n)"/>)x");
    QTest::newRow("10,000 masked shapes in a mask")
        << inside + QString::fromUtf8(R"x(</mask><rect width="100" height="100" fill="#00f" mask="url(#m)"/></svg>)x")
        << false;

    // Each mask's content is two shapes masked by the next: 2^40 layers unbounded.
    QString fan = head;
    // The first argument replaces the lowest marker, the mask's own number, and the second
    // replaces both references to the next. The masks are m0 to m39, and the last refers to m40,
    // which doesn't exist, so the chain ends in a missing mask rather than a cycle.
    for (int i = 0; i < 40; ++i)
        fan += QString::fromUtf8(R"x(<mask id="m%1"><rect width="60" height="100" fill="#fff" mask="url(#m%2)"/>)x"
                              R"x(<rect x="40" width="60" height="100" fill="#fff" mask="url(#m%2)"/></mask>)x")
                   .arg(i)
                   .arg(i + 1);
    QTest::newRow("masks doubling at each level")
        << fan + QString::fromUtf8(R"x(<rect width="100" height="100" fill="#00f" mask="url(#m0)"/></svg>)x") << false;

    // The mask refers to itself twice, so following the references would double the work at every
    // turn without an end. The expected picture is the plain blue square.
    QTest::newRow("a mask that masks its own content")
        << head + QString::fromUtf8(R"x(<mask id="m"><rect width="100" height="100" fill="#fff" mask="url(#m)"/>)x"
                                 R"x(<rect width="100" height="100" fill="#fff" mask="url(#m)"/></mask>)x"
                                 R"x(<rect width="100" height="100" fill="#00f" mask="url(#m)"/></svg>)x")
        << true;
    // This cycle passes through a use: the rect needs its mask, and the mask's content is the rect
    // again. Looking only for masks that name themselves would miss it.
    QTest::newRow("a mask whose content uses the masked element")
        << head + QString::fromUtf8(R"x(<mask id="m"><use href="#r"/></mask>)x"
                                 R"x(<rect id="r" width="100" height="100" fill="#fff" mask="url(#m)"/></svg>)x")
        << true;
    // The region reaches from -1e30 to 9e30, far beyond the range of int, so no layer could be
    // allocated at its full size.
    QTest::newRow("a mask region of 1e30") // drawn as the browser does, with nothing, or masked
        << head + QString::fromUtf8(R"x(<mask id="m" maskUnits="userSpaceOnUse" x="-1e30" y="-1e30" width="1e31" height="1e31">)x"
                                 R"x(<rect width="100" height="100" fill="#fff"/></mask>)x"
                                 R"x(<rect width="100" height="100" fill="#00f" mask="url(#m)"/></svg>)x")
        << false;
}

void TestMasks::boundedWork()
{
    QFETCH(QString, svg);
    QFETCH(bool, unmasked);
    const QSize size(100, 100);
    const QImage drawn = drawFrame(svg, 0, size);
    QVERIFY(!drawn.isNull());
    // A share of 0 means that no pixel is off by more than 48 levels. That is a looser demand than
    // equal bytes, but a mask that hides or shows an area still fails it.
    if (unmasked)
        QCOMPARE(differingShare(drawn, drawFrame(withoutMasks(svg), 0, size)), 0.0);
}

void TestMasks::groupOpacityOnlyWhereChildrenOverlap()
{
    // A group of one shape draws as the shape does at that opacity, in both
    // models; two overlapping shapes differ from per-child opacity only in
    // the browser model, where the overlap is as light as the rest.
    const QString one = QString::fromUtf8(R"x(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)x"
                                       R"x(<g opacity="0.5"><rect width="10" height="10" fill="#f00"/></g></svg>)x");
    const QString shape = QString::fromUtf8(R"x(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)x"
                                         R"x(<rect width="10" height="10" fill="#f00" opacity="0.5"/></svg>)x");
    // With a single child there is no overlap, so composing the group as a layer and handing its
    // opacity to the child must give the same picture.
    QCOMPARE(differingShare(drawFrame(one, 0, QSize(10, 10)), drawFrame(shape, 0, QSize(10, 10))), 0.0);

    const QString two = QString::fromUtf8(R"x(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)x"
                                       R"x(<g opacity="0.5"><rect width="10" height="10" fill="#f00"/>)x"
                                       R"x(<rect width="10" height="10" fill="#f00"/></g></svg>)x");
    // The centre lies under both rects. As a group they form one opaque layer at half opacity, 0.5
    // * 255 = 127.5. One by one, the second covers half of what the first left open: 1 - 0.5 * 0.5
    // = 0.75, or 191 of 255.
    const QImage image = drawFrame(two, 0, QSize(10, 10));
    // Per-child opacity would give 191.
    QVERIFY2(std::abs(qAlpha(image.pixel(5, 5)) - 128) <= 2, qPrintable(QString::number(qAlpha(image.pixel(5, 5)))));
}

void TestMasks::defaultModelDrawsUnmasked()
{
    const QString svg = readText(DataFolder + QStringLiteral("/luminance.svg"));
    // The item is made here because the model is fixed when it is constructed and drawFrame passes
    // the browser one.
    TinySvgItem item(svg, TimingModel::Default);
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block destroys the painter, which ends the drawing, before the pixel below is
        // read. No scale is set, so one pixel is one unit of the item.
        QPainter painter(&image);
        item.drawFrame(&painter, 0, TinySvgItem::Clock::Document);
    }
    // The grey quarter of the mask leaves the rect opaque there.
    QCOMPARE(qAlpha(image.pixel(30, 10)), 255);
}

void TestMasks::keptLayersFollowTheFrame()
{
    // Layers kept from one frame serve the next only where the picture is
    // the same: back at an earlier time, and at another size.
    for (const char *fixture : {"groupopacity", "animated"}) {
        const QString svg = readText(QStringLiteral("%1/%2.svg").arg(DataFolder, fixture));
        const QImage first = drawFrame(svg, 0, QSize(40, 40));
        // The picture is thrown away. The call only puts a frame of another time between two
        // frames at 0 ms, so a layer wrongly reused from 500 ms would show in the next comparison,
        // which asks for equal pixels.
        drawFrame(svg, 500, QSize(40, 40));
        QCOMPARE(drawFrame(svg, 0, QSize(40, 40)), first);
        // A layer kept at 40 pixels and stretched to 80 would be the wrong picture here. Scaling
        // back down smooths edges differently from drawing small, hence a share and not equality.
        const QImage large = drawFrame(svg, 0, QSize(80, 80));
        QCOMPARE(large.scaled(40, 40, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).size(), first.size());
        QVERIFY(differingShare(large.scaled(40, 40, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), first) <= 2);
        // The comparisons above only show that the frames agree with each other; this one ties
        // them to the browser. Since unlike sizes count as 100 percent, the frames stored for 0 ms
        // have to be 40 by 40.
        const QImage browser(QStringLiteral("%1/%2-0.png").arg(DataFolder, fixture));
        QVERIFY(differingShare(first, browser) <= 2);
    }
}

void TestMasks::lineMdAgreesWithBrowser()
{
    const QDir corpus(corpusFolder());
    const QString set = QStringLiteral("line-md");
    // The corpus is optional: without its manifest the test is skipped, not failed.
    if (!corpus.exists(QStringLiteral("reference-frames/%1/manifest.json").arg(set)))
        QSKIP(qPrintable(QStringLiteral("no corpus at %1 (set TINYSVG_CORPUS_DIR)").arg(corpus.path())));
    QFile manifest(corpus.filePath(QStringLiteral("reference-frames/%1/manifest.json").arg(set)));
    QVERIFY(manifest.open(QIODevice::ReadOnly));
    const QJsonArray entries = QJsonDocument::fromJson(manifest.readAll()).array();
    int frames = 0;
    int agreeing = 0;
    QStringList differing;
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        const QString file = entry.value(QLatin1String("file")).toString();
        const QString svg = readText(corpus.filePath(QStringLiteral("realworld/%1/%2").arg(set, file)));
        QVERIFY2(!svg.isEmpty(), qPrintable(file));
        const QSize size(entry.value(QLatin1String("width")).toInt(), entry.value(QLatin1String("height")).toInt());
        for (const QJsonValue &time : entry.value(QLatin1String("times")).toArray()) {
            // Dropping the last four characters removes ".svg", so home.svg at 500 ms is looked up
            // as home-500.png.
            const QString name = QStringLiteral("%1-%2").arg(file.chopped(4)).arg(time.toInt());
            const QImage browser(corpus.filePath(QStringLiteral("reference-frames/%1/%2.png").arg(set, name)));
            ++frames;
            // A browser frame that can't be loaded is counted as differing and the loop goes on,
            // so one run lists every frame at fault.
            if (differingShare(drawFrame(svg, time.toInt(), size), browser) <= 2)
                ++agreeing;
            else
                differing.append(name);
        }
    }
    qInfo("%s: %d of %d frames within 2%%", qPrintable(set), agreeing, frames);
    // Every frame of the set agrees today; 99 % is the bound that must hold.
    QVERIFY2(agreeing * 100 >= frames * 99, qPrintable(differing.join(QLatin1String(", "))));
    QVERIFY2(differing.isEmpty(), qPrintable(differing.join(QLatin1String(", "))));
}

// QTEST_MAIN creates the application object before the tests run.
QTEST_MAIN(TestMasks)
#include "tst_masks.moc"
