#include "document/svgdocument.h"
#include "rendering/clipcompositor.h"
#include "rendering/clipplans.h"
#include "rendering/layersessions.h"
#include "rendering/documentloader.h"
#include "rendering/framerenderer.h"
#include "rendering/renderersession.h"

#include "corpusfolder.h"
#include "rendering.h"

#include <QtTest>

#include <thread>

// The test class comes before the fixtures: moc misreads "//" inside multi-line raw strings.
class TestLayerSessions : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        LayerSessions::clear();
        ClipPlans::clear();
    }
    void layersComeBackWithoutParsing_data();
    void layersComeBackWithoutParsing();
    void clippedFilesPlayAsDrawnFresh_data();
    void clippedFilesPlayAsDrawnFresh();
};

namespace {

const QRectF Bounds(0, 0, 40, 40);

// Runs \a work on a thread of its own: what the drawing code keeps per
// thread starts empty there.
template<typename Work>
void onFreshThread(const Work &work)
{
    std::thread thread(work);
    thread.join();
}

// Frames of a moving clip drawn one after the other, with what earlier
// frames kept (layer documents, the steps of frames whose clip paths alone
// differ) or each with nothing kept, and the layers drawn by the caller (a
// fresh renderer document for each).
struct Drawn
{
    QVector<QImage> frames;
    int drawnByCaller = 0;
};

Drawn drawFrames(const QString &frame, const QStringList &values, bool keep)
{
    Drawn drawn;
    const ClipCompositor::DrawText drawText = [&drawn](const QByteArray &text, QPainter *painter) {
        ++drawn.drawnByCaller;
        if (RendererSession session = RendererSession::load(text)) {
            session.setSize(Bounds);
            session.restart();
            session.draw(painter, Bounds);
        }
    };
    for (const QString &value : values) {
        const auto draw = [&]() {
            QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            ClipCompositor::draw(TestRendering::squareDocument(frame.arg(value)).toUtf8(), &painter, Bounds, drawText);
            painter.end();
            drawn.frames.append(image);
        };
        if (keep)
            draw();
        else
            onFreshThread(draw);
    }
    return drawn;
}

} // namespace

