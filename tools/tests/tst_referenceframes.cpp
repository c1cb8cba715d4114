// The real-world files in the browser timing model against a browser's own
// frames of them (reference-frames/ in the corpus folder; its README says how
// they were made): each frame is drawn at the reference's size and time and
// compared pixel by pixel, as the reference README measures agreement. Frames
// are drawn as tinysvg-render draws them.

#include "common/framepainter.h"
#include "corpusfolder.h"
#include "framecomparison.h"

#include <tinysvg/tinysvgitem.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <algorithm>

class TestReferenceFrames : public QObject
{
    Q_OBJECT
private slots:
    void framesAgreeWithTheBrowser_data();
    void framesAgreeWithTheBrowser();
};

namespace {

const char *const Sets[] = {"SVG-Loaders", "svg-spinners", "meteocons-line"};

using FrameComparison::Agreement;
using FrameComparison::differingShare;
using FrameComparison::showsSomething;

// Files whose frames differ for a reason of the rasteriser, not of timing,
// and the share of differing pixels they stay within.
struct Exception
{
    const char *file;
    int time; //!< -1 for every time
    double bound;
    bool mayShowNothing;
    const char *reason;
};
const Exception Exceptions[] = {
    // stroke-dasharray="0 150" with round caps: a browser draws the caps of
    // the empty dash as a dot; Qt's stroker draws nothing for it (0.3 % of the pixels).
    {"ring-resize.svg", -1, Agreement, true, "Qt draws no caps on a dash of length 0 (at 0 and 1500 ms)"},
};

} // namespace

void TestReferenceFrames::framesAgreeWithTheBrowser_data()
{
    QTest::addColumn<QString>("svg");
    QTest::addColumn<QString>("frames");
    QTest::addColumn<QJsonObject>("entry");

    const QDir corpus(corpusFolder());
    if (!corpus.exists(QStringLiteral("reference-frames")))
        QSKIP(qPrintable(QStringLiteral("no corpus at %1").arg(corpus.path())));
    for (const char *set : Sets) {
        const QString frames = corpus.filePath(QStringLiteral("reference-frames/%1").arg(QLatin1String(set)));
        QFile manifest(frames + QStringLiteral("/manifest.json"));
        QVERIFY2(manifest.open(QIODevice::ReadOnly), qPrintable(manifest.fileName()));
        const QJsonArray entries = QJsonDocument::fromJson(manifest.readAll()).array();
        for (const QJsonValue &value : entries) {
            const QJsonObject entry = value.toObject();
            const QString file = entry.value(QLatin1String("file")).toString();
            QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(QLatin1String(set), file)))
                << corpus.filePath(QStringLiteral("realworld/%1/%2").arg(QLatin1String(set), file)) << frames << entry;
        }
    }
}

void TestReferenceFrames::framesAgreeWithTheBrowser()
{
    QFETCH(QString, svg);
    QFETCH(QString, frames);
    QFETCH(QJsonObject, entry);

    QFile file(svg);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(svg));
    TinySvgItem item(QString::fromUtf8(file.readAll()), TimingModel::Browser);
    item.setCacheType(NoCache);

    const QString name = entry.value(QLatin1String("file")).toString();
    const auto exceptionAt = [&name](int ms) -> const Exception * {
        for (const Exception &exception : Exceptions) {
            if (name == QLatin1String(exception.file) && (exception.time < 0 || exception.time == ms))
                return &exception;
        }
        return nullptr;
    };
    const QSize size(entry.value(QLatin1String("width")).toInt(), entry.value(QLatin1String("height")).toInt());
    const QString stem = name.left(name.size() - 4);
    const QJsonArray times = entry.value(QLatin1String("times")).toArray();
    for (const QJsonValue &time : times) {
        const int ms = time.toInt();
        const QImage reference(QStringLiteral("%1/%2-%3.png").arg(frames, stem).arg(ms));
        QVERIFY2(!reference.isNull(), qPrintable(QStringLiteral("no reference frame at %1 ms").arg(ms)));
        const QImage ours = FramePainter::paint(item, ms, size);
        const Exception *exception = exceptionAt(ms);
        const double bound = exception ? exception->bound : Agreement;
        // Whatever the browser shows, we show something too.
        if (showsSomething(reference) && !(exception && exception->mayShowNothing))
            QVERIFY2(showsSomething(ours), qPrintable(QStringLiteral("nothing drawn at %1 ms").arg(ms)));
        const double share = differingShare(ours, reference);
        QVERIFY2(share <= bound, qPrintable(QStringLiteral("%1 %% of the pixels differ at %2 ms (bound %3 %%)")
                                                .arg(share * 100, 0, 'f', 2)
                                                .arg(ms)
                                                .arg(bound * 100)));
    }
}

QTEST_MAIN(TestReferenceFrames)

#include "tst_referenceframes.moc"
