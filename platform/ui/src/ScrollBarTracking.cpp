// A press on a scroll bar, held until the button is released: arrows and the
// track repeat their request while the pointer stays on them, the thumb
// follows the pointer with SB_THUMBTRACK; the release ends with
// SB_THUMBPOSITION for the thumb and SB_ENDSCROLL. The loop takes the
// thread's mouse input itself and dispatches everything else.
#include "WindowScrollBars.h"

#include "platform/ui/Input.h"

namespace {

// The layer's own timer of a held bar, and its pace: a quarter second before
// the first repeat, then twenty a second.
constexpr UINT_PTR repeatTimer = 0xFFFFFFF0u;
constexpr UINT firstRepeat = 250;
constexpr UINT nextRepeat = 50;

bool IsMouseInput(UINT message)
{
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

class ScrollBarTracking {
public:
    ScrollBarTracking(HWND window, int bar) : m_window(window), m_bar(bar) {}

    // False when the point is on no part that can be pressed.
    bool Begin(POINT screen)
    {
        ScrollBarData data;
        ScrollBarLayout layout;
        if (!Current(data, layout))
            return false;
        m_part = ScrollPartAt(layout, screen);
        if (!ScrollPartPressable(layout, data, m_part))
            return false;
        m_grab = OffsetAlong(layout, screen) - layout.thumbStart;
        m_pointer = screen;
        ChangeScrollBar(m_window, m_bar, [&](ScrollBarData& bar) {
            bar.pressed = m_part;
            bar.pressedShown = true;
            bar.tracking = m_part == ScrollPart::thumb;
            bar.trackPos = bar.pos;
        });
        SetCapture(m_window);
        RedrawScrollBar(m_window, m_bar);
        if (m_part != ScrollPart::thumb) {
            SendScrollRequest(m_window, m_bar, RequestOf(m_part), 0);
            SetTimer(m_window, repeatTimer, firstRepeat, nullptr);
        }
        return true;
    }

    // False once the press is over.
    bool Take(const MSG& message)
    {
        if (!IsWindow(m_window) || GetCapture() != m_window)
            return false;
        if (IsMouseInput(message.message)) {
            if (message.message == WM_LBUTTONUP || message.message == WM_NCLBUTTONUP)
                return false;
            if (message.message == WM_MOUSEMOVE || message.message == WM_NCMOUSEMOVE)
                Move(message.pt);
            return true;
        }
        if (message.message == WM_TIMER && message.hwnd == m_window && message.wParam == repeatTimer) {
            Repeat();
            return true;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
        return IsWindow(m_window) && GetCapture() == m_window;
    }

    void End()
    {
        KillTimer(m_window, repeatTimer);
        if (GetCapture() == m_window)
            ReleaseCapture();
        ScrollBarData data;
        if (!ScrollBarValues(m_window, m_bar, data))
            return;
        if (m_part == ScrollPart::thumb)
            SendScrollRequest(m_window, m_bar, SB_THUMBPOSITION, data.trackPos);
        ChangeScrollBar(m_window, m_bar, [](ScrollBarData& bar) {
            bar.pressed = ScrollPart::none;
            bar.tracking = false;
        });
        RedrawScrollBar(m_window, m_bar);
        SendScrollRequest(m_window, m_bar, SB_ENDSCROLL, 0);
    }

private:
    bool Current(ScrollBarData& data, ScrollBarLayout& layout) const
    {
        RECT screen{};
        bool vertical = false;
        if (!ScrollBarPlace(m_window, m_bar, screen, vertical) || !ScrollBarValues(m_window, m_bar, data))
            return false;
        layout = LayOutScrollBar(screen, vertical, data, IsWindowEnabled(m_window));
        return true;
    }

    void Move(POINT screen)
    {
        m_pointer = screen;
        ScrollBarData data;
        ScrollBarLayout layout;
        if (!Current(data, layout))
            return;
        if (m_part != ScrollPart::thumb) {
            const bool shown = ScrollPartAt(layout, screen) == m_part;
            if (shown != data.pressedShown) {
                ChangeScrollBar(m_window, m_bar, [&](ScrollBarData& bar) { bar.pressedShown = shown; });
                RedrawScrollBar(m_window, m_bar);
            }
            return;
        }
        const int position = ScrollPositionAt(layout, data, OffsetAlong(layout, screen) - m_grab);
        if (position == data.trackPos)
            return;
        ChangeScrollBar(m_window, m_bar, [&](ScrollBarData& bar) { bar.trackPos = position; });
        RedrawScrollBar(m_window, m_bar);
        SendScrollRequest(m_window, m_bar, SB_THUMBTRACK, position);
    }

    // Again while the pointer stays on the part; the track stops once the
    // thumb has come to the pointer.
    void Repeat()
    {
        SetTimer(m_window, repeatTimer, nextRepeat, nullptr);
        ScrollBarData data;
        ScrollBarLayout layout;
        if (m_part == ScrollPart::thumb || !Current(data, layout))
            return;
        if (ScrollPartAt(layout, m_pointer) == m_part)
            SendScrollRequest(m_window, m_bar, RequestOf(m_part), 0);
    }

    HWND m_window;
    int m_bar;
    ScrollPart m_part = ScrollPart::none;
    int m_grab = 0;
    POINT m_pointer{};
};

}  // namespace

void TrackScrollBar(HWND window, int bar, POINT screen)
{
    ScrollBarTracking tracking(window, bar);
    if (!tracking.Begin(screen))
        return;
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0)) {
        if (!tracking.Take(message)) {
            tracking.End();
            return;
        }
    }
    tracking.End();
    PostQuitMessage(static_cast<int>(message.wParam));
}
