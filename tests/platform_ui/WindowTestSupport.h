// A window class for tests whose windows answer through handlers the test
// sets, and a message log of what they receive.
#pragma once

#include "platform/ui/Input.h"
#include "platform/ui/MessageLog.h"
#include "platform/ui/Paint.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/Window.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

using MessageHandler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

class TestWindows {
public:
    static constexpr const char* ClassName = "VNTestWindow";

    TestWindows() {
        WNDCLASSA windowClass{};
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = &Procedure;
        windowClass.cbWndExtra = 16;
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
        windowClass.lpszClassName = ClassName;
        RegisterClassA(&windowClass);
    }

    // The handler of one window; it answers the messages it returns a value for.
    static void Handle(HWND window, MessageHandler handler) {
        std::lock_guard guard(lock);
        handlers()[window] = std::move(handler);
    }
    // The handler of the next window made, from its first message on.
    static void HandleNext(MessageHandler handler) {
        std::lock_guard guard(lock);
        next() = std::move(handler);
    }

    static HWND Create(DWORD style, RECT rect, HWND parent = nullptr, int id = 0, DWORD exStyle = 0,
                       const char* title = "") {
        return CreateWindowExA(exStyle, ClassName, title, style, rect.left, rect.top, rect.right - rect.left,
                               rect.bottom - rect.top, parent,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    }

    // Takes and dispatches what is waiting, without waiting.
    static void Pump() {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }

private:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        MessageHandler handler;
        {
            std::lock_guard guard(lock);
            auto found = handlers().find(window);
            if (found == handlers().end() && next()) {
                found = handlers().emplace(window, std::move(next())).first;
                next() = nullptr;
            }
            if (found != handlers().end())
                handler = found->second;
        }
        if (handler)
            if (std::optional<LRESULT> answer = handler(window, message, wParam, lParam))
                return *answer;
        return DefWindowProcA(window, message, wParam, lParam);
    }

    static std::map<HWND, MessageHandler>& handlers() {
        static std::map<HWND, MessageHandler> table;
        return table;
    }
    static MessageHandler& next() {
        static MessageHandler handler;
        return handler;
    }
    static inline std::mutex lock;
};

// Keys held down around an injected input, released after it in turn.
class HeldKeys {
public:
    explicit HeldKeys(const std::vector<UINT>& keys) : keys_(keys) {
        for (UINT key : keys_)
            InjectKey(key, true);
    }
    ~HeldKeys() {
        for (UINT key : keys_)
            InjectKey(key, false);
    }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    std::vector<UINT> keys_;
};

// Pumps the layer's messages (which reads the display) until done says so or
// 20 s pass (a loaded machine's window manager may take its time).
inline bool PumpUntil(const std::function<bool()>& done) {
    for (int tries = 0; tries < 2000; ++tries) {
        TestWindows::Pump();
        if (done())
            return true;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return false;
}

// A key pressed and released, and a click, with keys held.
inline void InjectKeyStroke(UINT key, const std::vector<UINT>& held = {}) {
    HeldKeys keys(held);
    InjectKey(key, true);
    InjectKey(key, false);
}
inline void InjectClickWith(POINT screen, const std::vector<UINT>& held = {}) {
    HeldKeys keys(held);
    InjectClick(VK_LBUTTON, screen);
}

// The messages of one window among those given.
inline std::vector<UINT> Only(const std::vector<UINT>& messages, std::initializer_list<UINT> wanted) {
    std::vector<UINT> result;
    for (UINT message : messages)
        for (UINT kind : wanted)
            if (message == kind)
                result.push_back(message);
    return result;
}
