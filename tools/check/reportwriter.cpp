#include "reportwriter.h"

#include "common/optionvalues.h"

#include <QJsonArray>

namespace ReportWriter {

namespace {

// "line 12", or "line 1:57" (with the column) in a text of one line.
QString lineText(int line, int column, bool singleLine)
{
    if (line <= 0)
        return QStringLiteral("-");
    return singleLine && column > 0 ? QStringLiteral("line %1:%2").arg(line).arg(column)
                                    : QStringLiteral("line %1").arg(line);
}

QString number(double value)
{
    return QString::number(value, 'g', 10);
}

QString repeatText(int repeatCount)
{
    return repeatCount < 0 ? QStringLiteral("indefinite") : QString::number(repeatCount);
}

QString animationLine(const ShapeReport::Animation &a)
{
    QString begin = QStringLiteral("%1 ms").arg(a.begin);
    // A begin that the library rewrote (a reference) is shown as written too.
    if (a.beginRewritten)
        begin = QStringLiteral("\"%1\" = %2 ms").arg(a.beginText.trimmed()).arg(a.begin);
    QStringList parts{QStringLiteral("%1 on %2").arg(a.attributeName, a.element), a.kind,
                      QStringLiteral("%1 to %2 ms").arg(begin).arg(a.end)};
    if (a.freeze)
        parts << QStringLiteral("freeze");
    if (a.repeatCount != 1)
        parts << QStringLiteral("repeat %1").arg(repeatText(a.repeatCount));
    if (a.discrete)
        parts << QStringLiteral("discrete");
    if (a.kind != QLatin1String("adjustable point"))
        parts << QStringLiteral("%1 keys").arg(a.keyCount);
    if (!a.id.isEmpty())
        parts << QStringLiteral("id %1").arg(a.id);
    return parts.join(QLatin1String(", "));
}

QString indent(const QString &label, const QString &value)
{
    return QStringLiteral("  %1 %2\n").arg(label, -20).arg(value);
}

// A time or count that may be indefinite: null then.
QJsonValue optionalJson(const std::optional<double> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonObject rectJson(const QRectF &rect)
{
    return {{QStringLiteral("x"), rect.x()},
            {QStringLiteral("y"), rect.y()},
            {QStringLiteral("width"), rect.width()},
            {QStringLiteral("height"), rect.height()}};
}

// What each override reaches in the browser model: painted elements, by route.
QString overrideRoutesText(const ShapeReport &report)
{
    QString out = QStringLiteral("\noverride reach (painted elements, by route)\n");
    for (const ShapeReport::Override &o : report.overrides) {
        QStringList routes;
        for (const auto &[route, count] : o.routes)
            routes << QStringLiteral("%1 %2").arg(count).arg(route);
        const QString elements = o.painted == 1 ? QStringLiteral("1 element") : QStringLiteral("%1 elements").arg(o.painted);
        out += indent(o.name, o.painted == 0 ? QStringLiteral("none") : elements + QStringLiteral(": ") + routes.join(QLatin1String(", ")));
    }
    return out;
}

// What the browser model draws beyond Qt's renderer, and what of it it does not draw.
QString effectsText(const ShapeReport &report)
{
    int undrawn = 0;
    for (const ShapeReport::Effect &e : report.effects)
        undrawn += e.reason.isEmpty() ? 0 : 1;
    QString out = QStringLiteral("\nmasks, group opacity, filters, patterns, markers, fonts (%1, %2 not drawn)\n")
                      .arg(report.effects.size())
                      .arg(undrawn);
    for (const ShapeReport::Effect &e : report.effects)
        out += QStringLiteral("  %1 %2 on %3: %4%5\n")
                   .arg(lineText(e.line, e.column, report.singleLine), -9)
                   .arg(e.construct, e.element, e.detail,
                        e.reason.isEmpty() ? QString() : QStringLiteral(", not drawn: ") + e.reason);
    return out;
}

QJsonArray effectsJson(const ShapeReport &report)
{
    QJsonArray effects;
    for (const ShapeReport::Effect &e : report.effects)
        effects.append(QJsonObject{{QStringLiteral("line"), e.line},
                                   {QStringLiteral("column"), e.column},
                                   {QStringLiteral("construct"), e.construct},
                                   {QStringLiteral("element"), e.element},
                                   {QStringLiteral("detail"), e.detail},
                                   {QStringLiteral("drawn"), e.reason.isEmpty()},
                                   {QStringLiteral("reason"), e.reason}});
    return effects;
}

QJsonObject overrideRoutesJson(const ShapeReport &report)
{
    QJsonObject reach;
    for (const ShapeReport::Override &o : report.overrides) {
        QJsonObject routes;
        for (const auto &[route, count] : o.routes)
            routes.insert(route, count);
        reach.insert(o.name, QJsonObject{{QStringLiteral("painted"), o.painted}, {QStringLiteral("routes"), routes}});
    }
    return reach;
}

} // namespace

QString text(const ShapeReport &report)
{
    QString out = report.name + QLatin1Char('\n');
    out += indent(QStringLiteral("timing"), QStringLiteral("%1 model").arg(OptionValues::timingModelName(report.timing)));
    out += indent(QStringLiteral("document rectangle"),
                  report.rect.isEmpty() ? QStringLiteral("empty: nothing is drawn")
                                        : QStringLiteral("0, 0, %1 x %2").arg(number(report.rect.width()),
                                                                               number(report.rect.height())));
    out += indent(QStringLiteral("duration"), QStringLiteral("%1 ms (Qt's renderer alone: %2 ms)")
                                                  .arg(report.duration)
                                                  .arg(report.rendererDuration));
    out += indent(QStringLiteral("full view at"), QStringLiteral("%1 ms").arg(report.fullViewTime));
    out += indent(QStringLiteral("conclusion"),
                  report.timing == TimingModel::Browser ? QStringLiteral("none (no meaning in the browser model)")
                  : report.conclusion.isEmpty() && report.conclusionDuration == 0
                      ? QStringLiteral("none")
                      : QStringLiteral("%1 ms long: %2").arg(report.conclusionDuration).arg(report.conclusion));

    out += QStringLiteral("\nanimations played by the library (%1)\n").arg(report.animations.size());
    for (const ShapeReport::Animation &a : report.animations)
        out += QStringLiteral("  %1 %2\n").arg(lineText(a.line, a.column, report.singleLine), -9).arg(animationLine(a));

    out += report.timing == TimingModel::Browser
        ? QStringLiteral("\nanimateColor and animateTransform, played by the library (%1)\n")
              .arg(report.rendererAnimations.size())
        : QStringLiteral("\nanimations played by Qt's renderer (%1)\n").arg(report.rendererAnimations.size());
    for (const ShapeReport::RendererAnimation &a : report.rendererAnimations) {
        QStringList parts{QStringLiteral("<%1> %2 on %3").arg(a.tag, a.what, a.element)};
        // The begin the renderer receives; a resolved reference is shown as written too.
        if (!a.begin.isEmpty() && a.begin != a.beginText.trimmed())
            parts << QStringLiteral("begin \"%1\" = %2").arg(a.beginText.trimmed(), a.begin);
        else if (!a.begin.isEmpty())
            parts << QStringLiteral("begin %1").arg(a.begin);
        if (!a.dur.isEmpty())
            parts << QStringLiteral("dur %1").arg(a.dur);
        if (!a.repeatCount.isEmpty())
            parts << QStringLiteral("repeat %1").arg(a.repeatCount);
        out += QStringLiteral("  %1 %2\n")
                   .arg(lineText(a.line, a.column, report.singleLine), -9)
                   .arg(parts.join(QLatin1String(", ")));
    }

    const ShapeReport::Lowering &l = report.lowering;
    QStringList lowered;
    if (l.symbols || l.symbolUses)
        lowered << QStringLiteral("%1 symbols drawn through %2 uses (%3 viewports drawn uncut)")
                       .arg(l.symbols)
                       .arg(l.symbolUses)
                       .arg(l.clippedViewports);
    if (l.hrefs)
        lowered << QStringLiteral("%1 plain href read as xlink:href").arg(l.hrefs);
    if (l.hiddenDefinitions)
        lowered << QStringLiteral("%1 definitions outside defs hidden").arg(l.hiddenDefinitions);
    out += indent(QStringLiteral("lowered for Qt"), lowered.isEmpty() ? QStringLiteral("nothing")
                                                                       : lowered.join(QLatin1String("; ")));

    out += QStringLiteral("\nadjustable points (%1)\n").arg(report.points.size());
    for (const ShapeReport::Point &p : report.points) {
        out += QStringLiteral("  %1 %2 %3 at (%4, %5), drag within x %6..%7, y %8..%9%10\n")
                   .arg(lineText(p.line, p.column, report.singleLine), -9)
                   .arg(p.index)
                   .arg(p.id.isEmpty() ? QStringLiteral("(no id)") : p.id)
                   .arg(number(p.position.x()), number(p.position.y()), number(p.bounds.left()),
                        number(p.bounds.right()), number(p.bounds.top()), number(p.bounds.bottom()))
                   .arg(p.complete ? QString() : QStringLiteral(", incomplete"));
    }

    out += QStringLiteral("\noverridable style attributes\n");
    for (auto it = report.styleAttributes.cbegin(); it != report.styleAttributes.cend(); ++it) {
        QStringList where;
        for (const ShapeReport::StyleOccurrence &o : it.value())
            where << QStringLiteral("%1 (%2, \"%3\")")
                         .arg(o.element, lineText(o.line, o.column, report.singleLine), o.value);
        out += indent(it.key(), where.isEmpty() ? QStringLiteral("none") : where.join(QLatin1String(", ")));
    }

    if (report.timing == TimingModel::Browser) {
        out += overrideRoutesText(report);
        out += effectsText(report);
    }

    out += QStringLiteral("\nwarnings (%1)\n").arg(report.warnings.size());
    for (const ShapeReport::Warning &w : report.warnings)
        out += QStringLiteral("  %1 %2 [%3]\n")
                   .arg(lineText(w.line, w.column, report.singleLine), -9)
                   .arg(w.message, w.code);
    return out;
}

QJsonObject json(const ShapeReport &report)
{
    QJsonArray animations;
    for (const ShapeReport::Animation &a : report.animations)
        animations.append(QJsonObject{{QStringLiteral("line"), a.line},
                                      {QStringLiteral("column"), a.column},
                                      {QStringLiteral("element"), a.element},
                                      {QStringLiteral("attributeName"), a.attributeName},
                                      {QStringLiteral("kind"), a.kind},
                                      {QStringLiteral("id"), a.id},
                                      {QStringLiteral("beginText"), a.beginText},
                                      {QStringLiteral("begin"), a.begin},
                                      {QStringLiteral("end"), a.end},
                                      {QStringLiteral("repeatCount"),
                                       a.repeatCount < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(a.repeatCount)},
                                      {QStringLiteral("freeze"), a.freeze},
                                      {QStringLiteral("discrete"), a.discrete},
                                      {QStringLiteral("keyCount"), a.keyCount}});
    QJsonArray rendererAnimations;
    for (const ShapeReport::RendererAnimation &a : report.rendererAnimations)
        rendererAnimations.append(QJsonObject{{QStringLiteral("line"), a.line},
                                              {QStringLiteral("column"), a.column},
                                              {QStringLiteral("beginText"), a.beginText},
                                              {QStringLiteral("tag"), a.tag},
                                              {QStringLiteral("element"), a.element},
                                              {QStringLiteral("what"), a.what},
                                              {QStringLiteral("begin"), optionalJson(a.beginTime)},
                                              {QStringLiteral("dur"), optionalJson(a.duration)},
                                              {QStringLiteral("repeatCount"), optionalJson(a.repeats)}});
    QJsonArray points;
    for (const ShapeReport::Point &p : report.points)
        points.append(QJsonObject{{QStringLiteral("index"), p.index},
                                  {QStringLiteral("line"), p.line},
                                  {QStringLiteral("column"), p.column},
                                  {QStringLiteral("id"), p.id},
                                  {QStringLiteral("x"), p.position.x()},
                                  {QStringLiteral("y"), p.position.y()},
                                  {QStringLiteral("bounds"), rectJson(p.bounds)},
                                  {QStringLiteral("complete"), p.complete}});
    QJsonObject styles;
    for (auto it = report.styleAttributes.cbegin(); it != report.styleAttributes.cend(); ++it) {
        QJsonArray occurrences;
        for (const ShapeReport::StyleOccurrence &o : it.value())
            occurrences.append(QJsonObject{{QStringLiteral("line"), o.line},
                                           {QStringLiteral("column"), o.column},
                                           {QStringLiteral("element"), o.element},
                                           {QStringLiteral("value"), o.value}});
        styles.insert(it.key(), occurrences);
    }
    QJsonArray warnings;
    for (const ShapeReport::Warning &w : report.warnings)
        warnings.append(QJsonObject{{QStringLiteral("line"), w.line},
                                    {QStringLiteral("column"), w.column},
                                    {QStringLiteral("code"), w.code},
                                    {QStringLiteral("message"), w.message}});

    QJsonObject result{{QStringLiteral("file"), report.name},
            {QStringLiteral("timing"), OptionValues::timingModelName(report.timing)},
            {QStringLiteral("hasViewBox"), report.hasViewBox},
            {QStringLiteral("documentRectangle"), rectJson(report.rect)},
            {QStringLiteral("duration"), report.duration},
            {QStringLiteral("rendererDuration"), report.rendererDuration},
            {QStringLiteral("fullViewTime"), report.fullViewTime},
            {QStringLiteral("conclusionDuration"), report.conclusionDuration},
            {QStringLiteral("conclusion"), report.conclusion},
            {QStringLiteral("animations"), animations},
            {QStringLiteral("rendererAnimations"), rendererAnimations},
            {QStringLiteral("adjustablePoints"), points},
            {QStringLiteral("styleAttributes"), styles},
            {QStringLiteral("lowering"),
             QJsonObject{{QStringLiteral("symbols"), report.lowering.symbols},
                         {QStringLiteral("symbolUses"), report.lowering.symbolUses},
                         {QStringLiteral("clippedViewports"), report.lowering.clippedViewports},
                         {QStringLiteral("hrefs"), report.lowering.hrefs},
                         {QStringLiteral("hiddenDefinitions"), report.lowering.hiddenDefinitions}}},
            {QStringLiteral("warnings"), warnings}};
    // The browser model's overrides reach the computed style: by which routes.
    // What it draws beyond Qt's renderer, and what of that it cannot.
    if (report.timing == TimingModel::Browser) {
        result.insert(QStringLiteral("overrideReach"), overrideRoutesJson(report));
        result.insert(QStringLiteral("effects"), effectsJson(report));
    }
    return result;
}

QJsonObject errorJson(const QString &name, const ToolError &error)
{
    QString code;
    switch (error.code) {
    case ExitCode::Unreadable:
        code = QStringLiteral("unreadable");
        break;
    case ExitCode::NotXml:
        code = QStringLiteral("not-xml");
        break;
    case ExitCode::Rejected:
        code = QStringLiteral("rejected");
        break;
    default:
        Q_ASSERT_X(false, "ReportWriter::errorJson", "not an input error");
        code = QStringLiteral("error");
        break;
    }
    return {{QStringLiteral("file"), name},
            {QStringLiteral("error"),
             QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), error.message}}}};
}

} // namespace ReportWriter
