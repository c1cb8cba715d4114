#ifndef TINYSVG_TINYSVGSOURCE_H
#define TINYSVG_TINYSVGSOURCE_H

#include <tinysvg/tinysvg_export.h>

#include <QByteArray>
#include <QMetaType>
#include <QString>

class QIODevice;

/*!
    The SVG text of a file, a device or bytes, decoded as the bundled tools
    decode their input, or why it could not be: a value that a host hands to
    TinySvgItem (or reads the text of) instead of guessing the encoding itself.

    The encoding is found as an XML reader finds it:
    - a byte order mark (UTF-8, UTF-16 or UTF-32, either byte order);
    - else UTF-16 or UTF-32 as the first bytes show it ("<?" or "<" with
        zero bytes between);
    - else the encoding that the XML declaration names (ISO-8859-1 or
        windows-1252 for example: Qt 6 builds know UTF-8, UTF-16, UTF-32,
        ISO-8859-1 and windows-1252, Qt 5 builds every codec of QTextCodec);
    - else UTF-8.

    Bytes that are not valid in that encoding, a sequence cut off at the end
    included, make the source NotText instead of being replaced, so that a
    Latin-1 file without a declaration is refused rather than drawn with
    replacement characters. The decoded text has no byte order mark, and its
    XML declaration, where it names an encoding, names UTF-8: the text is
    Unicode from then on.

    \code
        const TinySvgSource source = TinySvgSource::fromFile(fileName);
        if (!source.isDecoded())
            qWarning().noquote() << source.message(fileName);   // "cannot read spin.svg: No such file or directory"
        auto *shape = new TinySvgItem(source, TimingModel::Browser);
    \endcode
*/
class TINYSVG_EXPORT TinySvgSource
{
public:
    //! What reading and decoding came to.
    enum Status {
        Decoded,    //!< text() holds the decoded text
        Unreadable, //!< the file or device could not be read (errorString() says why)
        NotText,    //!< the bytes are not text in their encoding, or name an encoding
                    //!< this build does not know (errorString() says which)
    };

    //! A decoded, empty text.
    TinySvgSource() = default;

    //! \a bytes decoded as described above.
    static TinySvgSource fromData(const QByteArray &bytes);
    /*!
        Everything that can be read from \a device (not owned) from its
        current position on, decoded. A device that is not open is opened
        for reading and closed again afterwards; one that is open must be
        readable. A null device, one that cannot be opened and a file whose
        reading fails give Unreadable.
    */
    static TinySvgSource fromDevice(QIODevice *device);
    //! The file at \a fileName, read whole and decoded; Unreadable when it cannot be read.
    static TinySvgSource fromFile(const QString &fileName);

    //! What reading and decoding came to.
    Status status() const { return m_status; }
    //! status() is Decoded.
    bool isDecoded() const { return m_status == Decoded; }
    //! The decoded text; empty unless isDecoded().
    QString text() const { return m_text; }
    //! The name of the encoding the text was decoded from ("UTF-8",
    //! "ISO-8859-1", "UTF-16LE"); empty for a source that was not decoded.
    QByteArray encoding() const { return m_encoding; }
    /*!
        Why the source is not decoded, empty when it is: for Unreadable the
        device's own error ("No such file or directory"); for NotText what
        is wrong with the bytes, worded to follow the source's name
        ("is not valid UTF-8 (declare its encoding)", "is not valid
        ISO-8859-1", "declares the encoding x-made-up, which is not known here").
    */
    QString errorString() const { return m_error; }
    /*!
        The sentence the tools print for this source called \a name (a file
        name, or "standard input"): "cannot read NAME: ..." or
        "NAME is not valid UTF-8 (declare its encoding)"; empty when decoded.
    */
    QString message(const QString &name) const;

    //! Same status, text, encoding and error.
    bool operator==(const TinySvgSource &other) const
    {
        return m_status == other.m_status && m_text == other.m_text && m_encoding == other.m_encoding
            && m_error == other.m_error;
    }
    //! Another status, text, encoding or error.
    bool operator!=(const TinySvgSource &other) const { return !(*this == other); }

private:
    Status m_status = Decoded;
    QString m_text;
    QByteArray m_encoding;
    QString m_error;
};

Q_DECLARE_METATYPE(TinySvgSource)

#endif // TINYSVG_TINYSVGSOURCE_H
