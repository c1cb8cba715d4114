#include "common/toolerror.h"

#include <cstdio>

int reportError(const QString &tool, const ToolError &error)
{
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(tool), qUtf8Printable(error.message));
    return toInt(error.code);
}
