// What the item tells a host about its text: one row per family of
// diagnostics through the public API, the load verdicts, and the message
// capture's manners towards the host's own message handler.

#include "diagnostics/messagecapture.h"

#include <tinysvg/tinysvgdiagnostic.h>
#include <tinysvg/tinysvgitem.h>

#include <QLoggingCategory>
#include <QMutex>
#include <QThread>
#include <QtTest>

#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcRenderer, "qt.svg")

// A host's handler: records what reaches it.
struct HostLog
{
    static QStringList &messages()
    {
        static QStringList list;
        return list;
    }
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        QMutexLocker lock(&mutex());
        messages().append(message);
    }
    static bool heard(const QString &part)
    {
        QMutexLocker lock(&mutex());
        return std::any_of(messages().cbegin(), messages().cend(),
                           [&part](const QString &m) { return m.contains(part); });
    }
};

QString shape(const char *body)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">\n%1\n</svg>")
        .arg(QString::fromUtf8(body));
}

// The diagnostics with \a code, as "line:column message".
QStringList withCode(const QList<TinySvgDiagnostic> &diagnostics, const QString &code)
{
    QStringList found;
    for (const TinySvgDiagnostic &d : diagnostics) {
        if (d.code == code)
            found << QStringLiteral("%1:%2 %3").arg(d.line).arg(d.column).arg(d.message);
    }
    return found;
}

} // namespace

class DiagnosticsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void families_data();
    void families();
    void verdicts_data();
    void verdicts();
    void rendererMessagesStayOffTheHostsLog();
    void recomputedAfterReset();
    void messagesOutsideAScopePassThrough();
    void otherThreadsPassThrough();
};

void DiagnosticsTest::initTestCase()
{
    // The host's handler comes first; the library's chains to it.
    qInstallMessageHandler(&HostLog::handle);
}

void DiagnosticsTest::families_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected"); // line:column and the start of the message

    QTest::newRow("unread attribute")
        << shape("<rect width=\"10\" height=\"10\">\n  <animate attributeName=\"x\" by=\"5\" dur=\"1s\"/>\n</rect>")
        << "smil-unread-attribute" << "3:3 by is not read";
    QTest::newRow("unresolved begin")
        << shape("<rect width=\"10\" height=\"10\">\n  <animate attributeName=\"x\" from=\"0\" to=\"5\" dur=\"1s\" "
                 "begin=\"nothing.end+1s\"/>\n</rect>")
        << "unresolved-reference" << "3:3 begin \"nothing.end+1s\" refers to no element with id \"nothing\"";
    QTest::newRow("unreplaced point reference")
        << shape("<adjustablePoint id=\"p\" posX=\"5\" posY=\"5\"/>\n<path d=\"M0,0 L q.posX,p.posY\"/>")
        << "unknown-point" << "3:1 \"q.posX\" in d refers to no complete adjustablePoint";
    QTest::newRow("lowered construct: rgba rewritten opaque")
        << shape("<rect width=\"10\" height=\"10\" fill=\"rgba(255,0,0,0.5)\"/>") << "rgba-alpha"
        << "2:36 rgba(255,0,0,0.5) is rewritten as an opaque colour";
    QTest::newRow("renderer message while drawing")
        << shape("<path d=\"M10,10 L20,x\" stroke=\"black\"/>") << "renderer-message"
        << "0:0 Qt's renderer, drawing a frame: Invalid path data";
    QTest::newRow("no viewBox")
        << QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>") << "no-viewbox"
        << "1:1 the svg element has no viewBox";
    QTest::newRow("viewBox not finite")
        << QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 NaN inf\"/>") << "unusable-viewbox"
        << "1:1 the viewBox size nan x inf is not finite or is above 2147483647";
    QTest::newRow("viewBox beyond the renderer")
        << QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1e10 10\"/>") << "unusable-viewbox"
        << "1:1 the viewBox size 1e+10 x 10 is not finite";
    QTest::newRow("undeclared prefix")
        << shape("<rect width=\"10\" height=\"10\"/>\n<use xlink:href=\"#r\"/>") << "undeclared-prefix"
        << "3:1 the prefix xlink of xlink:href is not declared";
    // A text that is not loaded says why first; one that is not XML says nothing else.
    QTest::newRow("truncated text") << shape("<rect width=\"10\"").left(70) << "not-xml"
                                    << "2:7 the text is not well-formed XML, so nothing is drawn: Premature end of document.";
    QTest::newRow("empty text") << QString() << "not-xml" << "1:1 the text is not well-formed XML";
    QTest::newRow("rejected by the renderer") << QStringLiteral("<html><svg viewBox=\"0 0 10 10\"/></html>")
                                              << "renderer-rejected" << "0:0 Qt's SVG renderer rejects the text";
}

