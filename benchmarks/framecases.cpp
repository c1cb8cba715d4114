// The frame case: one frame through SvgDocument::renderFrame (composition,
// serialisation, renderer load, draw) against the floor, QSvgRenderer loading
// and drawing the identical static bytes at the same size.
#include "benchmarks.h"
#include "framesubject.h"

#include <benchmark/benchmark.h>

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <memory>

namespace {

// Why a changing frame parses renderer documents: the attributes whose
// values differ between the subject's frame texts (each such frame is a new
// text), or, where the texts are the same, the renderer's own animations.
QString parseNote(const FrameSubject &subject, double parsesPerFrame)
{
    if (parsesPerFrame < 0.005)
        return QString();
    static const QRegularExpression attribute(QStringLiteral("([A-Za-z_][\\w:.-]*)=\"([^\"]*)\""));
    const auto attributes = [](const QByteArray &text) {
        QVector<QPair<QString, QString>> found;
        auto it = attribute.globalMatch(QString::fromUtf8(text));
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            found.append({match.captured(1), match.captured(2)});
        }
        return found;
    };
    const auto first = attributes(subject.composed(0));
    QSet<QString> changed;
    bool structure = false;
    for (int i = 1; i < subject.timeCount(); ++i) {
        const auto other = attributes(subject.composed(i));
        if (other.size() != first.size()) {
            structure = true;
            continue;
        }
        for (int j = 0; j < first.size(); ++j) {
            if (first.at(j).first != other.at(j).first)
                structure = true;
            else if (first.at(j).second != other.at(j).second)
                changed.insert(first.at(j).first);
        }
    }
    QStringList names = changed.values();
    names.sort();
    QString why;
    if (structure)
        why = QStringLiteral("elements come and go");
    if (!names.isEmpty())
        why += QLatin1String(why.isEmpty() ? "" : "; ") + QStringLiteral("new values of ") + names.join(QLatin1Char(','));
    if (why.isEmpty())
        why = QStringLiteral("same text, renderer animations redrawn from a new parse");
    return QStringLiteral("%1 parses/frame: %2").arg(parsesPerFrame, 0, 'f', 2).arg(why);
}

// The subject is built on first use and shared by the pair, so that both
// variants draw the same document and only the cases that run pay for setup.
class LazyFrameSubject
{
public:
    explicit LazyFrameSubject(Benchmarks::TextFactory text, TimingModel model = TimingModel::Default)
        : m_text(std::move(text))
        , m_model(model)
    {
    }

    const FrameSubject &get()
    {
        if (!m_subject)
            m_subject = std::make_unique<FrameSubject>(m_text(), 8, m_model);
        return *m_subject;
    }

private:
    Benchmarks::TextFactory m_text;
    TimingModel m_model;
    std::unique_ptr<FrameSubject> m_subject;
};

enum class Variant { TinySvg, Floor, Still, Loaded };

void runFrame(benchmark::State &state, const std::shared_ptr<LazyFrameSubject> &lazy, Variant variant)
{
    const FrameSubject &subject = lazy->get();
    if (!subject.isValid()) {
        state.SkipWithError(subject.reason().toUtf8().constData());
        return;
    }
    QImage image = subject.makeImage();
    // Still variants draw one moment over and over: the frame text does not
    // change from one frame to the next.
    const bool still = variant == Variant::Still || variant == Variant::Loaded;
    int index = 0;
    const int loadsBefore = subject.rendererLoads();
    for (auto _ : state) {
        switch (variant) {
        case Variant::TinySvg:
        case Variant::Still:
            subject.drawFrame(image, index);
            break;
        case Variant::Floor:
            subject.drawFloor(image, index);
            break;
        case Variant::Loaded:
            subject.drawLoaded(image, index);
            break;
        }
        benchmark::DoNotOptimize(image.constBits());
        if (!still)
            index = (index + 1) % subject.timeCount();
    }
    state.counters["pixels"] = image.width() * image.height();
    if (variant == Variant::TinySvg && state.iterations() > 0) {
        const double parses = double(subject.rendererLoads() - loadsBefore) / double(state.iterations());
        const QString note = parseNote(subject, parses);
        if (!note.isEmpty())
            state.SetLabel(note.toStdString());
    }
}

} // namespace

namespace Benchmarks {

void addFramePair(const QString &caseName, const QString &subject, const TextFactory &text)
{
    const auto lazy = std::make_shared<LazyFrameSubject>(text);
    const QString stem = caseName + QStringLiteral("/%1/") + subject;
    benchmark::RegisterBenchmark(stem.arg(QStringLiteral("tinysvg")).toUtf8().constData(),
                                 [lazy](benchmark::State &state) { runFrame(state, lazy, Variant::TinySvg); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(stem.arg(QStringLiteral("floor")).toUtf8().constData(),
                                 [lazy](benchmark::State &state) { runFrame(state, lazy, Variant::Floor); })
        ->Unit(benchmark::kMicrosecond);
}

void registerFrameCases(const QVector<Subject> &subjects)
{
    for (const Subject &subject : subjects) {
        const QString text = subject.text;
        addFramePair(QStringLiteral("frame"), subject.name, [text] { return text; });
    }
    // A frame whose text did not change since the last one (the same moment
    // drawn again: still shapes, renderer-played spinners, frozen ends),
    // "still/tinysvg/<subject>", against Qt drawing a document it loaded
    // before, "still/draw/<subject>".
    for (const Subject &subject : subjects) {
        const QString text = subject.text;
        const auto lazy = std::make_shared<LazyFrameSubject>([text] { return text; });
        const QString stem = QStringLiteral("still/%1/") + subject.name;
        benchmark::RegisterBenchmark(stem.arg(QStringLiteral("tinysvg")).toUtf8().constData(),
                                     [lazy](benchmark::State &state) { runFrame(state, lazy, Variant::Still); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(stem.arg(QStringLiteral("draw")).toUtf8().constData(),
                                     [lazy](benchmark::State &state) { runFrame(state, lazy, Variant::Loaded); })
            ->Unit(benchmark::kMicrosecond);
    }
    // The browser timing model against the default one on the real-world
    // files: "timing/default/<subject>" and "timing/browser/<subject>", each
    // a frame as an item draws it (the same times, spread over the default
    // model's duration would differ: each subject samples its own).
    for (const Subject &subject : subjects) {
        if (!subject.name.startsWith(QLatin1String("corpus/realworld/")))
            continue;
        const QString text = subject.text;
        for (const TimingModel model : {TimingModel::Default, TimingModel::Browser}) {
            const auto lazy = std::make_shared<LazyFrameSubject>([text] { return text; }, model);
            const QString name = QStringLiteral("timing/%1/%2")
                                     .arg(model == TimingModel::Browser ? QStringLiteral("browser")
                                                                        : QStringLiteral("default"),
                                          subject.name);
            benchmark::RegisterBenchmark(name.toUtf8().constData(), [lazy](benchmark::State &state) {
                runFrame(state, lazy, Variant::TinySvg);
            })->Unit(benchmark::kMicrosecond);
        }
    }
}

} // namespace Benchmarks
