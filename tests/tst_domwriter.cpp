#include "dom/domwriter.h"
#include "document/svgdocument.h"
#include "rendering/documentloader.h"
#include "rendering.h"

#include <tinysvg/tinysvgitem.h>

#include <QApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>
#include <QtTest>

// The test class comes before the fixtures: moc misreads "//" inside multi-line raw strings.
class TestDomWriter : public QObject
{
    Q_OBJECT
private slots:
    void attributesKeepTheSourceOrder_data();
    void attributesKeepTheSourceOrder();
    void exportKeepsTheSourceOrder();
    void outputIsTheSameInEveryProcess();
    void reencodedTextDeclaresUtf8_data();
    void reencodedTextDeclaresUtf8();
};

namespace {

// Set in the environment of a child process: it prints its outputs instead of testing.
const char *const ChildVariable = "TINYSVG_TEST_PRINT_OUTPUTS";

// Elements with many attributes, an animation (frames are saved from the DOM),
// a point (the export writes its position), a gradient that the fill colour
// recolours and a clip path.
const char *const Busy = R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" version="1.1" viewBox="0 0 100 50" width="100" height="50" stroke-linecap="round">
  <adjustablePoint id="p1" posX="40" posY="20" minX="0" maxX="90" minY="0" maxY="40"/>
  <rect y="5" x="5" width="30" height="20" rx="2" ry="3" fill="#336699" stroke="#000000" stroke-width="2" opacity="0.9">
    <animate attributeName="x" values="5;p1.posX" begin="0s" dur="2s" fill="freeze" calcMode="linear" id="slide"/>
  </rect>
  <circle r="5" cy="p1.posY" cx="p1.posX" fill-opacity="0.5" stroke-opacity="0.5" stroke-dasharray="2 1" fill="#ff0000"/>
  <defs>
    <linearGradient y2="0" x2="1" y1="0" x1="0" id="shade"><stop stop-color="#ff0000" offset="0"/><stop offset="1" stop-color="#0000ff"/></linearGradient>
    <clipPath id="cut"><rect y="0" x="60" width="10" height="10"/></clipPath>
  </defs>
  <rect x="60" y="30" height="15" width="30" fill="url(#shade)" clip-path="url(#cut)" stroke="#000000"/>
</svg>)svg";

// What the tools write for one shape: the export of a restyled item with a
// moved point, and the frame text at two times.
QByteArray outputs()
{
    TinySvgItem item(QString::fromUtf8(Busy));
    item.setFillColor(QColor(0x11, 0x22, 0x33));
    item.setOutlineColor(QColor(0x44, 0x55, 0x66));
    item.setFillOpacity(200);
    item.setOutlineOpacity(100);
    item.setOutlineWidth(3);
    item.setAdjustablePointPos(0, QPointF(30, 10));
    QByteArray bytes = item.toSvgText().toUtf8();

    SvgDocument document = DocumentLoader::load(QString::fromUtf8(Busy));
    for (const int time : {500, 2500}) {
        TestRendering::renderFrame(document, time);
        bytes += "\n--\n" + document.substituted(document.source());
    }
    return bytes;
}

QString svg(const QString &body)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 50\">") + body
        + QStringLiteral("</svg>");
}

QString declaredEncoding(const QByteArray &bytes)
{
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartDocument) {
    }
    return reader.documentEncoding().toString();
}

// The text of the first text element of \a bytes, decoded as their declaration says.
QString textContent(const QByteArray &bytes)
{
    QDomDocument dom;
    dom.setContent(bytes);
    return dom.elementsByTagName(QStringLiteral("text")).item(0).toElement().text();
}

} // namespace

void TestDomWriter::attributesKeepTheSourceOrder_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QByteArray>("saved");

    const QByteArray header = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 50\">\n";
    QTest::newRow("as written") << svg(QStringLiteral("<rect y=\"1\" x=\"2\" width=\"3\" height=\"4\" fill=\"red\"/>"))
                                << QString() << header + " <rect y=\"1\" x=\"2\" width=\"3\" height=\"4\" fill=\"red\"/>\n</svg>\n";
    QTest::newRow("added attributes follow, by name")
        << svg(QStringLiteral("<rect y=\"1\" x=\"2\"/>")) << QStringLiteral("stroke fill")
        << header + " <rect y=\"1\" x=\"2\" fill=\"new\" stroke=\"new\"/>\n</svg>\n";
    QTest::newRow("a changed value keeps its place")
        << svg(QStringLiteral("<rect y=\"1\" x=\"2\" fill=\"red\"/>")) << QStringLiteral("x")
        << header + " <rect y=\"1\" x=\"new\" fill=\"red\"/>\n</svg>\n";
    QTest::newRow("nested elements and siblings")
        << svg(QStringLiteral("<g id=\"a\" fill=\"red\"><circle r=\"1\" cx=\"2\"/><circle cy=\"3\" r=\"4\"/></g>"))
        << QString()
        << header + " <g id=\"a\" fill=\"red\">\n  <circle r=\"1\" cx=\"2\"/>\n  <circle cy=\"3\" r=\"4\"/>\n </g>\n</svg>\n";
    QTest::newRow("text, comments and escapes")
        << svg(QStringLiteral("<!--note--><text y=\"9\" x=\"1\" font-family=\"a &amp; b\">1 &lt; 2 \"q\"</text>"))
        << QString()
        << header + " <!--note-->\n <text y=\"9\" x=\"1\" font-family=\"a &amp; b\">1 &lt; 2 \"q\"</text>\n</svg>\n";
}

