#ifndef TINYSVG_CHECK_REPORTWRITER_H
#define TINYSVG_CHECK_REPORTWRITER_H

#include "common/toolerror.h"
#include "diagnostics/shapereading.h"

#include <QJsonObject>

/*!
    The two forms of tinysvg-check's output: a text report for authors and a
    JSON object with the same content for scripts. Times are milliseconds.

    In JSON every field keeps one type: times and durations are numbers of
    milliseconds, counts are numbers, and what is indefinite (a repeat, a
    duration, a begin that never comes) is null.
*/
namespace ReportWriter {

QString text(const ShapeReport &report);
QJsonObject json(const ShapeReport &report);
/*!
    The JSON object written instead of a report when the input named \a name
    cannot be used: {"file": name, "error": {"code": ..., "message": ...}},
    the code one of "unreadable", "not-xml" and "rejected".
*/
QJsonObject errorJson(const QString &name, const ToolError &error);

} // namespace ReportWriter

#endif // TINYSVG_CHECK_REPORTWRITER_H
