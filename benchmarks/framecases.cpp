// The frame case: one frame through SvgDocument::renderFrame (composition,
// serialisation, renderer load, draw) against the floor, QSvgRenderer loading
// and drawing the identical static bytes at the same size.
#include "benchmarks.h"
#include "framesubject.h"

#include <benchmark/benchmark.h>

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <memory>

namespace {

// Why a changing frame parses renderer documents, read from the subject's
// frame texts: elements that come and go, attributes written at some times
// only, new values (each such frame is a new text), the renderer's own
// animations written still at each time, or, where the texts are the same,
// the renderer's animations drawn from a new parse.
QString parseNote(const FrameSubject &subject, double parsesPerFrame)
{
    if (parsesPerFrame < 0.005)
        return QString();
    static const QRegularExpression tag(QStringLiteral("<([A-Za-z_][\\w:.-]*)([^>]*)>"));
    static const QRegularExpression attribute(QStringLiteral("([A-Za-z_][\\w:.-]*)=\"([^\"]*)\""));
    struct Element
    {
        QString name;
        QVector<QPair<QString, QString>> attributes;
    };
    const auto elements = [](const QByteArray &text) {
        QVector<Element> found;
        auto tags = tag.globalMatch(QString::fromUtf8(text));
        while (tags.hasNext()) {
            const QRegularExpressionMatch match = tags.next();
            Element element{match.captured(1), {}};
            auto it = attribute.globalMatch(match.captured(2));
            while (it.hasNext()) {
                const QRegularExpressionMatch pair = it.next();
                element.attributes.append({pair.captured(1), pair.captured(2)});
            }
            found.append(element);
        }
        return found;
    };
    const auto timingOfRendererAnimation = [](const Element &element, const QString &name) {
        return (element.name == QLatin1String("animateTransform") || element.name == QLatin1String("animateColor"))
            && (name == QLatin1String("begin") || name == QLatin1String("dur") || name == QLatin1String("repeatCount")
                || name == QLatin1String("fill"));
    };
    const QVector<Element> first = elements(subject.composed(0));
    QSet<QString> changed;
    QSet<QString> written;
    bool structure = false;
    bool still = false;
    for (int i = 1; i < subject.timeCount(); ++i) {
        const QVector<Element> other = elements(subject.composed(i));
        if (other.size() != first.size()) {
            structure = true;
            continue;
        }
        for (int e = 0; e < first.size(); ++e) {
            const Element &a = first.at(e);
            const Element &b = other.at(e);
            if (a.name != b.name) {
                structure = true;
                continue;
            }
            QHash<QString, QString> values;
            for (const auto &pair : a.attributes)
                values.insert(pair.first, pair.second);
            QSet<QString> seen;
            for (const auto &pair : b.attributes) {
                seen.insert(pair.first);
                const auto found = values.constFind(pair.first);
                if (found != values.constEnd() && *found == pair.second)
                    continue;
                if (timingOfRendererAnimation(b, pair.first))
                    still = true;
                else if (found == values.constEnd())
                    written.insert(pair.first);
                else
                    changed.insert(pair.first);
            }
            for (const auto &pair : a.attributes) {
                if (seen.contains(pair.first))
                    continue;
                if (timingOfRendererAnimation(a, pair.first))
                    still = true;
                else
                    written.insert(pair.first);
            }
        }
    }
    const auto sortedList = [](const QSet<QString> &names) {
        QStringList list = names.values();
        list.sort();
        return list.join(QLatin1Char(','));
    };
    QStringList why;
    if (structure)
        why.append(QStringLiteral("elements come and go"));
    if (!written.isEmpty())
        why.append(QStringLiteral("written at some times only: ") + sortedList(written));
    if (!changed.isEmpty())
        why.append(QStringLiteral("new values of ") + sortedList(changed));
    if (still)
        why.append(QStringLiteral("renderer animations written still at each time"));
    if (why.isEmpty())
        why.append(QStringLiteral("same text, renderer animations drawn from a new parse"));
    return QStringLiteral("%1 parses/frame: %2").arg(parsesPerFrame, 0, 'f', 2).arg(why.join(QLatin1String("; ")));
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
