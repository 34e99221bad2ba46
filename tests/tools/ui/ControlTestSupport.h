// A framework parent window for the controls under test, a message pump that
// gives each control its PreTranslateMessage first as a program's loop does,
// and ways to read what the controls drew.
#pragma once

#include "support/TempRegistry.h"
#include "tools/VNTools.h"

#include "platform/ui/Gdi.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// A window that keeps the commands it is sent.
class CommandRecorder : public CWnd {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(LOWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
    std::vector<UINT> commands;
};

class ControlTest : public TempRegistryTest {
protected:
    void SetUp() override
    {
        TempRegistryTest::SetUp();
        static const bool joined = (VNToolsInit(), true);
        (void)joined;
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "Parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr));
        Pump();
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        TempRegistryTest::TearDown();
    }

    HWND Child(const char* className, const char* text, DWORD style, RECT rect, int id = 1200, DWORD exStyle = 0)
    {
        return CreateWindowExA(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                               rect.right - rect.left, rect.bottom - rect.top, m_parent.m_hWnd,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    }

    static void Pump()
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            CWnd* window = CWnd::FromHandlePermanent(message.hwnd);
            if (window != nullptr && window->PreTranslateMessage(&message))
                continue;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }

    // Paints the window now and answers the colour at a client point.
    static COLORREF Pixel(HWND window, int x, int y)
    {
        HDC dc = GetDC(window);
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        return colour;
    }
    // How many pixels of the client rectangle have that colour.
    static int Count(HWND window, RECT rect, COLORREF colour)
    {
        HDC dc = GetDC(window);
        int count = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                count += GetPixel(dc, x, y) == colour ? 1 : 0;
        ReleaseDC(window, dc);
        return count;
    }
    // The longest run of that colour along a row of the client area.
    static int LongestRun(HWND window, int y, int left, int right, COLORREF colour)
    {
        HDC dc = GetDC(window);
        int longest = 0;
        int run = 0;
        for (int x = left; x < right; ++x) {
            run = GetPixel(dc, x, y) == colour ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        ReleaseDC(window, dc);
        return longest;
    }
    // The longest run of that colour along any row of the rectangle.
    static int LongestRunIn(HWND window, RECT rect, COLORREF colour)
    {
        int longest = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            longest = std::max(longest, LongestRun(window, y, rect.left, rect.right, colour));
        return longest;
    }

    CWnd m_parent;
};
