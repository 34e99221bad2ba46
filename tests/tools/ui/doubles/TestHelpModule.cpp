// A stand-in for the HTML Help control library: its ANSI entry point records
// the call and answers the window TestHelpControl set.
#include "TestDoubles.h"

#include <cstring>

namespace {

HWND answer = nullptr;
HelpCall last;

constexpr UINT displayTopic = 0;

}  // namespace

extern "C" __attribute__((visibility("default"))) HWND HtmlHelpA(HWND caller, LPCSTR file, UINT command,
                                                                 DWORD_PTR data)
{
    ++last.calls;
    last.caller = caller;
    std::strncpy(last.file, file != nullptr ? file : "", sizeof last.file - 1);
    last.command = command;
    last.context = data;
    if (command == displayTopic && data != 0)
        std::strncpy(last.topic, reinterpret_cast<LPCSTR>(data), sizeof last.topic - 1);
    return answer;
}

// Sets the window the next calls answer and copies out the last call.
extern "C" __attribute__((visibility("default"))) void TestHelpControl(HWND window, HelpCall* call)
{
    answer = window;
    if (call != nullptr)
        *call = last;
}
