#ifndef TINYSVG_TOOLS_TESTS_TOOLPROCESS_H
#define TINYSVG_TOOLS_TESTS_TOOLPROCESS_H

#include <QByteArray>
#include <QString>
#include <QStringList>

//! The outcome of one run of a command-line tool.
struct ToolRun
{
    int exitCode = -1;
    bool crashed = false;
    QByteArray out;
    QByteArray err;
};

/*!
    Runs \a binary with \a arguments, writing \a input to its standard input,
    in an environment without QT_QPA_PLATFORM and without a display, as on a
    headless machine: the tool has to choose its platform itself. With
    \a outputFile, standard output goes to that file (/dev/full, say) and
    ToolRun::out stays empty.
*/
ToolRun runTool(const QString &binary, const QStringList &arguments, const QByteArray &input = QByteArray(),
                const QString &outputFile = QString());

#endif // TINYSVG_TOOLS_TESTS_TOOLPROCESS_H
