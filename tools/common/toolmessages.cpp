#include "common/toolmessages.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace ToolMessages {

namespace {

QtMessageHandler defaultHandler = nullptr;

void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && qstrcmp(context.category, "qt.svg") == 0)
        return;
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))
        || message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    if (defaultHandler)
        defaultHandler(type, context, message);
}

} // namespace

void install()
{
    const QtMessageHandler previous = qInstallMessageHandler(handle);
    if (previous != handle)
        defaultHandler = previous;
}

} // namespace ToolMessages
