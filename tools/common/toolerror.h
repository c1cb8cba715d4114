#ifndef TINYSVG_TOOLS_TOOLERROR_H
#define TINYSVG_TOOLS_TOOLERROR_H

#include "common/exitcode.h"

#include <QString>

/*!
    A failure that ends a tool: the exit status and a one-line message for
    standard error. Ok with an empty message means no failure.
*/
struct ToolError
{
    ExitCode code = ExitCode::Ok;
    QString message;

    bool failed() const { return code != ExitCode::Ok; }

    static ToolError usage(const QString &message) { return {ExitCode::Usage, message}; }
};

//! Prints "<tool>: <message>" on standard error and returns the exit status.
int reportError(const QString &tool, const ToolError &error);

#endif // TINYSVG_TOOLS_TOOLERROR_H
