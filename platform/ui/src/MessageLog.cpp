#include "WindowManager.h"

#include "platform/ui/MessageLog.h"

#include <algorithm>

namespace {

std::mutex logsLock;
std::vector<MessageLog*>& Logs() {
    static std::vector<MessageLog*> logs;
    return logs;
}

}  // namespace

void LogDelivery(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard guard(logsLock);
    for (MessageLog* log : Logs())
        log->Record(LoggedMessage{window, message, wParam, lParam});
}

MessageLog::MessageLog() {
    std::lock_guard guard(logsLock);
    Logs().push_back(this);
}

MessageLog::~MessageLog() {
    std::lock_guard guard(logsLock);
    std::erase(Logs(), this);
}

std::vector<LoggedMessage> MessageLog::Messages() const {
    std::lock_guard guard(lock_);
    return messages_;
}

std::vector<UINT> MessageLog::MessagesOf(HWND window) const {
    std::lock_guard guard(lock_);
    std::vector<UINT> result;
    for (const LoggedMessage& message : messages_)
        if (message.window == window)
            result.push_back(message.message);
    return result;
}

void MessageLog::Clear() {
    std::lock_guard guard(lock_);
    messages_.clear();
}

void MessageLog::Record(const LoggedMessage& message) {
    std::lock_guard guard(lock_);
    messages_.push_back(message);
}
