// The default timing model, frozen: the frame text and the picture of every
// sample shape and corpus file, at a set of item times under a few speeds and
// playback lengths, must stay exactly what they were when the table in
// data/default-timing.tsv was recorded. Any change to what the default model
// draws shows up here, byte for byte.
//
// Recording (only when a change to the default model's frames is intended):
//     TINYSVG_RECORD_GOLDEN=<path>/default-timing.tsv tst_timinggolden
// writes the table from the current code instead of comparing.
//
// The table was recorded with Qt 5. With Qt 6 every file must give the same
// hashes except the few named in Qt6Differences, whose differing column comes
// from Qt itself: its XML parser or its renderer.

#include "common/framepainter.h"
#include "common/shapeinput.h"
#include "corpusfolder.h"

#include <tinysvg/tinysvgitem.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QTextStream>
#include <QtTest>

namespace {

const int ItemTimes[] = {0, 1, 17, 250, 999, 1000, 1001, 2500, 10000};

struct Setting
{
    const char *name;
    double speed;
    int playbackLength;
};

const Setting Settings[] = {
    {"plain", 1.0, 0},
    {"fast-4s", 2.0, 4000},
    {"slow-12s", 0.5, 12000},
};

// What Qt 6 reads or draws differently from Qt 5, file by file.
enum class Qt6Difference {
    // Qt 6's DOM parser normalises line breaks (and carriage returns) inside
    // attribute values to spaces, as XML 1.0 asks; Qt 5's kept them, and the
    // frame text wrote them as &#xa; or &#xd;. Same picture.
    AttributeLineBreaks,
    // Qt 6.4's renderer anti-aliases edges differently by at most 2 levels
    // per channel on a few pixels (measured: 1 pixel of dust.svg, 33 of
    // animate-elem-40-t, 99 of animate-elem-32-t, 715 of oss-fuzz-44962;
    // of the frames its own animations turn, 1 pixel of dust-night.svg and
    // up to 96 of animate-elem-36-t).
    // Same frame text.
    AntiAliasing,
    // Qt 6.4's renderer reads a font-family list ("FreeSerif, serif") as a
    // list and takes the first family it knows, where Qt 5's looks the whole
    // text up as one family and falls back to sans-serif. Same frame text.
    FontFamilyList,
    // Qt 6.4's renderer reads a size from this malformed file where Qt 5's
    // read none, so the picture has pixels. Same frame text.
    MalformedSize,
    // Qt 6.4's renderer rejects this malformed file, which Qt 5's accepted:
    // the tools refuse it and there are no lines.
    Rejected,
};

const QHash<QString, Qt6Difference> &qt6Differences()
{
    static const QHash<QString, Qt6Difference> differences = {
        {QStringLiteral("w3c/animate-elem-03-t.svg"), Qt6Difference::AttributeLineBreaks},
        {QStringLiteral("qtsvg-fuzz/oss-fuzz-30964.svg"), Qt6Difference::AttributeLineBreaks},
        {QStringLiteral("qtsvg-fuzz/oss-fuzz-35566.svg"), Qt6Difference::AttributeLineBreaks},
        {QStringLiteral("realworld/meteocons-line/dust.svg"), Qt6Difference::AntiAliasing},
        {QStringLiteral("realworld/meteocons-line/dust-night.svg"), Qt6Difference::AntiAliasing},
        {QStringLiteral("w3c/animate-elem-36-t.svg"), Qt6Difference::AntiAliasing},
        {QStringLiteral("w3c/animate-elem-32-t.svg"), Qt6Difference::AntiAliasing},
        {QStringLiteral("w3c/animate-elem-40-t.svg"), Qt6Difference::AntiAliasing},
        {QStringLiteral("qtsvg-fuzz/oss-fuzz-44962.svg"), Qt6Difference::AntiAliasing},
        {QStringLiteral("w3c/animate-elem-77-t.svg"), Qt6Difference::FontFamilyList},
        {QStringLiteral("qtsvg-fuzz/oss-fuzz-26664.svg"), Qt6Difference::MalformedSize},
        {QStringLiteral("qtsvg-fuzz/oss-fuzz-28492.svg"), Qt6Difference::Rejected},
    };
    return differences;
}

// Files by the name the table knows them by: "shapes/<file>" or "<corpus folder>/<file>".
QMap<QString, QString> goldenFiles()
{
    QMap<QString, QString> files;
    const QString shapes = QStringLiteral(TINYSVG_SOURCE_DIR "/examples/shapes");
    for (const QString &folder : {shapes, corpusFolder()}) {
        QDirIterator it(folder, {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = folder == shapes ? QStringLiteral("shapes/") + QDir(folder).relativeFilePath(path)
                                                  : QDir(folder).relativeFilePath(path);
            files.insert(name, path);
        }
    }
    return files;
}

QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString imageHash(const QImage &image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int y = 0; y < pixels.height(); ++y)
        hash.addData(QByteArray::fromRawData(reinterpret_cast<const char *>(pixels.constScanLine(y)), pixels.width() * 4));
    return QString::fromLatin1(hash.result().toHex());
}

// One line per file, setting and time: name, setting, item time, text hash, picture hash.
QStringList goldenLines(const QString &name, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const ShapeInput input = ShapeInput::fromText(name, file.readAll());
    if (input.error().failed())
        return {};
    QStringList lines;
    for (const Setting &setting : Settings) {
        TinySvgItem item(input.text());
        item.setAnimationSpeed(setting.speed);
        item.setDuration(setting.playbackLength);
        const QSize size = FramePainter::naturalSize(item);
        if (!FramePainter::fits(size))
            return {};
        for (const int time : ItemTimes) {
            const QImage image = FramePainter::paint(item, time, size);
            const QString text = item.frameSvg(time);
            lines.append(QStringLiteral("%1\t%2\t%3\t%4\t%5")
                             .arg(name, QLatin1String(setting.name))
                             .arg(time)
                             .arg(sha256(text.toUtf8()), imageHash(image)));
        }
    }
    return lines;
}

} // namespace

