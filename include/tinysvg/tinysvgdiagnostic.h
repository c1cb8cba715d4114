#ifndef TINYSVG_TINYSVGDIAGNOSTIC_H
#define TINYSVG_TINYSVGDIAGNOSTIC_H

#include <tinysvg/tinysvg_export.h>

#include <QList>
#include <QMetaType>
#include <QString>

/*!
    One thing the library ignores in a shape, rewrites, or reads differently
    than a web browser would, as TinySvgItem::diagnostics() lists them:

    \code
        <animate attributeName="x" by="5" dur="1s"/>     (line 4)
            code    "smil-unread-attribute"
            line    4, column 5
            message "by is not read: give from and to, or values"
    \endcode

    A diagnostic is a value: it owns its strings and stays valid after the
    item that gave it is gone.
*/
struct TINYSVG_EXPORT TinySvgDiagnostic
{
    /*!
        A short name that stays the same between releases, for hosts and
        scripts to act on ("smil-unread-attribute", "begin-list",
        "unresolved-reference", "renderer-message", ...). The message may be
        reworded; the code is not.
    */
    QString code;
    //! The line (from 1) where the element concerned starts in the author's text; 0 when it concerns the whole document.
    int line = 0;
    //! The column (from 1) of the "<" that starts the element; 0 when line is 0.
    int column = 0;
    //! One sentence for the shape's author, in English.
    QString message;

    //! Same code, place and message.
    bool operator==(const TinySvgDiagnostic &other) const
    {
        return code == other.code && line == other.line && column == other.column && message == other.message;
    }
    //! Another code, place or message.
    bool operator!=(const TinySvgDiagnostic &other) const { return !(*this == other); }
};

/*!
    Whether the library could load a shape's text into something it draws,
    and if not, why (TinySvgItem::loadVerdict()). The item never fails: a
    text that is not loaded gives an empty item that draws nothing.
*/
class TINYSVG_EXPORT TinySvgLoadVerdict
{
public:
    //! The outcome of loading, the first that applies from NotXml down;
    //! Unreadable and NotText, of an item made from a TinySvgSource, come before NotXml.
    enum Kind {
        Loaded,             //!< the shape is drawn
        NotXml,             //!< the text is not well-formed XML (detail() says where)
        NoViewBox,          //!< the svg element has no viewBox the library reads (missing, without area,
                            //!< or with a width or height that is not finite or above 2147483647):
                            //!< the document rectangle is empty and nothing is drawn. In
                            //!< TimingModel::Browser a root with width and height (a number, px or an
                            //!< absolute unit) and no viewBox is drawn in 0 0 width height instead
        RejectedByRenderer, //!< Qt's SVG renderer rejects the text: nothing is drawn
        Unreadable,         //!< the file or device could not be read (detail() gives the device's error)
        NotText,            //!< the bytes are not text in their encoding (detail() says how, as
                            //!< TinySvgSource::errorString() does)
    };

    //! A verdict of a loaded text.
    TinySvgLoadVerdict() = default;
    //! A verdict of \a kind; \a detail says where a text that is not XML breaks.
    explicit TinySvgLoadVerdict(Kind kind, const QString &detail = QString())
        : m_kind(kind)
        , m_detail(detail)
    {
    }

    //! What the load came to.
    Kind kind() const { return m_kind; }
    //! The shape is drawn: kind() is Loaded.
    bool isLoaded() const { return m_kind == Loaded; }
    //! For NotXml, where the text breaks ("line 3, column 7: ..."); for
    //! Unreadable and NotText, the source's error; empty otherwise.
    QString detail() const { return m_detail; }
    /*!
        The sentence the tools print for this verdict about the shape called
        \a name (a file name, or "standard input"); empty when loaded.
    */
    QString message(const QString &name) const;

    /*!
        Where \a text stops being well-formed XML ("line 3, column 7: ..."),
        or "no element found" for a text without one; empty for well-formed
        XML. This is the check behind NotXml, for a host that vets a text
        before it makes an item of it.

        XML is read as the library and Qt's renderer read it: up to the end
        of the root element (what follows is disregarded), and without
        namespace checks, so that a prefix no xmlns attribute declares (the
        common xlink:href without xmlns:xlink) is part of the name and the
        shape is still drawn. Web browsers refuse such a document; the
        diagnostics say so ("undeclared-prefix").
    */
    static QString xmlError(const QString &text);

    //! Same kind and detail.
    bool operator==(const TinySvgLoadVerdict &other) const
    {
        return m_kind == other.m_kind && m_detail == other.m_detail;
    }
    //! Another kind or detail.
    bool operator!=(const TinySvgLoadVerdict &other) const { return !(*this == other); }

private:
    Kind m_kind = Loaded;
    QString m_detail;
};

Q_DECLARE_METATYPE(TinySvgDiagnostic)
Q_DECLARE_METATYPE(TinySvgLoadVerdict)

#endif // TINYSVG_TINYSVGDIAGNOSTIC_H
