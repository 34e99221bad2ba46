// The copy services hand the shell the window that owns what it shows. The
// shell's file operation is watched in this program: a stand-in takes the
// platform library's place, notes each request and passes it on.
#include "tools/System.h"

#include "platform/ShellFileOperation.h"
#include "platform/ui/Wnd.h"
#include "support/FileFixture.h"

#include <dlfcn.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

struct Request {
    HWND owner;
    FILEOP_FLAGS flags;
};
std::vector<Request> requests;

}  // namespace

int SHFileOperationA(LPSHFILEOPSTRUCTA operation) {
    static const auto platform = [] {
        int (*function)(LPSHFILEOPSTRUCTA) = nullptr;
        void* symbol = dlsym(RTLD_NEXT, "_Z16SHFileOperationAP15SHFILEOPSTRUCTA");
        static_assert(sizeof(function) == sizeof(symbol));
        std::memcpy(&function, &symbol, sizeof(function));  // POSIX makes dlsym's pointers callable
        return function;
    }();
    requests.push_back({operation->hwnd, operation->fFlags});
    return platform(operation);
}

namespace {

class ShellCopyOwner : public FileFixtureTest {};

TEST_F(ShellCopyOwner, TheCopyServicesGiveTheShellTheirWindow) {
    Write("from/a.txt", "a");
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "Owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    const std::function<bool(CWnd*)> copies[] = {
        [&](CWnd* window) {
            return CSystem::CopyFolderTree(Home("from").c_str(), Home("tree").c_str(), "*.*", false, window);
        },
        [&](CWnd* window) {
            CStringList files;
            files.AddTail(Home("from/a.txt").c_str());
            return CSystem::CopyFileList(files, Home("list").c_str(), window);
        },
        [&](CWnd* window) { return CSystem::CopyFileA(Home("from/a.txt").c_str(), Home("one/b.txt").c_str(), window); },
    };
    for (const auto& copy : copies) {
        for (CWnd* window : {&owner, static_cast<CWnd*>(nullptr)}) {
            requests.clear();
            EXPECT_TRUE(copy(window));
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].owner, window != nullptr ? owner.m_hWnd : nullptr);
            EXPECT_EQ(requests[0].flags == 0, window != nullptr) << "the shell shows its progress with a window only";
        }
    }
    EXPECT_EQ(Read("one/b.txt"), "a");
    owner.DestroyWindow();
}

}  // namespace
