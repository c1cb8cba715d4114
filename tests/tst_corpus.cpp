#include <tinysvg/tinysvgitem.h>

#include "corpusfolder.h"
#include "rendering.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtTest>

// Third-party animated SVG files (test suites, icon sets, renderer crash
// reproducers), used as they are: every file loads, draws at several moments,
// takes the host's overrides and survives an export round trip.
class TestCorpus : public QObject
{
    Q_OBJECT
private slots:
    void everyFileIsHandled_data();
    void everyFileIsHandled();
};

void TestCorpus::everyFileIsHandled_data()
{
    QTest::addColumn<QString>("path");
    const QDir corpus(corpusFolder());
    // tests/CMakeLists.txt reports the test as skipped on this message.
    if (!corpus.exists())
        QSKIP(qPrintable(QStringLiteral("no corpus at %1 (set TINYSVG_CORPUS_DIR)").arg(corpus.path())));
    QStringList files;
    QDirIterator it(corpus.path(), {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    for (const QString &file : qAsConst(files))
        QTest::newRow(qPrintable(corpus.relativeFilePath(file))) << file;
}

void TestCorpus::everyFileIsHandled()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());

    TinySvgItem item(text);
    const int duration = item.documentDuration();
    const bool drawable = !item.boundingRect().isEmpty() && item.boundingRect().width() < 4096
        && item.boundingRect().height() < 4096;
    bool drewSomething = false;
    for (int time : {0, duration / 3, duration / 2, duration, duration + 1500}) {
        item.setCurrentTime(time);
        if (drawable)
            drewSomething |= !TestRendering::isTransparent(TestRendering::paintItem(item));
    }
    // Real shapes with a document rectangle draw something at some moment.
    if (drawable && !path.contains(QLatin1String("qtsvg-fuzz")))
        QVERIFY(drewSomething);

    item.setFillColor(QColor(0x20, 0x80, 0xc0));
    item.setOutlineColor(Qt::black);
    item.setFillOpacity(128);
    item.setOutlineWidth(2);
    for (int i = 0; i < item.adjustablePointCount(); ++i)
        item.setAdjustablePointPos(i, item.adjustablePointBounds(i).center());
    if (drawable)
        TestRendering::paintItem(item);

    TinySvgItem reloaded(item.toSvgText());
    QCOMPARE(reloaded.boundingRect(), item.boundingRect());
    if (drawable) {
        reloaded.setCurrentTime(duration / 2);
        TestRendering::paintItem(reloaded);
    }

    // Diagnosed whatever the text is, loaded or not; drawn exactly when loaded.
    QCOMPARE(item.loadVerdict().isLoaded(), !item.boundingRect().isEmpty());
    // The XML check a host may run first says what the verdict says.
    QCOMPARE(TinySvgLoadVerdict::xmlError(text).isEmpty(), item.loadVerdict().kind() != TinySvgLoadVerdict::NotXml);
    for (const TinySvgDiagnostic &diagnostic : item.diagnostics()) {
        QVERIFY(!diagnostic.code.isEmpty() && !diagnostic.message.isEmpty());
        QVERIFY(diagnostic.line >= 0 && diagnostic.column >= 0);
    }
}

QTEST_MAIN(TestCorpus)
#include "tst_corpus.moc"
