// Internal header: not installed, not part of the library's public interface.
#ifndef TINYSVG_SOURCENORMALISER_H
#define TINYSVG_SOURCENORMALISER_H

#include <QByteArray>
#include <QRectF>

class QDomDocument;

/*!
    Brings source text into the form that the engine and the renderer expect.
*/
class SourceNormaliser
{
public:
    //! Rewrites whole double-quoted rgba(r, g, b, a) attribute values as #rrggbb, in place.
    static void fixRgbaColors(QByteArray &bytes);
    //! (0, 0, width, height) from the viewBox of the first svg element; null when absent.
    static QRectF viewBoxRect(const QDomDocument &dom);
};

#endif // TINYSVG_SOURCENORMALISER_H
