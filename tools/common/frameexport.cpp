#include "common/frameexport.h"

#include "common/contactsheet.h"
#include "common/framepattern.h"
#include "common/outputfile.h"

#include <QImage>

ToolError FrameExport::check() const
{
    const int count = static_cast<int>(times.size());
    if (!framePattern.isEmpty()) {
        if (framePattern == QLatin1String("-") && count > 1)
            return ToolError::usage(QStringLiteral("-o -: standard output takes one frame, not %1").arg(count));
        if (framePattern != QLatin1String("-") && count > 1 && !FramePattern::isSequence(framePattern))
            return ToolError::usage(
                QStringLiteral("%1: %2 frames need {n} or {t} in the name").arg(framePattern).arg(count));
        if (const QString repeated = FramePattern::repeatedName(framePattern, times); !repeated.isEmpty())
            return ToolError::usage(QStringLiteral("%1: two frames would both be written to %2 (a time is given "
                                                   "twice; use {n})")
                                        .arg(framePattern, repeated));
        QByteArray format;
        if (const ToolError error = OutputFile::imageFormat(QStringLiteral("-o"), framePattern, format); error.failed())
            return error;
    }
    if (!sheetFile.isEmpty()) {
        QByteArray format;
        if (const ToolError error = OutputFile::imageFormat(QStringLiteral("--sheet"), sheetFile, format);
            error.failed())
            return error;
    }
    return {};
}

ToolError FrameExport::run(TinySvgItem &item) const
{
    if (const ToolError error = check(); error.failed())
        return error;
    const bool natural = size.isEmpty();
    const QSize frameSize = natural ? FramePainter::naturalSize(item) : size;
    if (natural) {
        if (const ToolError error = FramePainter::checkNaturalSize(item, QStringLiteral("the shape")); error.failed())
            return error;
    }
    if (!sheetFile.isEmpty()) {
        const QSize sheetSize =
            ContactSheet::composedSize(sheetTitle, sheetColumns, static_cast<int>(times.size()), frameSize);
        if (!FramePainter::fits(sheetSize))
            return {natural ? ExitCode::Rejected : ExitCode::Usage,
                    QStringLiteral("%1: the contact sheet is too large: %2×%3 px (at most %4 px a side); use a "
                                   "smaller --size, fewer frames or --columns")
                        .arg(sheetFile)
                        .arg(sheetSize.width())
                        .arg(sheetSize.height())
                        .arg(FramePainter::MaxSide)};
    }
    // The sheet lays each frame on a checkerboard of its own, so only the
    // frames' format decides the default.
    QColor frameBackground = Qt::transparent;
    if (background) {
        frameBackground = *background;
    } else if (!framePattern.isEmpty()) {
        QByteArray format;
        OutputFile::imageFormat(QStringLiteral("-o"), framePattern, format);
        if (!OutputFile::keepsTransparency(format))
            frameBackground = Qt::white;
    }
    ContactSheet sheet(sheetTitle, sheetColumns);
    for (int i = 0; i < static_cast<int>(times.size()); ++i) {
        const QImage frame = FramePainter::paint(item, times.at(i), frameSize, frameBackground, clock);
        if (frame.isNull())
            return {ExitCode::Rejected, QStringLiteral("cannot paint a frame of %1×%2 px: not enough memory")
                                            .arg(frameSize.width())
                                            .arg(frameSize.height())};
        if (!framePattern.isEmpty()) {
            const QString path = framePattern == QLatin1String("-")
                ? framePattern
                : FramePattern::fileName(framePattern, i, times.at(i));
            if (const ToolError error = writeImage(path, frame); error.failed())
                return error;
        }
        if (!sheetFile.isEmpty())
            sheet.addFrame(frame, times.at(i));
        if (progress)
            progress(i + 1);
    }
    if (sheetFile.isEmpty())
        return {};
    const QImage composed = sheet.compose();
    if (composed.isNull())
        return {ExitCode::Rejected, QStringLiteral("%1: cannot compose the contact sheet: not enough memory").arg(sheetFile)};
    return writeImage(sheetFile, composed);
}

ToolError FrameExport::writeImage(const QString &path, const QImage &image)
{
    return OutputFile::writeImage(path, image);
}
