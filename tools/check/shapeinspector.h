#ifndef TINYSVG_CHECK_SHAPEINSPECTOR_H
#define TINYSVG_CHECK_SHAPEINSPECTOR_H

#include "diagnostics/shapereading.h"

/*!
    Builds the report of one shape: the library's reading of it
    (ShapeReading) and a TinySvgItem for what a host sees (the full-view
    time, the adjustable points and where they may be dragged, the
    diagnostics), plus the tools' own finding that a frame at the shape's own
    size is too large for them to draw. Both are read with the timing model
    asked for.

    The text must already have passed ShapeInput's checks.
*/
class ShapeInspector
{
public:
    //! The report of \a text, named \a name, read with the timing model \a model.
    static ShapeReport inspect(const QString &name, const QString &text, TimingModel model = TimingModel::Default);
};

#endif // TINYSVG_CHECK_SHAPEINSPECTOR_H
