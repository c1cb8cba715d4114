#include "common/outputfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace OutputFile {

namespace {

ToolError cannotWrite(const QString &path, const QString &why)
{
    const QString name = path == QLatin1String("-") ? QStringLiteral("standard output") : path;
    return {ExitCode::CannotWrite, QStringLiteral("cannot write %1: %2").arg(name, why)};
}

QString systemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

ToolError flushStandardOutput()
{
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return cannotWrite(QStringLiteral("-"), systemMessage(errno ? errno : EIO));
    return {};
}

ToolError write(const QString &path, const QByteArray &bytes)
{
    if (path == QLatin1String("-")) {
        errno = 0;
        const size_t size = static_cast<size_t>(bytes.size());
        if (std::fwrite(bytes.constData(), 1, size, stdout) != size)
            return cannotWrite(path, systemMessage(errno ? errno : EIO));
        return flushStandardOutput();
    }
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        return cannotWrite(path, QStringLiteral("the folder %1 does not exist").arg(info.absolutePath()));
    QFile file(path);
    // QFile buffers: a full device shows only when the buffer is flushed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
        || !file.flush())
        return cannotWrite(path, file.errorString());
    file.close();
    if (file.error() != QFileDevice::NoError)
        return cannotWrite(path, file.errorString());
    return {};
}

ToolError imageFormat(const QString &option, const QString &path, QByteArray &format)
{
    const QString suffix = path == QLatin1String("-") ? QString() : QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty()) {
        format = QByteArrayLiteral("png");
        return {};
    }
    const QByteArray name = suffix == QLatin1String("jpeg") ? QByteArrayLiteral("jpg") : suffix.toLatin1();
    if (!QImageWriter::supportedImageFormats().contains(name)) {
        QStringList known;
        for (const QByteArray &f : QImageWriter::supportedImageFormats())
            known << QString::fromLatin1(f);
        return ToolError::usage(QStringLiteral("%1 %2: no image writer for \".%3\" (known: %4)")
                                    .arg(option, path, suffix, known.join(QLatin1String(", "))));
    }
    format = name;
    return {};
}

bool keepsTransparency(const QByteArray &format)
{
    static const QByteArrayList withAlpha{QByteArrayLiteral("png"),  QByteArrayLiteral("tif"),
                                          QByteArrayLiteral("tiff"), QByteArrayLiteral("webp"),
                                          QByteArrayLiteral("ico"),  QByteArrayLiteral("cur"),
                                          QByteArrayLiteral("icns"), QByteArrayLiteral("xpm")};
    return withAlpha.contains(format);
}

ToolError writeImage(const QString &path, const QImage &image)
{
    QByteArray format;
    if (const ToolError error = imageFormat(QStringLiteral("output"), path, format); error.failed())
        return error;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        return cannotWrite(path, writer.errorString());
    return write(path, bytes);
}

} // namespace OutputFile
