// The probe: every file-based subject goes once through what its cases will
// do (load, composition at each sampled time, frame and floor, item, fill
// change, drag), in a child process, before any of them is registered. A file
// that crashes or hangs the child, or that the renderer rejects, is reported
// on standard error and left out of the run; the renderer's fuzzing
// reproducers make this necessary, and a library fault on some file must not
// take the whole measurement down with it.
#include "benchmarks.h"
#include "framesubject.h"

#include <tinysvg/tinysvgitem.h>

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QProcess>
#include <QStyleOptionGraphicsItem>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Longest silence of the child, per file, before the file counts as hanging.
constexpr int ProbeTimeoutMs = 120000;

// Returns an empty text when the subject can be measured, otherwise why not.
QString exercise(const QString &text)
{
    const FrameSubject subject(text);
    if (!subject.isValid())
        return subject.reason();
    QImage image = subject.makeImage();
    for (int i = 0; i < subject.timeCount(); ++i) {
        subject.drawFrame(image, i);
        subject.drawFloor(image, i);
    }

    TinySvgItem item(text);
    item.setCacheType(NoCache);
    item.setFillColor(QColor(0xcc, 0x33, 0x33));
    if (item.adjustablePointCount() > 0)
        item.setAdjustablePointPos(0, item.adjustablePointBounds(0).center());
    QPainter painter(&image);
    const QStyleOptionGraphicsItem option;
    item.paint(&painter, &option, nullptr);
    return QString();
}

void report(const char *verdict, const QString &path, const QString &detail = QString())
{
    const QByteArray line = QByteArray(verdict) + ' ' + path.toUtf8()
        + (detail.isEmpty() ? QByteArray() : '\t' + detail.toUtf8()) + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fflush(stdout);
}

} // namespace

namespace Benchmarks {

int runProbeChild()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        const QString path = QString::fromStdString(line);
        if (path.isEmpty())
            continue;
        report("BEGIN", path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            report("REJECT", path, QStringLiteral("cannot be read"));
            continue;
        }
        const QString reason = exercise(QString::fromUtf8(file.readAll()));
        if (reason.isEmpty())
            report("OK", path);
        else
            report("REJECT", path, reason);
    }
    return 0;
}

QVector<Subject> probe(const QVector<Subject> &subjects, const QString &executable)
{
    enum class Verdict { Unknown, Ok, Rejected, Failed };
    QVector<int> probed; // indexes of the subjects read from files
    QHash<QString, int> indexOfPath;
    for (int i = 0; i < subjects.size(); ++i) {
        if (!subjects.at(i).path.isEmpty()) {
            indexOfPath.insert(subjects.at(i).path, probed.size());
            probed.append(i);
        }
    }
    QVector<Verdict> verdicts(probed.size(), Verdict::Unknown);

    int next = 0;
    while (next < probed.size()) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(executable, {QStringLiteral("--tinysvg-probe")});
        if (!child.waitForStarted()) {
            std::fprintf(stderr, "probe: cannot start %s\n", qPrintable(executable));
            return {};
        }
        QByteArray input;
        for (int i = next; i < probed.size(); ++i)
            input += subjects.at(probed.at(i)).path.toUtf8() + '\n';
        child.write(input);
        child.closeWriteChannel();

        const int first = next;
        int current = -1;
        bool hung = false;
        const auto readLines = [&] {
            while (child.canReadLine()) {
                const QString line = QString::fromUtf8(child.readLine()).trimmed();
                const int space = line.indexOf(QLatin1Char(' '));
                const QString verdict = line.left(space);
                const QString rest = line.mid(space + 1);
                const int tab = rest.indexOf(QLatin1Char('\t'));
                const QString path = tab < 0 ? rest : rest.left(tab);
                const int index = indexOfPath.value(path, -1);
                if (index < 0)
                    continue;
                if (verdict == QLatin1String("BEGIN")) {
                    current = index;
                    continue;
                }
                verdicts[index] = verdict == QLatin1String("OK") ? Verdict::Ok : Verdict::Rejected;
                if (verdicts.at(index) == Verdict::Rejected)
                    std::fprintf(stderr, "probe: skipped %s: %s\n", qPrintable(path),
                                 qPrintable(tab < 0 ? QString() : rest.mid(tab + 1)));
                current = -1;
                next = index + 1;
            }
        };
        for (;;) {
            readLines();
            if (child.state() == QProcess::NotRunning)
                break;
            if (!child.waitForReadyRead(ProbeTimeoutMs) && child.state() != QProcess::NotRunning) {
                hung = true;
                child.kill();
                child.waitForFinished();
                break;
            }
        }
        readLines();

        if (current >= 0) {
            verdicts[current] = Verdict::Failed;
            std::fprintf(stderr, "probe: skipped %s: it %s the probe process\n",
                         qPrintable(subjects.at(probed.at(current)).path), hung ? "hangs" : "crashes");
            next = current + 1;
        } else if (next == first) {
            // The child died before it began any file: give up on the rest.
            std::fprintf(stderr, "probe: the probe process failed; file subjects are skipped\n");
            break;
        }
    }

    QVector<Subject> accepted;
    for (int i = 0; i < subjects.size(); ++i) {
        const Subject &subject = subjects.at(i);
        if (subject.path.isEmpty() || verdicts.at(indexOfPath.value(subject.path)) == Verdict::Ok)
            accepted.append(subject);
    }
    return accepted;
}

} // namespace Benchmarks