void TestLayerSessions::layersComeBackWithoutParsing_data()
{
    QTest::addColumn<QString>("frame"); // %1 takes each value in turn
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("drawnByCaller");
    QTest::addColumn<int>("loaded"); // documents loaded to keep

    const QString clip = QStringLiteral(R"x(<defs><clipPath id="c"><rect x="%1" width="20" height="40"/></clipPath></defs>)x");
    const QStringList moves{QStringLiteral("0"), QStringLiteral("7.5"), QStringLiteral("15"), QStringLiteral("20")};
    // The content's text stays: kept when it comes back, then drawn from its document.
    QTest::newRow("a clip moving over still content")
        << clip + QStringLiteral(R"x(<g clip-path="url(#c)">SQUARE<circle cx="20" cy="20" r="15" fill="#00ff00"/></g>)x")
        << moves << 1 << 1;
    QTest::newRow("layers before and after the clipped one")
        << QStringLiteral(R"x(<rect width="40" height="5" fill="#0000ff"/>)x") + clip
            + QStringLiteral(R"x(<rect width="40" height="40" fill="#ff0000" clip-path="url(#c)"/>
                                <rect y="35" width="40" height="5" fill="#00ff00"/>)x")
        << moves << 3 << 3;
    QTest::newRow("the same frame again")
        << clip + QStringLiteral(R"x(<rect width="40" height="40" fill="#ff0000" clip-path="url(#c)"/>)x")
        << QStringList{QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("5")} << 1 << 1;
    // A clip that empties, then holds the whole frame, changes the steps.
    QTest::newRow("a clip that empties and grows")
        << QStringLiteral(R"x(<defs><clipPath id="c"><rect x="-5" y="-5" width="%1" height="50"/></clipPath></defs>
                             <g clip-path="url(#c)">SQUARE<circle cx="20" cy="20" r="15" fill="#00ff00"/></g>)x")
        << QStringList{QStringLiteral("20"), QStringLiteral("0"), QStringLiteral("60"), QStringLiteral("10")} << 2 << 1;
    QTest::newRow("a clip path that shows a use")
        << QStringLiteral(R"x(<defs><rect id="r" width="20" height="40"/>
                             <clipPath id="c"><use xlink:href="#r" x="%1"/></clipPath></defs>
                             <rect width="40" height="40" fill="#ff0000" clip-path="url(#c)"/>)x")
        << moves << 1 << 1;
    // Texts that change are the caller's to draw, every time.
    QTest::newRow("content that changes")
        << QStringLiteral(R"x(<defs><clipPath id="c"><rect width="20" height="40"/></clipPath></defs>
                             <circle cx="20" cy="20" r="%1" fill="#ff0000" clip-path="url(#c)"/>)x")
        << QStringList{QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15")} << 3 << 0;
    QTest::newRow("content with renderer animations")
        << clip + QStringLiteral(R"x(<g clip-path="url(#c)"><rect width="40" height="40" fill="#ff0000">
              <animateTransform attributeName="transform" type="rotate" from="0 20 20" to="90 20 20" dur="1s"/>
            </rect></g>)x")
        << moves << 4 << 0;
    // What the renderer reads of a clip path stays in the layer's text.
    QTest::newRow("a shape of the clip path shown by a use")
        << QStringLiteral(R"x(<defs><clipPath id="c"><rect id="r" x="%1" width="20" height="40"/></clipPath></defs>
                             <rect width="40" height="40" fill="#ff0000" clip-path="url(#c)"/>
                             <use xlink:href="#r" y="30" fill="#0000ff"/>)x")
        << moves << 8 << 0;
    QTest::newRow("a clip path shown by a use")
        << clip + QStringLiteral(R"x(<rect width="40" height="40" fill="#ff0000" clip-path="url(#c)"/>
                                     <use xlink:href="#c" y="30"/>)x")
        << moves << 8 << 0;
}

void TestLayerSessions::layersComeBackWithoutParsing()
{
    QFETCH(QString, frame);
    QFETCH(QStringList, values);
    QFETCH(int, drawnByCaller);
    QFETCH(int, loaded);
    const int loadsBefore = LayerSessions::loads();
    const Drawn kept = drawFrames(frame, values, true);
    QCOMPARE(kept.drawnByCaller, drawnByCaller);
    QCOMPARE(LayerSessions::loads() - loadsBefore, loaded);
    // Every frame as drawn with nothing kept, to the byte.
    const Drawn fresh = drawFrames(frame, values, false);
    QCOMPARE(kept.frames.size(), fresh.frames.size());
    for (int i = 0; i < fresh.frames.size(); ++i)
        QCOMPARE(kept.frames.at(i), fresh.frames.at(i));
}

void TestLayerSessions::clippedFilesPlayAsDrawnFresh_data()
{
    QTest::addColumn<QString>("path");
    QStringList folders{QStringLiteral(TINYSVG_SOURCE_DIR "/examples/shapes")};
    const QDir realWorld(corpusFolder() + QStringLiteral("/realworld"));
    for (const QString &set : realWorld.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        folders.append(realWorld.filePath(set));
    for (const QString &folder : qAsConst(folders)) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList({QStringLiteral("*.svg")}, QDir::Files)) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = file.readAll();
            if (text.contains("clip-path") || text.contains("<symbol"))
                QTest::newRow(qPrintable(QDir(folder).dirName() + QLatin1Char('/') + name)) << dir.filePath(name);
        }
    }
}

void TestLayerSessions::clippedFilesPlayAsDrawnFresh()
{
    // Frames drawn in turn by one renderer, with what earlier frames kept,
    // against each frame drawn with nothing kept.
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const SvgDocument document = DocumentLoader::load(QString::fromUtf8(file.readAll()), TimingModel::Browser);
    const QRectF rect = document.rect();
    if (rect.isEmpty())
        QSKIP("nothing to draw");
    const auto draw = [&](FrameRenderer &renderer, int time) {
        QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.scale(48 / rect.width(), 48 / rect.height());
        painter.translate(-rect.topLeft());
        renderer.render(document, &painter, time, true);
        return image;
    };
    QVector<int> times;
    for (int time = 0; time <= 2500; time += 97)
        times.append(time);
    times << 500 << 0 << 2500;
    FrameRenderer playing;
    for (const int time : qAsConst(times)) {
        const QImage played = draw(playing, time);
        QImage fresh;
        onFreshThread([&]() {
            FrameRenderer renderer;
            fresh = draw(renderer, time);
        });
        QVERIFY2(played == fresh, qPrintable(QStringLiteral("at %1 ms").arg(time)));
    }
}

QTEST_MAIN(TestLayerSessions)
#include "tst_layersessions.moc"
