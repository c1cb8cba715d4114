#include "common/toolmessages.h"

#include <QtGlobal>

namespace ToolMessages {

namespace {

QtMessageHandler defaultHandler = nullptr;
Capture *currentCapture = nullptr;

} // namespace

void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && qstrcmp(context.category, "qt.svg") == 0) {
        if (currentCapture && !currentCapture->m_messages.contains(message))
            currentCapture->m_messages.append(message);
        return;
    }
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (defaultHandler)
        defaultHandler(type, context, message);
}

void install()
{
    const QtMessageHandler previous = qInstallMessageHandler(handle);
    if (previous != handle)
        defaultHandler = previous;
}

Capture::Capture()
    : m_previous(currentCapture)
{
    currentCapture = this;
}

Capture::~Capture()
{
    currentCapture = m_previous;
}

} // namespace ToolMessages
