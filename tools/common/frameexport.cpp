#include "common/frameexport.h"

#include "common/contactsheet.h"
#include "common/framepainter.h"
#include "common/framepattern.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

ToolError FrameExport::check() const
{
    if (times.size() > 1 && !framePattern.isEmpty() && !FramePattern::isSequence(framePattern))
        return ToolError::usage(
            QStringLiteral("%1: %2 frames need {n} or {t} in the name").arg(framePattern).arg(times.size()));
    return {};
}

ToolError FrameExport::run(TinySvgItem &item) const
{
    if (const ToolError error = check(); error.failed())
        return error;
    const QSize frameSize = size.isEmpty() ? FramePainter::naturalSize(item) : size;
    ContactSheet sheet(sheetTitle, sheetColumns);
    for (int i = 0; i < static_cast<int>(times.size()); ++i) {
        const QImage frame = FramePainter::paint(item, times.at(i), frameSize, background);
        if (!framePattern.isEmpty()) {
            if (const ToolError error = writeImage(FramePattern::fileName(framePattern, i, times.at(i)), frame);
                error.failed())
                return error;
        }
        if (!sheetFile.isEmpty())
            sheet.addFrame(frame, times.at(i));
        if (progress)
            progress(i + 1);
    }
    if (!sheetFile.isEmpty())
        return writeImage(sheetFile, sheet.compose());
    return {};
}

ToolError FrameExport::writeImage(const QString &path, const QImage &image)
{
    if (!QFileInfo(path).absoluteDir().mkpath(QStringLiteral(".")) || !image.save(path, "PNG"))
        return {ExitCode::CannotWrite, QStringLiteral("cannot write %1: the PNG could not be saved").arg(path)};
    return {};
}
