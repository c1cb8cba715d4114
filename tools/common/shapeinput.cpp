#include "common/shapeinput.h"

#include "qtcompat.h"

#include <tinysvg/tinysvgdiagnostic.h>
#include <tinysvg/tinysvgitem.h>

#include <QFile>
#include <QRegularExpression>

#include <cstdio>

namespace {

// The encoding that the XML declaration names, or empty without one. The
// declaration is ASCII in every encoding that can name itself there without a
// byte order mark.
QByteArray declaredEncoding(const QByteArray &bytes)
{
    static const QRegularExpression declaration(
        QStringLiteral("^<\\?xml\\s[^>]*?encoding\\s*=\\s*[\"']([A-Za-z][A-Za-z0-9._\\-]*)[\"']"));
    const QString head = QString::fromLatin1(bytes.left(256));
    const QRegularExpressionMatch match = declaration.match(head);
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

// The encoding that the first bytes of a text without a byte order mark
// show (XML 1.0, Appendix F): "<?" of a declaration in UTF-16, "<" in UTF-32.
// Empty for the encodings in which "<?" is ASCII; their declaration names them.
QByteArray encodingByFirstBytes(const QByteArray &bytes)
{
    static const struct {
        char bytes[4];
        const char *encoding;
    } signatures[] = {
        {{0, 0, 0, '<'}, "UTF-32BE"},
        {{'<', 0, 0, 0}, "UTF-32LE"},
        {{0, '<', 0, '?'}, "UTF-16BE"},
        {{'<', 0, '?', 0}, "UTF-16LE"},
    };
    for (const auto &signature : signatures) {
        if (bytes.startsWith(QByteArray::fromRawData(signature.bytes, sizeof signature.bytes)))
            return QByteArray(signature.encoding);
    }
    return QByteArray();
}

/*
    The text of \a bytes, decoded the way an XML reader decodes a file: by its
    byte order mark, else by the UTF-16 or UTF-32 its first bytes show, else
    by the encoding its XML declaration names, else as UTF-8. Bytes that are
    not valid in that encoding are refused rather than replaced, so that a
    Latin-1 file without a declaration is not drawn with replacement
    characters.
*/
QString decode(const QString &name, const QByteArray &bytes, ToolError &error)
{
    QByteArray marked = QtCompat::encodingByByteOrderMark(bytes);
    if (marked.isEmpty())
        marked = encodingByFirstBytes(bytes);
    const QByteArray declared = marked.isEmpty() ? declaredEncoding(bytes) : QByteArray();
    const bool undeclared = marked.isEmpty() && declared.isEmpty();
    const QByteArray chosen = !marked.isEmpty() ? marked : undeclared ? QByteArrayLiteral("UTF-8") : declared;
    QtCompat::DecodedText decoded = QtCompat::decodeText(bytes, chosen);
    if (!decoded.known) {
        error = {ExitCode::NotXml, QStringLiteral("%1 declares the encoding %2, which is not known here")
                                       .arg(name, QString::fromLatin1(declared))};
        return QString();
    }
    if (!decoded.valid) {
        error = {ExitCode::NotXml, undeclared ? QStringLiteral("%1 is not valid UTF-8 (declare its encoding)").arg(name)
                                              : QStringLiteral("%1 is not valid %2").arg(name, QString::fromLatin1(decoded.name))};
        return QString();
    }
    QString text = std::move(decoded.text);
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    // The text is Unicode from here on and reaches the library, which writes
    // it as UTF-8: a declaration must not name the encoding it came in.
    static const QRegularExpression encoding(
        QStringLiteral("^(<\\?xml\\s[^>]*?encoding\\s*=\\s*)([\"'])[^\"']*\\2"));
    text.replace(encoding, QStringLiteral("\\1\\2UTF-8\\2"));
    return text;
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
    ToolError decodeError;
    input.m_text = decode(name, bytes, decodeError);
    if (decodeError.failed()) {
        input.m_error = decodeError;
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
        break;
    }
    return input;
}
