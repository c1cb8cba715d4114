#ifndef TINYSVG_TOOLS_FRAMEEXPORT_H
#define TINYSVG_TOOLS_FRAMEEXPORT_H

#include "common/playbackplan.h"

#include "common/toolerror.h"

#include <QColor>
#include <QSize>
#include <QString>

#include <functional>

class QImage;
class TinySvgItem;

/*!
    Writes frames of an item as PNG files and/or one contact sheet, the one
    way both tinysvg-render and tinysvg-studio export frames.
*/
struct FrameExport
{
    TimeList times;    // item times
    QSize size;            // frame size; empty for the document's own size
    QColor background = Qt::transparent;
    QString framePattern;  // PNG per frame (FramePattern placeholders); empty for none
    QString sheetFile;     // contact sheet; empty for none
    QString sheetTitle;
    int sheetColumns = 0;

    //! Called after each frame is painted, with the number of frames done.
    std::function<void(int)> progress;

    //! Checks that several frames have a pattern that tells them apart.
    ToolError check() const;
    //! Paints and writes; the first file that cannot be written ends it (ExitCode::CannotWrite).
    ToolError run(TinySvgItem &item) const;

    //! Creates the folder of \a path when needed and saves \a image there as PNG.
    static ToolError writeImage(const QString &path, const QImage &image);
};

#endif // TINYSVG_TOOLS_FRAMEEXPORT_H
