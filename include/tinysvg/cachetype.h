#ifndef TINYSVG_CACHETYPE_H
#define TINYSVG_CACHETYPE_H

#include <QMetaType>

/*!
    How a CachedDrawer keeps the picture of its item between paints.

    The values pass unchanged through the items' \c cacheType property; the
    type is registered with Qt's meta-type system under the name "CacheType".
*/
enum CacheType {
    //! No cache: every paint calls the draw function straight onto the painter.
    NoCache = 0,
    //! An image at device resolution, redrawn when invalidated or when the
    //! item's size, scene transform or device scale changes. The default.
    DeviceCache = 1,
    //! A recorded picture in item coordinates, replayed at any transform and
    //! redrawn only when invalidated or when the item's size changes.
    PictureCache = 2,
};

Q_DECLARE_METATYPE(CacheType)

#endif // TINYSVG_CACHETYPE_H
