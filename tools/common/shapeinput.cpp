#include "common/shapeinput.h"

#include <tinysvg/tinysvgdiagnostic.h>
#include <tinysvg/tinysvgitem.h>
#include <tinysvg/tinysvgsource.h>

#include <QFile>

#include <cstdio>

ShapeInput ShapeInput::read(const QString &path)
{
    const bool standardInput = path == QLatin1String("-");
    QFile file;
    if (standardInput && !file.open(stdin, QIODevice::ReadOnly)) {
        ShapeInput input;
        input.m_name = path;
        input.m_error = {ExitCode::Unreadable, QStringLiteral("cannot read %1: %2").arg(path, file.errorString())};
        return input;
    }
    const TinySvgSource source = standardInput ? TinySvgSource::fromDevice(&file) : TinySvgSource::fromFile(path);
    return checked(standardInput ? QStringLiteral("standard input") : path, path, source);
}

ShapeInput ShapeInput::fromText(const QString &name, const QByteArray &bytes)
{
    return checked(name, name, TinySvgSource::fromData(bytes));
}

ShapeInput ShapeInput::checked(const QString &name, const QString &path, const TinySvgSource &source)
{
    ShapeInput input;
    input.m_name = name;
    input.m_text = source.text();
    switch (source.status()) {
    case TinySvgSource::Decoded:
        break;
    case TinySvgSource::Unreadable:
        input.m_name = path;
        input.m_error = {ExitCode::Unreadable, source.message(path)};
        return input;
    case TinySvgSource::NotText:
        input.m_error = {ExitCode::NotXml, source.message(name)};
        return input;
    }
    // The library's own verdict, so that a tool refuses exactly what an item
    // would not draw, for the reason the item gives. A shape without a usable
    // viewBox is left to the tool: the checker reports on it all the same.
    const TinySvgLoadVerdict verdict = TinySvgItem(input.m_text).loadVerdict();
    switch (verdict.kind()) {
    case TinySvgLoadVerdict::NotXml:
        input.m_error = {ExitCode::NotXml, verdict.message(name)};
        break;
    case TinySvgLoadVerdict::RejectedByRenderer:
        input.m_error = {ExitCode::Rejected, verdict.message(name)};
        break;
    case TinySvgLoadVerdict::Loaded:
    case TinySvgLoadVerdict::NoViewBox:
    case TinySvgLoadVerdict::Unreadable: // not of a text: the source was decoded
    case TinySvgLoadVerdict::NotText:
        break;
    }
    return input;
}
