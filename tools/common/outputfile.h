#ifndef TINYSVG_TOOLS_OUTPUTFILE_H
#define TINYSVG_TOOLS_OUTPUTFILE_H

#include "common/toolerror.h"

#include <QByteArray>
#include <QString>

class QImage;

/*!
    Writes the tools' outputs, so that a failed write is never reported as
    success: "-" is standard output, every other path a file whose folder must
    exist (a typing error in a folder name is not turned into new folders).
    The bytes are flushed before the write counts as done, so that a full
    disk (or /dev/full) is seen; the failure carries the system's message
    and ExitCode::CannotWrite.
*/
namespace OutputFile {

//! Writes \a bytes to \a path ("-" for standard output).
ToolError write(const QString &path, const QByteArray &bytes);

//! Flushes standard output; a failure is reported like a failed write.
ToolError flushStandardOutput();

/*!
    The image format that \a path names by its extension (png, jpg, bmp,
    ...: Qt's image writers); PNG for a path without extension and for
    standard output. An extension that no writer knows is refused with
    ExitCode::Usage, naming \a option.
*/
ToolError imageFormat(const QString &option, const QString &path, QByteArray &format);

//! Whether Qt's writer for \a format (as imageFormat() names it) stores
//! transparency; the others (jpg, bmp, ppm, ...) store a transparent pixel as black.
bool keepsTransparency(const QByteArray &format);

//! Encodes \a image in the format \a path names and writes it (see write()).
ToolError writeImage(const QString &path, const QImage &image);

} // namespace OutputFile

#endif // TINYSVG_TOOLS_OUTPUTFILE_H