void DiagnosticsTest::families()
{
    QFETCH(QString, text);
    QFETCH(QString, code);
    QFETCH(QString, expected);
    const TinySvgItem item(text);
    const QList<TinySvgDiagnostic> diagnostics = item.diagnostics();
    const QStringList found = withCode(diagnostics, code);
    QVERIFY2(found.size() == 1 && found.constFirst().startsWith(expected), qPrintable(found.join(QLatin1Char('\n'))));
    if (code == QLatin1String("not-xml") || code == QLatin1String("renderer-rejected"))
        QCOMPARE(diagnostics.constFirst().code, code);
    if (code == QLatin1String("not-xml"))
        QCOMPARE(diagnostics.size(), 1);
}

void DiagnosticsTest::verdicts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message"); // how the tools' sentence starts

    QTest::newRow("loaded") << shape("<rect width=\"10\" height=\"10\"/>") << int(TinySvgLoadVerdict::Loaded)
                            << QString();
    QTest::newRow("not XML") << QStringLiteral("<svg viewBox=\"0 0 10 10\"><rect></svg>")
                             << int(TinySvgLoadVerdict::NotXml)
                             << QStringLiteral("s.svg is not XML: line 1, column "); // the column is the XML reader's
    QTest::newRow("no viewBox") << QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\"/>")
                                << int(TinySvgLoadVerdict::NoViewBox)
                                << QStringLiteral("s.svg has no usable viewBox on its svg element, so nothing would be "
                                                  "drawn");
    QTest::newRow("viewBox without area") << QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 0 "
                                                            "10\"/>")
                                          << int(TinySvgLoadVerdict::NoViewBox)
                                          << QStringLiteral("s.svg has no usable viewBox on its svg element, so "
                                                            "nothing would be drawn");
    QTest::newRow("rejected by the renderer") << QStringLiteral("<html><body/></html>")
                                              << int(TinySvgLoadVerdict::RejectedByRenderer)
                                              << QStringLiteral("Qt's SVG renderer rejects s.svg, so nothing would be "
                                                                "drawn");
    // A size that is not finite, or one the renderer refuses (above an int),
    // is no viewBox, whichever of the two readings lets it through.
    const QString noViewBox = QStringLiteral("s.svg has no usable viewBox on its svg element");
    for (const char *size : {"NaN NaN", "inf 10", "1e39 1e39", "1e308 1e308", "2147483648 10", "1e10 1e10", "10 -inf"})
        QTest::newRow(qPrintable(QStringLiteral("viewBox size %1").arg(QLatin1String(size))))
            << QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %1\"><rect width=\"9\"/></svg>")
                   .arg(QLatin1String(size))
            << int(TinySvgLoadVerdict::NoViewBox) << noViewBox;
    QTest::newRow("largest viewBox size")
        << QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 2147483647 10\"/>")
        << int(TinySvgLoadVerdict::Loaded) << QString();
    // XML as Qt's renderer reads it: no namespace checks, nothing after the root.
    QTest::newRow("undeclared prefix")
        << QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><x:rect width=\"9\"/>"
                          "<use xlink:href=\"#a\"/></svg>")
        << int(TinySvgLoadVerdict::Loaded) << QString();
    QTest::newRow("content after the root element")
        << QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"/><svg/>trailing &junk;")
        << int(TinySvgLoadVerdict::Loaded) << QString();
    QTest::newRow("undeclared entity inside the root")
        << QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">&junk;</svg>")
        << int(TinySvgLoadVerdict::NotXml) << QStringLiteral("s.svg is not XML: line 1, column ");
}