class TimingGoldenTest : public QObject
{
    Q_OBJECT

private slots:
    void framesAreUnchanged_data();
    void framesAreUnchanged();
};

void TimingGoldenTest::framesAreUnchanged_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("expected");

    const QString record = qEnvironmentVariable("TINYSVG_RECORD_GOLDEN");
    const QMap<QString, QString> files = goldenFiles();
    if (!record.isEmpty()) {
        QFile out(record);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QTextStream stream(&out);
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            for (const QString &line : goldenLines(it.key(), it.value()))
                stream << line << '\n';
        }
        QSKIP("recorded the table instead of comparing");
    }

    QFile table(QStringLiteral(TINYSVG_GOLDEN_TABLE));
    QVERIFY(table.open(QIODevice::ReadOnly | QIODevice::Text));
    QMap<QString, QStringList> expected;
    while (!table.atEnd()) {
        const QString line = QString::fromUtf8(table.readLine()).trimmed();
        if (!line.isEmpty())
            expected[line.section(QLatin1Char('\t'), 0, 0)].append(line);
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // Corpus files are compared where the corpus is; the samples always.
        if (!files.contains(it.key())) {
            QVERIFY2(!it.key().startsWith(QLatin1String("shapes/")), qPrintable(it.key() + " is missing"));
            continue;
        }
        QTest::newRow(qPrintable(it.key())) << files.value(it.key()) << it.value();
    }
}

void TimingGoldenTest::framesAreUnchanged()
{
    QFETCH(QString, path);
    QFETCH(QStringList, expected);
    const QString name = QString::fromUtf8(QTest::currentDataTag());
    const QStringList actual = goldenLines(name, path);
    const bool qt6 = QT_VERSION_MAJOR == 6;
    const auto difference = qt6Differences().constFind(name);
    const bool differs = qt6 && difference != qt6Differences().cend();
    if (differs && *difference == Qt6Difference::Rejected) {
        QVERIFY(actual.isEmpty());
        return;
    }
    const bool compareText = !differs || *difference != Qt6Difference::AttributeLineBreaks;
    const bool comparePicture = !differs || *difference == Qt6Difference::AttributeLineBreaks;
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i) {
        const QStringList mine = actual.at(i).split(QLatin1Char('\t'));
        const QStringList theirs = expected.at(i).split(QLatin1Char('\t'));
        const QString where = mine.mid(1, 2).join(QLatin1String(" at "));
        QVERIFY2(!compareText || mine.at(3) == theirs.at(3), qPrintable(where + ": the frame text changed"));
        QVERIFY2(!comparePicture || mine.at(4) == theirs.at(4), qPrintable(where + ": the picture changed"));
    }
}

QTEST_MAIN(TimingGoldenTest)

#include "tst_timinggolden.moc"
