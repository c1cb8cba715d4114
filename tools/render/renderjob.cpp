#include "renderjob.h"

#include "common/frameexport.h"
#include "common/framepattern.h"
#include "common/outputfile.h"
#include "common/playbackplan.h"
#include "common/progressbar.h"
#include "common/shapeinput.h"
#include "diagnostics/shapereading.h"

#include <tinysvg/tinysvgitem.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <cmath>
#include <cstdio>

namespace {

constexpr int DefaultSheetFrames = 9;

ToolError writeText(const QString &path, const QString &text)
{
    return OutputFile::write(path, text.toUtf8());
}

void printNote(const QString &note)
{
    std::fprintf(stderr, "%s: note: %s\n", qUtf8Printable(QCoreApplication::applicationName()),
                 qUtf8Printable(note));
}

// A note for each style override asked for that reaches nothing in the
// shape: the frames show its own style, and nothing else would say why.
QStringList unreachedOverrides(const ShapeSettings &settings, const QString &text, TimingModel model,
                               const QString &name)
{
    QStringList asked;
    if (settings.fill)
        asked << QStringLiteral("fill");
    if (settings.stroke)
        asked << QStringLiteral("stroke");
    if (settings.strokeWidth)
        asked << QStringLiteral("stroke-width");
    if (settings.fillOpacity)
        asked << QStringLiteral("fill-opacity");
    if (settings.strokeOpacity)
        asked << QStringLiteral("stroke-opacity");
    QStringList notes;
    if (asked.isEmpty())
        return notes;
    for (const ShapeReport::Override &o : ShapeReading::overrides(text, model)) {
        if (o.occurrences == 0 && asked.contains(o.name))
            notes << QStringLiteral("--%1 changes nothing in the frames of %2: %3").arg(o.name, name, o.reason);
    }
    return notes;
}

} // namespace

RenderJob::RenderJob(const RenderOptions &options)
    : m_options(options)
{
}

RenderJob::~RenderJob() = default;

ToolError RenderJob::run()
{
    ToolError error = load();
    if (!error.failed())
        error = resolveTimes();
    if (!error.failed())
        error = writeExport();
    if (!error.failed())
        error = writeImages();
    if (!error.failed())
        error = writeFrameSvgs();
    return error;
}

ToolError RenderJob::load()
{
    const ShapeInput input = ShapeInput::read(m_options.input);
    if (input.error().failed())
        return input.error();
    m_name = input.name();
    m_item = std::make_unique<TinySvgItem>(input.text(), m_options.timing);
    if (const TinySvgLoadVerdict verdict = m_item->loadVerdict(); !verdict.isLoaded())
        return {ExitCode::Rejected, verdict.message(m_name)};
    QStringList notes = m_options.notes;
    const ToolError error = m_options.settings.applyTo(*m_item, &notes);
    notes << unreachedOverrides(m_options.settings, input.text(), m_options.timing, m_name);
    for (const QString &note : qAsConst(notes))
        printNote(note);
    return error;
}

