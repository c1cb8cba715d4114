#include <tinysvg/tinysvgsource.h>

#include "platform/qtcompat.h"

#include <QFile>
#include <QFileDevice>
#include <QIODevice>
#include <QRegularExpression>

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

} // namespace

TinySvgSource TinySvgSource::fromData(const QByteArray &bytes)
{
    TinySvgSource source;
    QByteArray marked = QtCompat::encodingByByteOrderMark(bytes);
    if (marked.isEmpty())
        marked = encodingByFirstBytes(bytes);
    const QByteArray declared = marked.isEmpty() ? declaredEncoding(bytes) : QByteArray();
    const bool undeclared = marked.isEmpty() && declared.isEmpty();
    const QByteArray chosen = !marked.isEmpty() ? marked : undeclared ? QByteArrayLiteral("UTF-8") : declared;
    QtCompat::DecodedText decoded = QtCompat::decodeText(bytes, chosen);
    if (!decoded.known) {
        source.m_status = NotText;
        source.m_error = QStringLiteral("declares the encoding %1, which is not known here").arg(QString::fromLatin1(declared));
        return source;
    }
    // Qt 6's decoders drop a code unit cut off at the end without an error.
    const QByteArray upper = decoded.name.toUpper();
    const int unit = upper.startsWith("UTF-32") ? 4 : upper.startsWith("UTF-16") ? 2 : 1;
    if (bytes.size() % unit != 0)
        decoded.valid = false;
    if (!decoded.valid) {
        source.m_status = NotText;
        source.m_error = undeclared ? QStringLiteral("is not valid UTF-8 (declare its encoding)")
                                    : QStringLiteral("is not valid %1").arg(QString::fromLatin1(decoded.name));
        return source;
    }
    QString text = std::move(decoded.text);
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    // The text is Unicode from here on and reaches the library, which writes
    // it as UTF-8: a declaration must not name the encoding it came in.
    static const QRegularExpression encoding(QStringLiteral("^(<\\?xml\\s[^>]*?encoding\\s*=\\s*)([\"'])[^\"']*\\2"));
    text.replace(encoding, QStringLiteral("\\1\\2UTF-8\\2"));
    source.m_text = std::move(text);
    source.m_encoding = decoded.name;
    return source;
}

TinySvgSource TinySvgSource::fromDevice(QIODevice *device)
{
    TinySvgSource unreadable;
    unreadable.m_status = Unreadable;
    if (!device) {
        unreadable.m_error = QStringLiteral("no device");
        return unreadable;
    }
    const bool opened = !device->isOpen();
    if (opened && !device->open(QIODevice::ReadOnly)) {
        unreadable.m_error = device->errorString();
        return unreadable;
    }
    if (!device->isReadable()) {
        unreadable.m_error = QStringLiteral("the device is not open for reading");
        return unreadable;
    }
    const QByteArray bytes = device->readAll();
    // Only files report a failed read apart from an empty one.
    auto *file = qobject_cast<QFileDevice *>(device);
    const bool failed = file && file->error() != QFileDevice::NoError;
    if (failed)
        unreadable.m_error = device->errorString();
    if (opened)
        device->close();
    return failed ? unreadable : fromData(bytes);
}

TinySvgSource TinySvgSource::fromFile(const QString &fileName)
{
    QFile file(fileName);
    return fromDevice(&file);
}

QString TinySvgSource::message(const QString &name) const
{
    switch (m_status) {
    case Decoded:
        break;
    case Unreadable:
        return QStringLiteral("cannot read %1: %2").arg(name, m_error);
    case NotText:
        return QStringLiteral("%1 %2").arg(name, m_error);
    }
    return QString();
}
