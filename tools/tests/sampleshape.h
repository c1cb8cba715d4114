#ifndef TINYSVG_TOOLS_TESTS_SAMPLESHAPE_H
#define TINYSVG_TOOLS_TESTS_SAMPLESHAPE_H

#include <QString>

//! Path of the bundled sample shape \a name (without ".svg") in examples/shapes/.
inline QString shape(const char *name)
{
    return QStringLiteral(TINYSVG_SHAPES_DIR "/%1.svg").arg(QLatin1String(name));
}

#endif // TINYSVG_TOOLS_TESTS_SAMPLESHAPE_H
