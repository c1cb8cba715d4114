#include "diagnostics/messagecapture.h"

#include <QtGlobal>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// The handler before ours, set once when ours is installed; read by any thread.
std::atomic<QtMessageHandler> previousHandler{nullptr};
thread_local MessageCapture *currentCapture = nullptr;

} // namespace

struct MessageCaptureHandler
{
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        MessageCapture *capture = currentCapture;
        if (capture && context.category && qstrcmp(context.category, "qt.svg") == 0) {
            if (!capture->m_messages.contains(message))
                capture->m_messages.append(message);
            return;
        }
        if (const QtMessageHandler previous = previousHandler.load()) {
            previous(type, context, message);
            return;
        }
        // Only in the moment between installing ours and storing the one it
        // replaced: Qt's default format, to standard error.
        const QByteArray text = qFormatLogMessage(type, context, message).toLocal8Bit();
        std::fprintf(stderr, "%s\n", text.constData());
        std::fflush(stderr);
        if (type == QtFatalMsg)
            std::abort();
    }
};

MessageCapture::MessageCapture()
    : m_outer(currentCapture)
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        // Qt returns its default handler when none was installed.
        previousHandler = qInstallMessageHandler(&MessageCaptureHandler::handle);
    });
    currentCapture = this;
}

MessageCapture::~MessageCapture()
{
    currentCapture = m_outer;
}
