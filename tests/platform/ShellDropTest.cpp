#include "platform/ShellDrop.h"

#include "support/VersionImages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

HDROP BlockOf(const Bytes& bytes) {
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!bytes.empty()) std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
    GlobalUnlock(memory);
    return reinterpret_cast<HDROP>(memory);
}

Bytes Header(uint32_t first, bool wide) {
    Bytes bytes(20, 0);
    Put32(bytes, 0, first);
    Put32(bytes, 16, wide ? 1 : 0);
    return bytes;
}

Bytes Narrow(std::initializer_list<std::string> paths, bool closed = true) {
    Bytes bytes = Header(20, false);
    for (const std::string& path : paths) {
        bytes.insert(bytes.end(), path.begin(), path.end());
        bytes.push_back(0);
    }
    if (closed) bytes.push_back(0);
    return bytes;
}

std::vector<std::string> PathsOf(HDROP drop) {
    std::vector<std::string> paths;
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT index = 0; index < count; ++index) {
        std::string path(DragQueryFileA(drop, index, nullptr, 0), '\0');
        EXPECT_EQ(DragQueryFileA(drop, index, path.data(), static_cast<UINT>(path.size() + 1)), path.size());
        paths.push_back(path);
    }
    return paths;
}

struct BlockCase {
    const char* name;
    Bytes block;
    std::vector<std::string> paths;
};

class DropBlocks : public testing::TestWithParam<BlockCase> {};

// Blocks from other processes: whatever they hold, nothing is read outside them.
TEST_P(DropBlocks, PathsAreReadWithinTheBlock) {
    const HDROP drop = BlockOf(GetParam().block);
    EXPECT_EQ(PathsOf(drop), GetParam().paths);
    EXPECT_EQ(DragQueryFileA(drop, 7, nullptr, 0), 0u);
    DragFinish(drop);
}

Bytes WideBlock() {
    Bytes bytes = Header(20, true);
    for (char16_t unit : std::u16string(u"C:\\\u00e9t\u00e9.txt")) Append16(bytes, unit);
    Append16(bytes, 0);
    Append16(bytes, 0);
    return bytes;
}

Bytes WithFirstOffset(Bytes bytes, uint32_t first) {
    Put32(bytes, 0, first);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DropBlocks,
    testing::Values(BlockCase{"two", Narrow({"C:\\a.txt", "D:\\b c"}), {"C:\\a.txt", "D:\\b c"}},
                    BlockCase{"empty", Narrow({}), {}},
                    BlockCase{"wide", WideBlock(), {"C:\\\xc3\xa9t\xc3\xa9.txt"}},
                    BlockCase{"unterminatedLast", Narrow({"C:\\a", "C:\\cut"}, false), {"C:\\a", "C:\\cut"}},
                    BlockCase{"cutInsidePath", [] { Bytes b = Narrow({"C:\\a", "C:\\cut"}); b.resize(b.size() - 3); return b; }(),
                              {"C:\\a"}},
                    BlockCase{"offsetPastEnd", WithFirstOffset(Narrow({"C:\\a"}), 0x7FFFFFFF), {}},
                    BlockCase{"offsetInHeader", WithFirstOffset(Narrow({"C:\\a"}), 4), {}},
                    BlockCase{"shorterThanHeader", Bytes{20, 0, 0, 0, 0}, {}}, BlockCase{"nothing", Bytes{}, {}}),
    [](const testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

TEST(DropBlockWriting, PathsAfterTheHeaderAndOneMoreZero) {
    const HGLOBAL empty = CreateFileDropBlock({}, 0, 0, GMEM_MOVEABLE);
    ASSERT_EQ(GlobalSize(empty), 22u);
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(empty));
    Bytes expected = Header(20, false);
    expected.resize(22, 0);
    EXPECT_EQ(Bytes(bytes, bytes + 22), expected);
    GlobalUnlock(empty);
    GlobalFree(empty);

    const HGLOBAL two = CreateFileDropBlock({"C:\\a", "b"}, 5, 7, GMEM_MOVEABLE);
    EXPECT_EQ(GlobalSize(two), 20u + 5 + 2 + 1);
    EXPECT_EQ(PathsOf(reinterpret_cast<HDROP>(two)), (std::vector<std::string>{"C:\\a", "b"}));
    char cut[3];
    EXPECT_EQ(DragQueryFileA(reinterpret_cast<HDROP>(two), 0, cut, sizeof cut), 2u);
    EXPECT_STREQ(cut, "C:");
    DragFinish(reinterpret_cast<HDROP>(two));
}

}  // namespace
