#include "common/shapeinput.h"

#include <QFile>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <cstdio>

namespace {

// The first XML error of the text as "line L, column C: message", or empty.
QString xmlError(const QString &text)
{
    QXmlStreamReader reader(text);
    bool sawElement = false;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            sawElement = true;
    }
    if (reader.hasError())
        return QStringLiteral("line %1, column %2: %3")
            .arg(reader.lineNumber())
            .arg(reader.columnNumber())
            .arg(reader.errorString());
    if (!sawElement)
        return QStringLiteral("no element found");
    return QString();
}

bool rendererAccepts(const QByteArray &bytes)
{
    QSvgRenderer renderer;
    // Without this an animated document starts the renderer's repaint timer.
    renderer.setFramesPerSecond(0);
    return renderer.load(bytes) && renderer.isValid();
}

} // namespace

ShapeInput ShapeInput::read(const QString &path)
{
    const bool standardInput = path == QLatin1String("-");
    QFile file;
    const bool opened = standardInput ? file.open(stdin, QIODevice::ReadOnly)
                                      : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened) {
        ShapeInput input;
        input.m_name = path;
        input.m_error = {ExitCode::Unreadable, QStringLiteral("cannot read %1: %2").arg(path, file.errorString())};
        return input;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        ShapeInput input;
        input.m_name = path;
        input.m_error = {ExitCode::Unreadable, QStringLiteral("cannot read %1: %2").arg(path, file.errorString())};
        return input;
    }
    return fromText(standardInput ? QStringLiteral("standard input") : path, bytes);
}

ShapeInput ShapeInput::fromText(const QString &name, const QByteArray &bytes)
{
    ShapeInput input;
    input.m_name = name;
    input.m_text = QString::fromUtf8(bytes);
    if (const QString error = xmlError(input.m_text); !error.isEmpty()) {
        input.m_error = {ExitCode::NotXml, QStringLiteral("%1 is not XML: %2").arg(name, error)};
        return input;
    }
    if (!rendererAccepts(bytes)) {
        input.m_error = {ExitCode::Rejected,
                         QStringLiteral("Qt's SVG renderer rejects %1, so nothing would be drawn").arg(name)};
    }
    return input;
}
