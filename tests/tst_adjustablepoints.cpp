#include <tinysvg/tinysvgitem.h>
#include "rendering.h"

#include <QDomDocument>
#include <QDomElement>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionGraphicsItem>
#include <QtTest>

// The test class comes before the fixtures: moc misreads "//" inside multi-line raw strings.
class TestAdjustablePoints : public QObject
{
    Q_OBJECT
private slots:
    void bounds_data();
    void bounds();
    void moveClampsToTheDocumentRectangle_data();
    void moveClampsToTheDocumentRectangle();
    void pointsWithoutIdDoNotMove();
    void sharedIdsMoveTogether();
    void geometryFollowsADraggedPoint();
    void animationFollowsADraggedPoint();
    void referencesGluedToPathCommands_data();
    void referencesGluedToPathCommands();
    void exportWritesTheItemStyle();
    void exportOfTextTheParserRejects();
    void roundTripReproducesTheEdit();
};

namespace {

QString shape(const QString &points, const QString &rootAttributes = QString())
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 200 100\"") + rootAttributes
        + QStringLiteral(">") + points + QStringLiteral("</svg>");
}

// A red marker drawn at the point, and a red bar that slides to the point's x
// during the first second.
const char *const Arrow = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100">
  <adjustablePoint id="head" posX="150" posY="50" minX="20" maxX="190"/>
  <rect x="head.posX" y="10" width="10" height="10" fill="#ff0000"/>
  <rect x="0" y="70" width="10" height="10" fill="#ff0000">
    <animate attributeName="x" values="0;head.posX" begin="0s" dur="1s" fill="freeze"/>
  </rect>
</svg>)";

// Messages that Qt and the library print while a scope runs.
class MessageLog
{
public:
    MessageLog() { s_messages.clear(); m_previous = qInstallMessageHandler(record); }
    ~MessageLog() { qInstallMessageHandler(m_previous); }
    const QStringList &messages() const { return s_messages; }

private:
    static void record(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        s_messages.append(QString::fromLatin1(context.category) + QStringLiteral(": ") + message);
    }
    static QStringList s_messages;
    QtMessageHandler m_previous;
};
QStringList MessageLog::s_messages;

