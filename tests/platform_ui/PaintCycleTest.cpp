#include "SurfacePixels.h"
#include "WindowTestSupport.h"

#include "platform/ui/Gdi.h"

namespace {

class PaintCycle : public ::testing::Test {
protected:
    void SetUp() override {
        frame = TestWindows::Create(WS_POPUP | WS_VISIBLE, {0, 0, 200, 100});
        child = TestWindows::Create(WS_CHILD | WS_VISIBLE, {100, 0, 200, 100}, frame, 1);
        TestWindows::Pump();
        log.Clear();
    }
    void TearDown() override { DestroyWindow(frame); }

    // The paint messages each window gets while the queue is emptied.
    std::vector<std::pair<HWND, UINT>> PaintMessages() {
        TestWindows::Pump();
        std::vector<std::pair<HWND, UINT>> result;
        for (const LoggedMessage& message : log.Messages())
            if (message.message == WM_PAINT || message.message == WM_ERASEBKGND)
                result.emplace_back(message.window, message.message);
        log.Clear();
        return result;
    }

    TestWindows windows;
    MessageLog log;
    HWND frame = nullptr;
    HWND child = nullptr;
};

TEST_F(PaintCycle, ShowingPaintsParentThenChildOnce) {
    HWND popup = TestWindows::Create(WS_POPUP, {0, 0, 40, 40});
    HWND inside = TestWindows::Create(WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, popup, 1);
    TestWindows::Pump();
    EXPECT_TRUE(PaintMessages().empty()) << "hidden windows are not painted";
    ShowWindow(popup, SW_SHOWNA);
    const std::vector<std::pair<HWND, UINT>> expected{
        {popup, WM_PAINT}, {popup, WM_ERASEBKGND}, {inside, WM_PAINT}, {inside, WM_ERASEBKGND}};
    EXPECT_EQ(PaintMessages(), expected);
    EXPECT_TRUE(PaintMessages().empty());
    DestroyWindow(popup);
}

TEST_F(PaintCycle, InvalidateReachesTheChildrenItCovers) {
    struct Case {
        RECT rect;
        BOOL erase;
        std::vector<std::pair<HWND, UINT>> Expected(HWND frame, HWND child) const {
            std::vector<std::pair<HWND, UINT>> result{{frame, WM_PAINT}};
            if (erase)
                result.emplace_back(frame, WM_ERASEBKGND);
            if (rect.right > 100) {
                result.emplace_back(child, WM_PAINT);
                if (erase)
                    result.emplace_back(child, WM_ERASEBKGND);
            }
            return result;
        }
    };
    for (const Case& invalid : {Case{{0, 0, 50, 50}, TRUE}, Case{{0, 0, 50, 50}, FALSE}, Case{{90, 10, 120, 20}, TRUE}}) {
        SCOPED_TRACE(invalid.rect.right);
        InvalidateRect(frame, &invalid.rect, invalid.erase);
        EXPECT_EQ(PaintMessages(), invalid.Expected(frame, child));
    }
}

TEST_F(PaintCycle, BeginPaintGivesTheUpdateRectAndValidates) {
    RECT painted{};
    BOOL eraseLeft = TRUE;
    TestWindows::Handle(frame, [&](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_ERASEBKGND)
            return 0;
        if (message != WM_PAINT)
            return std::nullopt;
        PAINTSTRUCT paint;
        EXPECT_NE(BeginPaint(window, &paint), nullptr);
        painted = paint.rcPaint;
        eraseLeft = paint.fErase;
        EndPaint(window, &paint);
        return 0;
    });
    const RECT first{10, 10, 20, 20};
    const RECT second{30, 5, 40, 15};
    InvalidateRect(frame, &first, TRUE);
    InvalidateRect(frame, &second, FALSE);
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(frame, &update, FALSE));
    EXPECT_EQ(update.left, 10);
    EXPECT_EQ(update.bottom, 20);
    UpdateWindow(frame);
    log.Clear();
    EXPECT_EQ(painted.left, 10);
    EXPECT_EQ(painted.top, 5);
    EXPECT_EQ(painted.right, 40);
    EXPECT_EQ(painted.bottom, 20);
    EXPECT_TRUE(eraseLeft) << "the procedure answered WM_ERASEBKGND with 0";
    EXPECT_FALSE(GetUpdateRect(frame, &update, FALSE));
    EXPECT_TRUE(PaintMessages().empty());
}

