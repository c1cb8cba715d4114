// tinysvg-check's output, frozen: for every sample shape and corpus file, in
// both timing models, the text report and the JSON report (standard output,
// standard error and the exit status) must stay exactly what they were when
// data/check-output.txt was recorded. The checker's rules live in the library
// and the checker only formats them: this holds the two to the same words.
//
// Recording (only when a change of the report is intended):
//     TINYSVG_RECORD_GOLDEN=<path>/check-output.txt tst_checkgolden
// writes the table from the current code instead of comparing.
//
// The table holds one record per run: a header line
//     === <name> <model> <text|json> exit <status> out <bytes> err <bytes>
// followed by exactly that many bytes of standard output, then of standard
// error. The tool runs in the file's folder with the relative path, so the
// report names the file as the table does ("shapes/..." for the samples).
//
// The table was recorded with Qt 5. With Qt 6 every file must give the same
// reports except the few named in qt6Differences(), where Qt itself reads the
// file differently.

#include "corpusfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QtTest>

#include <array>
#include <memory>

namespace {

struct Run
{
    QString model;
    QString format;
};

const Run Runs[] = {
    {QStringLiteral("default"), QStringLiteral("text")},
    {QStringLiteral("default"), QStringLiteral("json")},
    {QStringLiteral("browser"), QStringLiteral("text")},
    {QStringLiteral("browser"), QStringLiteral("json")},
};

struct File
{
    QString folder; // the tool runs here
    QString path;   // relative to folder
};

// Files by the name the table knows them by: "shapes/<file>" or "<corpus folder>/<file>".
QMap<QString, File> goldenFiles()
{
    QMap<QString, File> files;
    const QString examples = QStringLiteral(TINYSVG_SOURCE_DIR "/examples");
    const QString shapes = examples + QStringLiteral("/shapes");
    for (const QString &folder : {shapes, corpusFolder()}) {
        QDirIterator it(folder, {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (folder == shapes)
                files.insert(QDir(examples).relativeFilePath(path), {examples, QDir(examples).relativeFilePath(path)});
            else
                files.insert(QDir(folder).relativeFilePath(path), {folder, QDir(folder).relativeFilePath(path)});
        }
    }
    return files;
}

QString header(const QString &name, const Run &run)
{
    return QStringLiteral("=== %1 %2 %3").arg(name, run.model, run.format);
}

// The four records of one file, each a header and its bytes; the runs go in parallel.
QByteArray records(const QString &name, const File &file)
{
    std::array<std::unique_ptr<QProcess>, std::size(Runs)> processes;
    for (std::size_t i = 0; i < std::size(Runs); ++i) {
        processes[i] = std::make_unique<QProcess>();
        QProcess &process = *processes[i];
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(file.folder);
        QStringList arguments = {QStringLiteral("--timing"), Runs[i].model, file.path};
        if (Runs[i].format == QLatin1String("json"))
            arguments.prepend(QStringLiteral("--json"));
        process.start(QStringLiteral(TINYSVG_CHECK_BINARY), arguments);
        process.closeWriteChannel();
    }
    QByteArray bytes;
    for (std::size_t i = 0; i < std::size(Runs); ++i) {
        QProcess &process = *processes[i];
        process.waitForFinished(120000);
        const QByteArray out = process.readAllStandardOutput();
        // The program names itself by its file name (tinysvg-check-qt6 in a
        // Qt 6 build); the table, recorded with Qt 5, by tinysvg-check.
        QByteArray err = process.readAllStandardError();
        err.replace(QFileInfo(QStringLiteral(TINYSVG_CHECK_BINARY)).fileName().toUtf8() + ": ", "tinysvg-check: ");
        const int status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        bytes += QStringLiteral("%1 exit %2 out %3 err %4\n")
                     .arg(header(name, Runs[i]))
                     .arg(status)
                     .arg(out.size())
                     .arg(err.size())
                     .toUtf8();
        bytes += out;
        bytes += err;
    }
    return bytes;
}

// The table's records by file name, each the bytes of its four runs.
QMap<QString, QByteArray> readTable(const QByteArray &table)
{
    QMap<QString, QByteArray> records;
    int at = 0;
    while (at < table.size()) {
        const int end = table.indexOf('\n', at);
        if (end < 0)
            break;
        const QList<QByteArray> fields = table.mid(at, end - at).split(' ');
        if (fields.size() != 10 || fields.at(0) != "===")
            break;
        const int length = end + 1 - at + fields.at(7).toInt() + fields.at(9).toInt();
        records[QString::fromUtf8(fields.at(1))] += table.mid(at, length);
        at += length;
    }
    return records;
}

// The first line where two reports part, for a message that shows it.
QString firstDifference(const QByteArray &actual, const QByteArray &expected)
{
    const QList<QByteArray> mine = actual.split('\n');
    const QList<QByteArray> theirs = expected.split('\n');
    for (int i = 0; i < std::max(mine.size(), theirs.size()); ++i) {
        const QByteArray a = i < mine.size() ? mine.at(i) : QByteArray("<end>");
        const QByteArray b = i < theirs.size() ? theirs.at(i) : QByteArray("<end>");
        if (a != b)
            return QStringLiteral("line %1:\n  now:      %2\n  recorded: %3")
                .arg(i + 1)
                .arg(QString::fromUtf8(a), QString::fromUtf8(b));
    }
    return QString();
}

// The files whose reports differ with Qt 6, and why (the same files as the
// frame table's Qt 6 differences in tst_timinggolden).
const QMap<QString, const char *> &qt6Differences()
{
    static const QMap<QString, const char *> differences = {
        // Qt 6's DOM parser turns line breaks inside attribute values into spaces.
        {QStringLiteral("qtsvg-fuzz/oss-fuzz-30964.svg"), "attribute line breaks"},
        {QStringLiteral("qtsvg-fuzz/oss-fuzz-35566.svg"), "attribute line breaks"},
        // Qt 6's renderer reads a size from this malformed file.
        {QStringLiteral("qtsvg-fuzz/oss-fuzz-26664.svg"), "malformed size"},
        // Qt 6's renderer rejects this malformed file.
        {QStringLiteral("qtsvg-fuzz/oss-fuzz-28492.svg"), "rejected"},
        // Qt 6's DOM parser keeps elements after this file's malformed
        // attribute name: the browser model's overrides reach them there.
        {QStringLiteral("qtsvg-fuzz/oss-fuzz-29432.svg"), "malformed attribute name"},
    };
    return differences;
}

} // namespace

class CheckGoldenTest : public QObject
{
    Q_OBJECT

private slots:
    void reportsAreUnchanged_data();
    void reportsAreUnchanged();
};

void CheckGoldenTest::reportsAreUnchanged_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("expected");