void DiagnosticsTest::verdicts()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, message);
    const TinySvgItem item(text);
    const TinySvgLoadVerdict verdict = item.loadVerdict();
    QCOMPARE(int(verdict.kind()), kind);
    QCOMPARE(verdict.isLoaded(), kind == TinySvgLoadVerdict::Loaded);
    // Drawn exactly when loaded, in finite bounds a scene can hold.
    const QRectF bounds = item.boundingRect();
    QCOMPARE(!bounds.isEmpty(), verdict.isLoaded());
    QVERIFY(std::isfinite(bounds.width()) && std::isfinite(bounds.height()));
    // The check a host can run before making an item is the same rule.
    QCOMPARE(TinySvgLoadVerdict::xmlError(text).isEmpty(), kind != TinySvgLoadVerdict::NotXml);
    const QString said = verdict.message(QStringLiteral("s.svg"));
    QVERIFY2(message.isEmpty() ? said.isEmpty() : said.startsWith(message), qPrintable(said));
}

void DiagnosticsTest::rendererMessagesStayOffTheHostsLog()
{
    // Neither drawing the shape nor diagnosing it reaches the log.
    const TinySvgItem item(shape("<path d=\"M10,10 L20,unheard\" stroke=\"black\"/>"));
    HostLog::messages().clear();
    QVERIFY(!item.renderFrame(0, QSize(20, 20)).isNull());
    const QList<TinySvgDiagnostic> diagnostics = item.diagnostics();
    QCOMPARE(withCode(diagnostics, QStringLiteral("renderer-message")).size(), 1);
    QVERIFY2(!HostLog::heard(QStringLiteral("Invalid path data")), qPrintable(HostLog::messages().join('\n')));
    // Kept: the second call draws nothing again and gives the same list.
    QCOMPARE(item.diagnostics(), diagnostics);
}

void DiagnosticsTest::recomputedAfterReset()
{
    TinySvgItem item(shape("<rect width=\"10\" height=\"10\">\n  <set attributeName=\"x\" to=\"5\"/>\n</rect>"));
    QCOMPARE(withCode(item.diagnostics(), QStringLiteral("set-element")).size(), 1);
    item.resetSvgContent(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"));
    QCOMPARE(withCode(item.diagnostics(), QStringLiteral("set-element")).size(), 0);
    QCOMPARE(withCode(item.diagnostics(), QStringLiteral("no-viewbox")).size(), 1);
    QCOMPARE(item.loadVerdict().kind(), TinySvgLoadVerdict::NoViewBox);
}

void DiagnosticsTest::messagesOutsideAScopePassThrough()
{
    HostLog::messages().clear();
    QStringList captured;
    {
        MessageCapture capture; // installs the library's handler, if not yet
        qCWarning(lcRenderer, "inside the scope");
        qWarning("not the renderer's");
        captured = capture.messages();
    }
    qCWarning(lcRenderer, "after the scope");
    QCOMPARE(captured, QStringList{QStringLiteral("inside the scope")});
    QVERIFY(!HostLog::heard(QStringLiteral("inside the scope")));
    QVERIFY(HostLog::heard(QStringLiteral("not the renderer's")));
    QVERIFY(HostLog::heard(QStringLiteral("after the scope")));
}

void DiagnosticsTest::otherThreadsPassThrough()
{
    HostLog::messages().clear();
    MessageCapture capture; // this thread's
    QThread *thread = QThread::create([] { qCWarning(lcRenderer, "from another thread"); });
    thread->start();
    QVERIFY(thread->wait(10000));
    delete thread;
    QVERIFY(capture.messages().isEmpty());
    QVERIFY(HostLog::heard(QStringLiteral("from another thread")));
}

QTEST_MAIN(DiagnosticsTest)

#include "tst_diagnostics.moc"
