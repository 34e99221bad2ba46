#include "tools/System.h"

#include "support/ChildProcess.h"
#include "support/TempClipboard.h"
#include "tools/VNStringList.h"

#include "platform/Clipboard.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class SystemClipboardTest : public TempClipboardTest {
protected:

    static std::string ClipboardText(UINT format) {
        if (!OpenClipboard(nullptr)) return "<not opened>";
        HGLOBAL block = GetClipboardData(format);
        std::string text;
        if (block != nullptr) {
            const char* bytes = static_cast<const char*>(GlobalLock(block));
            text.assign(bytes, GlobalSize(block));
            GlobalUnlock(block);
        }
        CloseClipboard();
        return text;
    }
};

TEST_F(SystemClipboardTest, LinesGoOnTheClipboardAsText) {
    CStringList lines;
    lines.AddTail("a");
    lines.AddTail("b");
    ASSERT_TRUE(CSystem::CopyStringListToClipboard(lines));
    const std::string text = ClipboardText(CF_TEXT);
    EXPECT_STREQ(text.c_str(), "a\r\nb\r\n");
    EXPECT_EQ(text.size(), 520u) << "260 bytes a line";

    CStringList longLines;
    longLines.AddTail(CString('x', 300));
    longLines.AddTail(CString('y', 300));
    ASSERT_TRUE(CSystem::CopyStringListToClipboard(longLines));
    EXPECT_STREQ(ClipboardText(CF_TEXT).c_str(), (std::string(300, 'x') + "\r\n" + std::string(300, 'y') + "\r\n").c_str());
}

TEST_F(SystemClipboardTest, OneClipboardSharedByTheUsersProcesses) {
    CStringList lines;
    lines.AddTail("from the parent");
    ASSERT_TRUE(CSystem::CopyStringListToClipboard(lines));
    EXPECT_EQ(InChild([] { return ClipboardText(CF_TEXT) == std::string("from the parent\r\n") + std::string(243, '\0') ? 0 : 1; }), 0);

    const UINT format = RegisterClipboardFormatA("VNFileData");
    ASSERT_GE(format, 0xC000u);
    EXPECT_EQ(InChild([format] {
                  if (RegisterClipboardFormatA("vnfiledata") != format) return 1;
                  if (!OpenClipboard(nullptr) || !EmptyClipboard()) return 2;
                  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 3);
                  std::memcpy(GlobalLock(block), "abc", 3);
                  GlobalUnlock(block);
                  return SetClipboardData(format, block) == block && CloseClipboard() ? 0 : 3;
              }),
              0);
    EXPECT_EQ(ClipboardText(format), "abc");
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT)) << "emptied by the child";
    char name[32];
    EXPECT_EQ(GetClipboardFormatNameA(format, name, sizeof name), 10);
    EXPECT_STREQ(name, "VNFileData");

    // While this process has it open, another cannot open it.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(InChild([] { return OpenClipboard(nullptr) ? 1 : 0; }), 0);
    EXPECT_EQ(CountClipboardFormats(), 1);
    EXPECT_EQ(EnumClipboardFormats(0), format);
    EXPECT_EQ(EnumClipboardFormats(format), 0u);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(InChild([] { return OpenClipboard(nullptr) && CloseClipboard() ? 0 : 1; }), 0);
}

TEST_F(SystemClipboardTest, DataNeedsAnOpenClipboard) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    GlobalFree(block);
}

TEST(SystemMemoryBlocks, CopiesAreIndependentBlocksOfTheSameBytes) {
    EXPECT_EQ(CSystem::CopyHandle(nullptr), nullptr);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 5);
    std::memcpy(GlobalLock(block), "hello", 5);
    GlobalUnlock(block);
    HGLOBAL copy = CSystem::CopyHandle(block);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, block);
    EXPECT_EQ(GlobalSize(copy), 5u);
    EXPECT_EQ(std::memcmp(GlobalLock(copy), "hello", 5), 0);
    GlobalUnlock(copy);
    GlobalFree(block);
    EXPECT_EQ(GlobalFree(copy), nullptr);
}

TEST(SystemMemoryBlocks, TextArraysOfTheStringListAreDeleted) {
    CStringList list;
    list.AddTail("one");
    list.AddTail("two");
    char** strings = CVNStringList::GetLPTSTRArray(list, 10);
    CSystem::DeleteLPTSTRArray(strings, 2);  // the sanitizer build checks the pairing
    CSystem::DeleteLPTSTRArray(nullptr, 3);
}

}  // namespace