    const QString record = qEnvironmentVariable("TINYSVG_RECORD_GOLDEN");
    const QMap<QString, File> files = goldenFiles();
    if (!record.isEmpty()) {
        QFile out(record);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            out.write(records(it.key(), it.value()));
        QSKIP("recorded the table instead of comparing");
    }

    QFile table(QStringLiteral(TINYSVG_CHECK_GOLDEN_TABLE));
    QVERIFY(table.open(QIODevice::ReadOnly));
    const QMap<QString, QByteArray> expected = readTable(table.readAll());
    QVERIFY(expected.contains(QStringLiteral("shapes/arrow-point.svg")));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // Corpus files are compared where the corpus is; the samples always.
        if (!files.contains(it.key())) {
            QVERIFY2(!it.key().startsWith(QLatin1String("shapes/")), qPrintable(it.key() + " is missing"));
            continue;
        }
        if (QT_VERSION_MAJOR == 6 && qt6Differences().contains(it.key()))
            continue;
        const File file = files.value(it.key());
        QTest::newRow(qPrintable(it.key())) << file.folder << file.path << it.value();
    }
}

void CheckGoldenTest::reportsAreUnchanged()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QFETCH(QByteArray, expected);
    const QByteArray actual = records(QString::fromUtf8(QTest::currentDataTag()), {folder, path});
    QVERIFY2(actual == expected, qPrintable(firstDifference(actual, expected)));
}

QTEST_MAIN(CheckGoldenTest)

#include "tst_checkgolden.moc"
