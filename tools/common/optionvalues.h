#ifndef TINYSVG_TOOLS_OPTIONVALUES_H
#define TINYSVG_TOOLS_OPTIONVALUES_H

#include "common/playbackplan.h"

#include <tinysvg/timingmodel.h>

#include <QColor>
#include <QPointF>
#include <QSize>
#include <QString>

/*!
    Strict readers for the values of command-line options. Unlike the library,
    which reads anything (a bad number is 0), a tool refuses a value that does
    not parse or fit, so that a typing error is not mistaken for an effect.

    Each reader returns false and sets \a error to a short phrase ("not a
    colour") when the text is refused.
*/
namespace OptionValues {

//! A colour name or #rgb / #rrggbb text that QColor accepts.
bool readColor(const QString &text, QColor &color, QString &error);
//! An opacity as the library counts it, 0 to 255, or a percentage such as "50%".
bool readOpacity(const QString &text, int &opacity, QString &error);
//! A whole number from \a minimum to \a maximum.
bool readInt(const QString &text, int minimum, int maximum, int &value, QString &error);
//! A finite number from \a minimum to \a maximum.
bool readNumberIn(const QString &text, double minimum, double maximum, double &value, QString &error);
//! A finite number above 0.
bool readPositive(const QString &text, double &value, QString &error);
//! A time of the item's clock: whole or fractional, "ms" (default) or "s", not negative.
bool readTime(const QString &text, int &ms, QString &error);
//! A comma-separated list of times (readTime).
bool readTimeList(const QString &text, TimeList &times, QString &error);
//! "WxH" with both sides from 1 to 16384.
bool readSize(const QString &text, QSize &size, QString &error);
//! "INDEX=X,Y" with a point index from 0, or "ID=X,Y" with a point's id, and
//! document coordinates. A whole number before "=" is an index (\a id empty);
//! anything else is an id (\a index 0).
bool readPoint(const QString &text, int &index, QString &id, QPointF &position, QString &error);
//! "default" or "browser", the names of the timing models.
bool readTimingModel(const QString &text, TimingModel &model, QString &error);
//! The name readTimingModel reads for \a model.
QString timingModelName(TimingModel model);

//! A time of the item's clock for labels and messages: "0 s", "0.25 s", "12 s".
QString formatTime(int ms);

} // namespace OptionValues

#endif // TINYSVG_TOOLS_OPTIONVALUES_H
