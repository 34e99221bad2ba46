// A record of the messages windows receive, in order, for tests: every
// message the layer delivers to a window procedure (sent, dispatched, or sent
// by the layer itself) while a log exists. CallWindowProc between procedures
// of one window is not a delivery.
#pragma once

#include "platform/ui/Messages.h"

#include <mutex>
#include <vector>

struct LoggedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class MessageLog {
public:
    MessageLog();
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    std::vector<LoggedMessage> Messages() const;
    // The messages one window received, in order.
    std::vector<UINT> MessagesOf(HWND window) const;
    void Clear();

    // Called by the layer for each delivery.
    void Record(const LoggedMessage& message);

private:
    mutable std::mutex lock_;
    std::vector<LoggedMessage> messages_;
};