void TestDomWriter::attributesKeepTheSourceOrder()
{
    QFETCH(QString, source);
    QFETCH(QString, edit);
    QFETCH(QByteArray, saved);

    SvgDocument document = DocumentLoader::load(source);
    document.reloadDom();
    QDomElement element = document.dom().documentElement().firstChildElement();
    for (const QString &name : edit.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        element.setAttribute(name, QStringLiteral("new"));
    document.saveDom();
    QCOMPARE(document.source(), saved);
    // Saved again, as every frame is: the same bytes.
    document.reloadDom();
    document.saveDom();
    QCOMPARE(document.source(), saved);
}

void TestDomWriter::exportKeepsTheSourceOrder()
{
    TinySvgItem item(QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 50\" version=\"1.1\"><rect width=\"3\"/></svg>"));
    item.setOutlineWidth(2);
    item.setFillColor(Qt::red);
    QCOMPARE(item.toSvgText(), QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 50\" "
                                              "version=\"1.1\" fill=\"#ff0000\" stroke-width=\"2\">\n"
                                              " <rect width=\"3\" style=\"stroke-width:1;fill:#000000\"/>\n</svg>\n"));
}

void TestDomWriter::outputIsTheSameInEveryProcess()
{
    // QDom keeps attributes in a hash; its order follows the process's seed.
    QVector<QByteArray> results;
    for (const char *seed : {"1", "2", "3"}) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_HASH_SEED"), QString::fromLatin1(seed));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        results.append(child.readAllStandardOutput());
    }
    QVERIFY(results.first().contains("stroke-linecap"));
    QCOMPARE(results.at(1), results.first());
    QCOMPARE(results.at(2), results.first());
    QCOMPARE(outputs(), results.first());
}

void TestDomWriter::reencodedTextDeclaresUtf8_data()
{
    QTest::addColumn<QString>("declaration");
    QTest::addColumn<bool>("animated");

    QTest::newRow("Latin-1, static") << QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") << false;
    QTest::newRow("Latin-1, animated") << QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") << true;
    QTest::newRow("single quotes, UTF-16")
        << QStringLiteral("<?xml version='1.0' encoding='UTF-16' standalone='no'?>") << true;
    QTest::newRow("standalone yes") << QStringLiteral("<?xml version='1.0' encoding='latin1' standalone='yes'?>")
                                    << true;
    QTest::newRow("UTF-8 already") << QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>") << true;
    QTest::newRow("no encoding") << QStringLiteral("<?xml version=\"1.0\"?>") << true;
}

void TestDomWriter::reencodedTextDeclaresUtf8()
{
    QFETCH(QString, declaration);
    QFETCH(bool, animated);
    const QString cafe = QStringLiteral("caf\u00e9");
    const QString text = declaration + QLatin1Char('\n')
        + svg(QStringLiteral("<text x=\"1\" y=\"20\">") + cafe + QStringLiteral("</text>")
              + (animated ? QStringLiteral("<rect width=\"5\" height=\"5\"><animate attributeName=\"x\" "
                                           "from=\"0\" to=\"50\" dur=\"1s\"/></rect>")
                          : QString()));

    // The frame text, as the renderer and --frame-svg get it.
    SvgDocument document = DocumentLoader::load(text);
    TestRendering::renderFrame(document, 500);
    const QByteArray frame = document.substituted(document.source());
    QCOMPARE(textContent(frame), cafe);
    const QString frameEncoding = declaredEncoding(frame);
    QVERIFY2(frameEncoding.isEmpty() || frameEncoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0,
             qPrintable(frameEncoding));
    QVERIFY(document.dom().toString().contains(cafe));

    // The export, which hosts and the tools write as UTF-8.
    TinySvgItem item(text);
    item.setFillColor(Qt::red);
    const QByteArray exported = item.toSvgText().toUtf8();
    QCOMPARE(textContent(exported), cafe);
    const QString exportEncoding = declaredEncoding(exported);
    QVERIFY2(exportEncoding.isEmpty() || exportEncoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0,
             qPrintable(exportEncoding));
    // Qt 6's DOM parser keeps a declaration's standalone='yes' but drops
    // standalone='no' (its default meaning); Qt 5's keeps the text as written.
    const bool standaloneKept = declaration.contains(QLatin1String("standalone='yes'"))
        || (QT_VERSION_MAJOR == 5 && declaration.contains(QLatin1String("standalone")));
    const int at = declaration.indexOf(QLatin1String("standalone="));
    QCOMPARE(at >= 0 && exported.contains(declaration.mid(at, 16).toUtf8()), standaloneKept);
}

// QTEST_MAIN, with a child mode for the test of output across processes.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (qEnvironmentVariableIsSet(ChildVariable)) {
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly))
            return 1;
        out.write(outputs());
        return 0;
    }
    TestDomWriter test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_domwriter.moc"
