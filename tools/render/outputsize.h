#ifndef TINYSVG_RENDER_OUTPUTSIZE_H
#define TINYSVG_RENDER_OUTPUTSIZE_H

#include "common/toolerror.h"

#include <QSize>
#include <QSizeF>

#include <optional>

/*!
    The image size that tinysvg-render's sizing options ask for, kept as asked
    until the document's size is known. For a 200x100 document:

    \list
    \li nothing: the document's own size, 200x100;
    \li --size 80x80 (or -w 80 -h 80): exactly 80x80, the shape fitted and
        centred, 80x40 of it drawn;
    \li --size 80: the shape fitted into an 80x80 box, the image as large as
        the fitted shape, 80x40;
    \li -w 80: 80 wide, the height following the aspect, 80x40 (-h 80: 160x80);
    \li --zoom 1.5: 300x150.
    \endlist
*/
struct OutputSize
{
    std::optional<QSize> exact; // --size WxH, or -w and -h together
    std::optional<int> box;     // --size N
    std::optional<int> width;   // -w alone
    std::optional<int> height;  // -h alone
    std::optional<double> zoom; // --zoom

    //! Whether no option asked for a size: frames take the document's own size.
    bool isNatural() const { return !exact && !box && !width && !height && !zoom; }

    /*!
        The image size for a document of \a document units; an empty size when
        isNatural(). A size beyond the largest image the tools paint is refused
        with ExitCode::Usage, naming the option that asked for it.
    */
    ToolError resolve(const QSizeF &document, QSize &size) const;
};

#endif // TINYSVG_RENDER_OUTPUTSIZE_H
