#ifndef TINYSVG_TOOLS_FRAMEEXPORT_H
#define TINYSVG_TOOLS_FRAMEEXPORT_H

#include "common/framepainter.h"
#include "common/playbackplan.h"

#include "common/toolerror.h"

#include <QColor>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QImage;
class TinySvgItem;

/*!
    Writes frames of an item as image files and/or one contact sheet, the one
    way both tinysvg-render and tinysvg-studio export frames. The image
    format follows each file's extension (PNG without one, and for "-",
    standard output).
*/
struct FrameExport
{
    TimeList times;    // times of the clock below
    FramePainter::Clock clock = FramePainter::Clock::Item;
    QSize size;            // frame size; empty for the document's own size
    //! Unset: transparent where the frames' format keeps transparency
    //! (OutputFile::keepsTransparency), white where it would turn black.
    std::optional<QColor> background;
    QString framePattern;  // image per frame (FramePattern placeholders); empty for none
    QString sheetFile;     // contact sheet; empty for none
    QString sheetTitle;
    int sheetColumns = 0;

    //! Called after each frame is painted, with the number of frames done.
    std::function<void(int)> progress;

    /*!
        Checks what can be checked before painting: several frames need a
        pattern that gives each a name of its own, standard output takes one
        frame, the extensions name image formats (ExitCode::Usage).
    */
    ToolError check() const;
    /*!
        Paints and writes. A frame or sheet too large to paint is refused
        before anything is painted (ExitCode::Usage for a --size, else
        ExitCode::Rejected); the first file that cannot be written ends it
        (ExitCode::CannotWrite).
    */
    ToolError run(TinySvgItem &item) const;

    //! Saves \a image at \a path in the format its extension names (see OutputFile).
    static ToolError writeImage(const QString &path, const QImage &image);
};

#endif // TINYSVG_TOOLS_FRAMEEXPORT_H