TEST_F(PaintCycle, ValidateRectRemovesWhatNeedsNoPaint) {
    InvalidateRect(frame, nullptr, TRUE);
    ValidateRect(frame, nullptr);
    ValidateRect(child, nullptr);
    EXPECT_TRUE(PaintMessages().empty());

    const RECT band{0, 0, 100, 50};
    InvalidateRect(frame, &band, FALSE);
    const RECT top{0, 0, 100, 20};
    ValidateRect(frame, &top);
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(frame, &update, FALSE));
    EXPECT_EQ(update.top, 20);
    EXPECT_EQ(update.bottom, 50);
}

TEST_F(PaintCycle, MovingAChildRepaintsWhatItUncovered) {
    SetWindowPos(child, nullptr, 150, 0, 50, 100, SWP_NOZORDER);
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(frame, &update, FALSE));
    EXPECT_EQ(update.left, 100);
    EXPECT_EQ(update.right, 200);
    ShowWindow(child, SW_HIDE);
    const auto messages = PaintMessages();
    EXPECT_EQ(messages.front(), std::make_pair(frame, static_cast<UINT>(WM_PAINT)));
    EXPECT_EQ(std::count(messages.begin(), messages.end(), std::make_pair(child, static_cast<UINT>(WM_PAINT))), 0);
}

struct FrameCase {
    const char* what;
    DWORD style;
    DWORD exStyle;
    POINT at;  // in the top-level window's surface
    int colorIndex;
};

class FramePaint : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FramePaint, DrawnBeforeTheFirstPaint) {
    TestWindows windows;
    const FrameCase& frame = GetParam();
    HWND topLevel = TestWindows::Create(WS_POPUP | WS_VISIBLE | ((frame.style & WS_CHILD) != 0 ? 0 : frame.style),
                                        {0, 0, 120, 80}, nullptr, 0, (frame.style & WS_CHILD) != 0 ? 0 : frame.exStyle,
                                        "Frame");
    if ((frame.style & WS_CHILD) != 0)
        TestWindows::Create(frame.style | WS_VISIBLE, {10, 10, 60, 60}, topLevel, 1, frame.exStyle);
    MessageLog log;
    TestWindows::Pump();
    EXPECT_EQ(PixelAt(topLevel, frame.at.x, frame.at.y), GetSysColor(frame.colorIndex)) << frame.what;
    const std::vector<UINT> first = Only(log.MessagesOf(topLevel), {WM_NCPAINT, WM_PAINT});
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), static_cast<UINT>((frame.style & WS_CHILD) != 0 ? WM_PAINT : WM_NCPAINT));
    DestroyWindow(topLevel);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, FramePaint,
    ::testing::Values(FrameCase{"border", WS_BORDER, 0, {0, 0}, COLOR_WINDOWFRAME},
                      FrameCase{"active caption", WS_CAPTION, 0, {60, 4}, COLOR_ACTIVECAPTION},
                      FrameCase{"dialog frame face", WS_DLGFRAME, 0, {2, 40}, COLOR_BTNFACE},
                      FrameCase{"client edge of a child", WS_CHILD, WS_EX_CLIENTEDGE, {10, 10}, COLOR_BTNSHADOW},
                      FrameCase{"scroll bar place", WS_CHILD | WS_VSCROLL, 0, {55, 30}, COLOR_SCROLLBAR}));

TEST_F(PaintCycle, ChildrenDrawIntoTheirTopLevelSurfaceInsideTheirArea) {
    TestWindows::Handle(child, [](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_PAINT)
            return std::nullopt;
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        const RECT beyond{-50, 10, 500, 20};  // wider than the child
        HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &beyond, brush);
        DeleteObject(brush);
        EndPaint(window, &paint);
        return 0;
    });
    InvalidateRect(frame, nullptr, TRUE);
    UpdateWindow(frame);
    EXPECT_EQ(PixelAt(frame, 50, 15), RGB(255, 255, 255)) << "the parent's class background";
    EXPECT_EQ(PixelAt(frame, 99, 15), RGB(255, 255, 255)) << "nothing spills onto the parent";
    EXPECT_EQ(PixelAt(frame, 100, 15), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(frame, 199, 15), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(frame, 150, 30), RGB(255, 255, 255)) << "the child's own background";

    HDC dc = GetDC(child);
    SetPixel(dc, 0, 0, RGB(0, 0, 255));
    ReleaseDC(child, dc);
    EXPECT_EQ(PixelAt(frame, 100, 0), RGB(0, 0, 255)) << "GetDC has the client origin";
}

}  // namespace
