#ifndef TINYSVG_TOOLS_SHAPEINPUT_H
#define TINYSVG_TOOLS_SHAPEINPUT_H

#include "common/toolerror.h"

#include <QString>

class TinySvgSource;

/*!
    The SVG text of one shape, read from a file or from standard input ("-"),
    with the checks that tell an author why a shape cannot be used, in the
    order in which they are made:

    \list
    \li the input cannot be read (ExitCode::Unreadable);
    \li it is not text in its encoding (ExitCode::NotXml). The encoding is
        found as an XML reader finds it: a byte order mark (UTF-8, UTF-16,
        UTF-32), else UTF-16 or UTF-32 as the first bytes show it ("<?" or
        "<" with zero bytes), else the XML declaration's encoding (ISO-8859-1 or
        windows-1252 for example; see TinySvgSource for what each Qt
        version knows), else UTF-8, as TinySvgSource decodes it. The declaration of the
        decoded text then says UTF-8, since the library writes the text as
        UTF-8;
    \li it is not well-formed XML, with the line and column of the first
        error (ExitCode::NotXml);
    \li Qt's SVG renderer rejects it, so the library would draw nothing
        (ExitCode::Rejected).
    \endlist

    The last two are the verdict of the library itself
    (TinySvgItem::loadVerdict()), with its message. A text without a usable
    viewBox passes: each tool says what that means for it.

    The library itself never fails on such text; these checks exist only so
    that the tools can say what is wrong instead of drawing nothing.
*/
class ShapeInput
{
public:
    //! Reads \a path ("-" for standard input) and runs the checks.
    static ShapeInput read(const QString &path);
    //! Decodes \a bytes and runs the checks; \a name is used in messages.
    static ShapeInput fromText(const QString &name, const QByteArray &bytes);

    //! The shape's name for messages: the path, or "standard input".
    QString name() const { return m_name; }
    QString text() const { return m_text; }
    //! The first check that failed; failed() is false when all passed.
    ToolError error() const { return m_error; }

private:
    //! The checks of \a source called \a name, or \a path where it is unreadable.
    static ShapeInput checked(const QString &name, const QString &path, const TinySvgSource &source);

    QString m_name;
    QString m_text;
    ToolError m_error;
};

#endif // TINYSVG_TOOLS_SHAPEINPUT_H
