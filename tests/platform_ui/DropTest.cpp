#include "platform/ui/Drop.h"

#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What a window read from the WM_DROPFILES it was given.
struct Dropped {
    HWND window = nullptr;
    std::vector<std::string> files;
    POINT point{};
    BOOL inClient = FALSE;
};

MessageHandler ReadDrops(Dropped& dropped) {
    return [&dropped](HWND window, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_DROPFILES) return std::nullopt;
        const auto drop = reinterpret_cast<HDROP>(wParam);
        dropped.window = window;
        const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT index = 0; index < count; ++index) {
            char path[260];
            DragQueryFileA(drop, index, path, sizeof path);
            dropped.files.emplace_back(path);
        }
        dropped.inClient = DragQueryPoint(drop, &dropped.point);
        DragFinish(drop);
        return 0;
    };
}

TEST(FileDrops, TheNearestWindowThatAcceptsFilesGetsThem) {
    TestWindows windows;
    Dropped frameDrops;
    Dropped childDrops;
    TestWindows::HandleNext(ReadDrops(frameDrops));
    const HWND frame = TestWindows::Create(WS_POPUP | WS_VISIBLE, {0, 0, 200, 100});
    TestWindows::HandleNext(ReadDrops(childDrops));
    const HWND child = TestWindows::Create(WS_CHILD | WS_VISIBLE, {50, 20, 150, 80}, frame, 1);

    EXPECT_FALSE(InjectFileDrop(child, {"C:\\a.txt"}, {5, 6})) << "nobody accepts files yet";
    DragAcceptFiles(frame, TRUE);
    EXPECT_NE(GetWindowLongA(frame, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
    ASSERT_TRUE(InjectFileDrop(child, {"C:\\a.txt", "D:\\b c.cab"}, {5, 6}));
    TestWindows::Pump();
    EXPECT_EQ(frameDrops.window, frame);
    EXPECT_EQ(frameDrops.files, (std::vector<std::string>{"C:\\a.txt", "D:\\b c.cab"}));
    EXPECT_EQ(frameDrops.point.x, 55) << "in the frame's client coordinates";
    EXPECT_EQ(frameDrops.point.y, 26);
    EXPECT_TRUE(frameDrops.inClient);
    EXPECT_EQ(childDrops.window, nullptr);

    DragAcceptFiles(child, TRUE);
    ASSERT_TRUE(InjectFileDrop(child, {}, {1, 2}));
    TestWindows::Pump();
    EXPECT_EQ(childDrops.window, child);
    EXPECT_TRUE(childDrops.files.empty());
    DragAcceptFiles(frame, FALSE);
    EXPECT_EQ(GetWindowLongA(frame, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
    DestroyWindow(frame);
}

}  // namespace
