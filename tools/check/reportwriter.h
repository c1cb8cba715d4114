#ifndef TINYSVG_CHECK_REPORTWRITER_H
#define TINYSVG_CHECK_REPORTWRITER_H

#include "diagnostics/shapereading.h"

#include <QJsonObject>

/*!
    The two forms of tinysvg-check's output: a text report for authors and a
    JSON object with the same content for scripts. Times are milliseconds.
*/
namespace ReportWriter {

QString text(const ShapeReport &report);
QJsonObject json(const ShapeReport &report);

} // namespace ReportWriter

#endif // TINYSVG_CHECK_REPORTWRITER_H
