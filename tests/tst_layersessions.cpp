#include "rendering/clipcompositor.h"
#include "rendering/clipplans.h"
#include "rendering/layersessions.h"
#include "rendering/renderersession.h"

#include "rendering.h"

#include <QtTest>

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
};

namespace {

const QRectF Bounds(0, 0, 40, 40);

// Frames of a moving clip drawn one after the other, with what earlier
// frames kept (layer documents, the steps of frames whose clip paths alone
// differ) or with nothing kept, and the layers drawn by the caller (a fresh
// renderer document for each).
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
        if (!keep) {
            LayerSessions::clear();
            ClipPlans::clear();
        }
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        ClipCompositor::draw(TestRendering::squareDocument(frame.arg(value)).toUtf8(), &painter, Bounds, drawText);
        painter.end();
        drawn.frames.append(image);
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

QTEST_MAIN(TestLayerSessions)
#include "tst_layersessions.moc"