ToolError RenderJob::resolveTimes()
{
    const RenderOptions &o = m_options;
    const int end = m_item->playbackEndTime();
    if (!o.documentTimes.empty())
        m_times = o.documentTimes;
    else if (!o.times.empty())
        m_times = o.times;
    else if (o.frameCount && o.fps)
        m_times = PlaybackPlan::atRate(*o.frameCount, *o.fps);
    else if (o.frameCount)
        m_times = PlaybackPlan::spread(end, *o.frameCount);
    else if (o.fps)
        m_times = PlaybackPlan::atRate(static_cast<int>(std::floor(end * *o.fps / 1000.0)) + 1, *o.fps);
    else if (!o.sheetFile.isEmpty())
        m_times = PlaybackPlan::spread(end, DefaultSheetFrames);
    else
        m_times = {m_item->fullViewTime()};

    if (m_times.size() > 1) {
        if (!o.framePattern.isEmpty() && o.framePattern != QLatin1String("-")
            && !FramePattern::isSequence(o.framePattern))
            return ToolError::usage(QStringLiteral("-o %1: %2 frames need {n} or {t} in the name")
                                        .arg(o.framePattern)
                                        .arg(m_times.size()));
        if (o.frameSvgPattern == QLatin1String("-"))
            return ToolError::usage(QStringLiteral("--frame-svg -: standard output takes one frame, not %1")
                                        .arg(m_times.size()));
        if (!o.frameSvgPattern.isEmpty() && !FramePattern::isSequence(o.frameSvgPattern))
            return ToolError::usage(QStringLiteral("--frame-svg %1: %2 frames need {n} or {t} in the name")
                                        .arg(o.frameSvgPattern)
                                        .arg(m_times.size()));
    }
    if (!o.frameSvgPattern.isEmpty() && o.frameSvgPattern != QLatin1String("-")) {
        if (const QString repeated = FramePattern::repeatedName(o.frameSvgPattern, m_times); !repeated.isEmpty())
            return ToolError::usage(QStringLiteral("--frame-svg %1: two frames would both be written to %2 (a time "
                                                   "is given twice; use {n})")
                                        .arg(o.frameSvgPattern, repeated));
    }
    if (const ToolError error = o.size.resolve(m_item->boundingRect().size(), m_size); error.failed())
        return error;
    const FrameExport frames = frameExport();
    if (const ToolError error = frames.check(); error.failed())
        return error;
    if ((!o.framePattern.isEmpty() || !o.sheetFile.isEmpty()) && o.size.isNatural())
        return FramePainter::checkNaturalSize(*m_item, m_name);
    return {};
}

ToolError RenderJob::writeExport() const
{
    if (m_options.exportFile.isEmpty())
        return {};
    if (m_item->outlineWidth() > TinySvgItem::OUTLINE_WIDTH_MAX)
        printNote(QStringLiteral("the exported shape keeps its own outline widths: an outline width above %1 "
                                 "(here %2) is not stored")
                      .arg(TinySvgItem::OUTLINE_WIDTH_MAX)
                      .arg(m_item->outlineWidth()));
    return writeText(m_options.exportFile, m_item->toSvgText());
}

FrameExport RenderJob::frameExport() const
{
    const RenderOptions &o = m_options;
    FrameExport frames;
    frames.times = m_times;
    frames.clock = o.documentTimes.empty() ? FramePainter::Clock::Item : FramePainter::Clock::Document;
    frames.size = m_size;
    frames.background = o.background;
    frames.framePattern = o.framePattern;
    frames.sheetFile = o.sheetFile;
    frames.sheetTitle = !o.sheetTitle.isEmpty()           ? o.sheetTitle
        : o.input == QLatin1String("-") ? QStringLiteral("standard input")
                                        : QFileInfo(o.input).fileName();
    frames.sheetColumns = o.sheetColumns;
    return frames;
}

ToolError RenderJob::writeImages()
{
    const RenderOptions &o = m_options;
    if (o.framePattern.isEmpty() && o.sheetFile.isEmpty())
        return {};
    ProgressBar progress(QStringLiteral("rendering"), static_cast<int>(m_times.size()));
    FrameExport frames = frameExport();
    frames.progress = [&progress](int) { progress.advance(); };
    return frames.run(*m_item);
}

ToolError RenderJob::writeFrameSvgs()
{
    const QString &pattern = m_options.frameSvgPattern;
    if (pattern.isEmpty())
        return {};
    for (int i = 0; i < static_cast<int>(m_times.size()); ++i) {
        const QString path = pattern == QLatin1String("-") ? pattern : FramePattern::fileName(pattern, i, m_times.at(i));
        const QString text = m_options.documentTimes.empty()
            ? m_item->frameSvg(m_times.at(i))
            : m_item->frameSvg(m_times.at(i), TinySvgItem::Clock::Document);
        if (const ToolError error = writeText(path, text); error.failed())
            return error;
    }
    return {};
}