// The number of red pixels along row \a y.
int redWidth(const QImage &image, int y)
{
    int count = 0;
    for (int x = 0; x < image.width(); ++x)
        count += TestRendering::isRed(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

QDomElement firstElement(const QString &text, const QString &tag)
{
    QDomDocument dom;
    dom.setContent(text);
    return dom.elementsByTagName(tag).item(0).toElement();
}

} // namespace

void TestAdjustablePoints::bounds_data()
{
    QTest::addColumn<QString>("limits");
    QTest::addColumn<QRectF>("bounds");
    QTest::newRow("no limits: the document") << QString() << QRectF(0, 0, 200, 100);
    QTest::newRow("horizontal limits") << QStringLiteral("minX=\"20\" maxX=\"80\"") << QRectF(20, 0, 60, 100);
    QTest::newRow("bottom only") << QStringLiteral("maxY=\"40\"") << QRectF(0, 0, 200, 40);
    QTest::newRow("text that is no number counts as 0") << QStringLiteral("minY=\"auto\" minX=\"\"")
                                                        << QRectF(0, 0, 200, 100);
    QTest::newRow("inverted limits are taken as written") << QStringLiteral("minX=\"80\" maxX=\"20\"")
                                                          << QRectF(QPointF(80, 0), QPointF(20, 100));
}

void TestAdjustablePoints::bounds()
{
    QFETCH(QString, limits);
    QFETCH(QRectF, bounds);
    TinySvgItem item(shape(QStringLiteral("<adjustablePoint id=\"p\" posX=\"1\" posY=\"2\" ") + limits
                           + QStringLiteral("/>")));
    QCOMPARE(item.adjustablePointCount(), 1);
    QCOMPARE(item.adjustablePointBounds(0), bounds);
    QCOMPARE(item.adjustablePointBounds(5), QRectF(0, 0, 200, 100));
    QCOMPARE(item.adjustablePointPos(5), QPointF());
}

void TestAdjustablePoints::moveClampsToTheDocumentRectangle_data()
{
    QTest::addColumn<QPointF>("requested");
    QTest::addColumn<QPointF>("stored");
    QTest::newRow("outside the document") << QPointF(250, -10) << QPointF(200, 0);
    QTest::newRow("outside the point's own limits, inside the document") << QPointF(5, 50) << QPointF(5, 50);
    QTest::newRow("two decimals") << QPointF(10.456, 3) << QPointF(10.46, 3);
    QTest::newRow("NaN lands on the left and top edges") << QPointF(std::nan(""), std::nan("")) << QPointF(0, 0);
}

void TestAdjustablePoints::moveClampsToTheDocumentRectangle()
{
    QFETCH(QPointF, requested);
    QFETCH(QPointF, stored);
    TinySvgItem item(shape(QStringLiteral("<adjustablePoint id=\"p\" posX=\"1\" posY=\"2\" minX=\"20\" maxX=\"80\"/>")));
    QSignalSpy changed(&item, &TinySvgItem::documentChanged);
    item.setAdjustablePointPos(0, requested);
    QCOMPARE(item.adjustablePointPos(0), stored);
    QCOMPARE(changed.count(), 1);
}

void TestAdjustablePoints::pointsWithoutIdDoNotMove()
{
    TinySvgItem item(shape(QStringLiteral("<adjustablePoint posX=\"4\" posY=\"5\"/>")));
    QSignalSpy changed(&item, &TinySvgItem::documentChanged);
    QCOMPARE(item.adjustablePointCount(), 1);
    QCOMPARE(item.adjustablePointPos(0), QPointF(4, 5));
    item.setAdjustablePointPos(0, QPointF(50, 50));
    item.setAdjustablePointPos(3, QPointF(50, 50));
    QCOMPARE(item.adjustablePointPos(0), QPointF(4, 5));
    QCOMPARE(changed.count(), 0);
}

void TestAdjustablePoints::sharedIdsMoveTogether()
{
    TinySvgItem item(shape(QStringLiteral("<adjustablePoint id=\"p1\" posX=\"1\" posY=\"1\"/>"
                                          "<adjustablePoint id=\"p1\" posX=\"2\" posY=\"2\"/>"
                                          "<adjustablePoint id=\"p10\" posX=\"3\" posY=\"3\"/>")));
    item.setAdjustablePointPos(0, QPointF(60, 30));
    QCOMPARE(item.adjustablePointPos(0), QPointF(60, 30));
    QCOMPARE(item.adjustablePointPos(1), QPointF(60, 30));
    QCOMPARE(item.adjustablePointPos(2), QPointF(3, 3));
}

void TestAdjustablePoints::geometryFollowsADraggedPoint()
{
    TinySvgItem item(QString::fromUtf8(Arrow));
    item.setCurrentTime(5000); // inside the hold: only a move invalidates the cache
    QCOMPARE(TestRendering::leftEdge(TestRendering::paintItem(item), 15), 150);
    item.setAdjustablePointPos(0, QPointF(40, 50));
    QCOMPARE(TestRendering::leftEdge(TestRendering::paintItem(item), 15), 40);
}

void TestAdjustablePoints::animationFollowsADraggedPoint()
{
    TinySvgItem item(QString::fromUtf8(Arrow));
    item.setCurrentTime(500);
    QCOMPARE(TestRendering::leftEdge(TestRendering::paintItem(item), 75), 75);
    item.setAdjustablePointPos(0, QPointF(100, 50));
    item.setCurrentTime(500);
    QCOMPARE(TestRendering::leftEdge(TestRendering::paintItem(item), 75), 50);
    item.setCurrentTime(5000);
    QCOMPARE(TestRendering::leftEdge(TestRendering::paintItem(item), 75), 100);
}

void TestAdjustablePoints::referencesGluedToPathCommands_data()
{
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("width");

    const QString bar = QStringLiteral("<path fill=\"#ff0000\" d=\"M0,0 Lp1.posX,0 Lp1.posX,10 L0,10 Z\"/>");
    QTest::newRow("one point") << QStringLiteral("<adjustablePoint id=\"p1\" posX=\"150\" posY=\"5\"/>") << bar
                               << 150;
    QTest::newRow("a point whose id is the tail of the other")
        << QStringLiteral("<adjustablePoint id=\"1\" posX=\"30\" posY=\"5\"/>"
                          "<adjustablePoint id=\"p1\" posX=\"150\" posY=\"5\"/>")
        << bar << 150;
    QTest::newRow("a point whose id takes the letter in")
        << QStringLiteral("<adjustablePoint id=\"p1\" posX=\"150\" posY=\"5\"/>"
                          "<adjustablePoint id=\"Lp1\" posX=\"60\" posY=\"5\"/>")
        << bar << 60;
    QTest::newRow("animated path data")
        << QStringLiteral("<adjustablePoint id=\"p1\" posX=\"120\" posY=\"10\"/>")
        << QStringLiteral("<path fill=\"#ff0000\" d=\"M0,0 Hp1.posX Vp1.posY H0 Z\">"
                          "<animate attributeName=\"d\" dur=\"1s\" fill=\"freeze\" "
                          "values=\"M0,0 H10 V10 H0 Z;M0,0 Hp1.posX Vp1.posY H0 Z\"/></path>")
        << 120;
}

void TestAdjustablePoints::referencesGluedToPathCommands()
{
    QFETCH(QString, points);
    QFETCH(QString, path);
    QFETCH(int, width);

    // The load checks the text that frames draw: path data with references
    // is no invalid path data.
    std::unique_ptr<TinySvgItem> item;
    {
        const MessageLog log;
        item = std::make_unique<TinySvgItem>(shape(points + path));
        QVERIFY2(log.messages().isEmpty(), qPrintable(log.messages().join(QLatin1Char('\n'))));
    }
    item->setCurrentTime(5000);
    QCOMPARE(redWidth(TestRendering::paintItem(*item), 2), width);
}

void TestAdjustablePoints::exportWritesTheItemStyle()
{
    const QString source = shape(QStringLiteral("<adjustablePoint id=\"p\" posX=\"1\" posY=\"2\"/>"
                                                "<adjustablePoint id=\"q\" posX=\"3\"/>"
                                                "<rect width=\"10\" height=\"10\" fill=\"#00ff00\" stroke-width=\"2\"/>"),
                                 QStringLiteral(" stroke-width=\"1\""));
    TinySvgItem item(source);

    // Nothing set beyond what the text declares: the same document, re-serialised.
    QDomElement svg = firstElement(item.toSvgText(), QStringLiteral("svg"));
    QCOMPARE(svg.attribute(QStringLiteral("stroke-width")), QStringLiteral("1"));
    QVERIFY(!svg.hasAttribute(QStringLiteral("fill")));

    item.setFillColor(Qt::red);
    item.setFillOpacity(128);
    item.setOutlineOpacity(0);
    item.setOutlineWidth(6); // above the export's maximum: not written
    item.setAdjustablePointPos(0, QPointF(12.5, 40));
    const QString exported = item.toSvgText();
    svg = firstElement(exported, QStringLiteral("svg"));
    QCOMPARE(svg.attribute(QStringLiteral("fill")), QStringLiteral("#ff0000"));
    QCOMPARE(svg.attribute(QStringLiteral("fill-opacity")), QStringLiteral("0.50"));
    QCOMPARE(svg.attribute(QStringLiteral("stroke-opacity")), QStringLiteral("0.00"));
    QCOMPARE(svg.attribute(QStringLiteral("stroke-width")), QStringLiteral("1"));
    QVERIFY(!svg.hasAttribute(QStringLiteral("stroke")));
    // Only the svg element carries the style; the content is exported as written.
    QCOMPARE(firstElement(exported, QStringLiteral("rect")).attribute(QStringLiteral("fill")),
             QStringLiteral("#00ff00"));
    const QDomElement point = firstElement(exported, QStringLiteral("adjustablePoint"));
    QCOMPARE(point.attribute(QStringLiteral("posX")), QStringLiteral("12.50"));
    QCOMPARE(point.attribute(QStringLiteral("posY")), QStringLiteral("40.00"));
    // Copied by index: the second point, without posY, gets an empty one.
    QDomDocument parsed;
    QVERIFY(parsed.setContent(exported));
    const QDomElement second = parsed.elementsByTagName(QStringLiteral("adjustablePoint")).item(1).toElement();
    QCOMPARE(second.attribute(QStringLiteral("posX")), QStringLiteral("3"));
    QVERIFY(second.hasAttribute(QStringLiteral("posY")));
    QVERIFY(second.attribute(QStringLiteral("posY")).isEmpty());

    item.setOutlineWidth(0);
    QCOMPARE(firstElement(item.toSvgText(), QStringLiteral("svg")).attribute(QStringLiteral("stroke-width")),
             QStringLiteral("0"));

    TinySvgItem unpainted(shape(QStringLiteral("<rect width=\"10\" height=\"10\"/>"), QStringLiteral(" fill=\"none\"")));
    unpainted.setFillColor(Qt::red);
    unpainted.setFillOpacity(255);
    svg = firstElement(unpainted.toSvgText(), QStringLiteral("svg"));
    QCOMPARE(svg.attribute(QStringLiteral("fill")), QStringLiteral("none"));
    QCOMPARE(svg.attribute(QStringLiteral("fill-opacity")), QStringLiteral("1.00"));
}

void TestAdjustablePoints::exportOfTextTheParserRejects()
{
    // A host that stores the export must never get less than the shape it gave.
    for (const QString &text : {QStringLiteral("not xml"), shape(QStringLiteral("<rect>")) + QStringLiteral("<")}) {
        TinySvgItem item(text);
        item.setFillColor(Qt::red);
        QCOMPARE(item.toSvgText(), text);
    }
}

void TestAdjustablePoints::roundTripReproducesTheEdit()
{
    // The style is declared on the root element, so that the edit reaches the
    // whole shape both in the edited item and in the one loaded from the export.
    QString text = QString::fromUtf8(Arrow);
    text.replace(QStringLiteral("viewBox=\"0 0 200 100\""),
                 QStringLiteral("viewBox=\"0 0 200 100\" fill-opacity=\"1\" stroke=\"#00ff00\" "
                                "stroke-opacity=\"0.2\" stroke-width=\"1\""));
    TinySvgItem edited(text);
    edited.setFillColor(QColor(0x20, 0x40, 0xff));
    edited.setOutlineColor(Qt::black);
    edited.setFillOpacity(128);
    edited.setOutlineOpacity(255);
    edited.setOutlineWidth(3);
    edited.setAdjustablePointPos(0, QPointF(60.25, 30));
    edited.setCurrentTime(5000);

    TinySvgItem loaded(edited.toSvgText());
    QCOMPARE(loaded.fillColor(), edited.fillColor());
    QCOMPARE(loaded.outlineColor(), edited.outlineColor());
    QCOMPARE(loaded.fillOpacity(), 127); // 0.50 x 255, truncated
    QCOMPARE(loaded.outlineOpacity(), 255);
    QCOMPARE(loaded.outlineWidth(), 3);
    QCOMPARE(loaded.adjustablePointPos(0), QPointF(60.25, 30));
    loaded.setCurrentTime(5000);
    QCOMPARE(TestRendering::paintItem(loaded), TestRendering::paintItem(edited));
}

QTEST_MAIN(TestAdjustablePoints)
#include "tst_adjustablepoints.moc"
