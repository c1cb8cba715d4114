#ifndef TINYSVG_TOOLS_SHAPEINPUT_H
#define TINYSVG_TOOLS_SHAPEINPUT_H

#include "common/toolerror.h"

#include <QString>

/*!
    The SVG text of one shape, read from a file or from standard input ("-"),
    with the checks that tell an author why a shape cannot be used, in the
    order in which they are made:

    \list
    \li the input cannot be read (ExitCode::Unreadable);
    \li it is not well-formed XML, with the line and column of the first
        error (ExitCode::NotXml);
    \li Qt's SVG renderer rejects it, so the library would draw nothing
        (ExitCode::Rejected).
    \endlist

    The library itself never fails on such text; these checks exist only so
    that the tools can say what is wrong instead of drawing nothing.
*/
class ShapeInput
{
public:
    //! Reads \a path ("-" for standard input) and runs the checks.
    static ShapeInput read(const QString &path);
    //! Runs the checks on \a text; \a name is used in messages.
    static ShapeInput fromText(const QString &name, const QByteArray &bytes);

    //! The shape's name for messages: the path, or "standard input".
    QString name() const { return m_name; }
    QString text() const { return m_text; }
    //! The first check that failed; failed() is false when all passed.
    ToolError error() const { return m_error; }

private:
    QString m_name;
    QString m_text;
    ToolError m_error;
};

#endif // TINYSVG_TOOLS_SHAPEINPUT_H
