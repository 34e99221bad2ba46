/*
 * Feeds CSystemVXD driver images built in memory and written to a temporary folder, and checks the
 * version data and the last error it gives back. Intact images must return exactly the block that
 * went in, which VerQueryValueA then has to understand. The rest damages one property at a time or
 * cuts the file short, and expects a size of 0. The usual order of calls is the size query first,
 * then the read into a buffer of at least that size.
 */
#include "tools/SystemVXD.h"

#include "platform/Errors.h"
#include "platform/Version.h"

#include "support/VersionImages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using SystemVXDTest = TempFolderTest;

TEST_F(SystemVXDTest, ReadsTheVersionDataWhateverTheResourceName) {
    Bytes block = VersionBlockBytes(0x40000, 0x3E8, false);
    // The names are three and seven bytes long, so the data behind them starts at different
    // offsets and the reader has to measure the name.
    const Bytes names[] = {{0xFF, 0x01, 0x00}, {'V', 'S', '_', 'V', 'E', 'R', 0x00}};
    for (const Bytes& name : names) {
        std::string path = WriteFile("vmm.vxd", LeImage(block, name, 0xABCD0000));
        // A value other than 0 beforehand proves that success resets the last error.
        SetLastError(5);
        DWORD size = CSystemVXD::GetVxdVersionInfoSize(path.c_str());
        ASSERT_EQ(size, block.size());
        EXPECT_EQ(GetLastError(), 0u);

        // Sixteen spare bytes filled with 0xCC make it visible whether the part behind the block
        // is cleared.
        Bytes data(size + 16, 0xCC);
        ASSERT_TRUE(CSystemVXD::GetVxdVersionInfo(path.c_str(), static_cast<DWORD>(data.size()), data.data()));
        EXPECT_EQ(GetLastError(), 0u);
        EXPECT_EQ(std::memcmp(data.data(), block.data(), block.size()), 0);
        EXPECT_EQ(data.back(), 0) << "the rest of the buffer is zeroed";

        LPVOID value = nullptr;
        UINT length = 0;
        // Asks for the root block, which holds the fixed version numbers, to show that the copied
        // data is usable as it stands.
        ASSERT_TRUE(VerQueryValueA(data.data(), "\\", &value, &length));
        EXPECT_EQ(static_cast<const VS_FIXEDFILEINFO*>(value)->dwFileVersionMS, 0x40000u);
        EXPECT_EQ(static_cast<const VS_FIXEDFILEINFO*>(value)->dwFileVersionLS, 0x3E8u);
    }
}

TEST_F(SystemVXDTest, ReportsTheLengthWhenTheBufferIsTooSmall) {
    Bytes block = VersionBlockBytes(1, 2, false);
    std::string path = WriteFile("x.386", LeImage(block));
    Bytes data(block.size());
    // One byte too few. The size goes in as the room available and comes back as the room needed,
    // so a caller can retry with it.
    DWORD size = static_cast<DWORD>(block.size() - 1);
    EXPECT_FALSE(CSystemVXD::ReadVxdVersionResource(path.c_str(), &size, data.data()));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(size, block.size());
    // A null buffer of length 0 is reported as too small like any other.
    EXPECT_FALSE(CSystemVXD::GetVxdVersionInfo(path.c_str(), 0, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST_F(SystemVXDTest, AFileWithoutResourceHasNone) {
    Bytes image = LeImage(VersionBlockBytes(1, 2, false));
    // With this header field at 0 the image has no resource; the rest of it stays intact.
    Put32(image, LE_HEADER + 0xBC, 0);
    std::string path = WriteFile("x.pdr", image);
    EXPECT_EQ(CSystemVXD::GetVxdVersionInfoSize(path.c_str()), 0u);
    // Starts at 100 to show that the size is set to 0 when there is no resource.
    DWORD size = 100;
    EXPECT_FALSE(CSystemVXD::ReadVxdVersionResource(path.c_str(), &size, nullptr));
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
}

// Every broken file answers no version with its code, and nothing is read
// outside the file whatever its offsets claim.
TEST_F(SystemVXDTest, MalformedFilesHaveNoVersion) {
    struct Case {
        const char* name;
        // Changes a sound image in place, so a case differs from a valid file only by what its
        // function does.
        std::function<void(Bytes&)> breakImage;
        DWORD error;
    };
    // The codes fall into two groups: ERROR_BAD_FORMAT when the file's structure or offsets do not
    // hold, ERROR_RESOURCE_DATA_NOT_FOUND when the resource can be reached but holds no usable
    // version block.
    const Case cases[] = {
        {"empty file", [](Bytes& b) { b.clear(); }, ERROR_BAD_FORMAT},
        {"no MZ", [](Bytes& b) { b[1] = 'X'; }, ERROR_BAD_FORMAT},
        {"NE file", [](Bytes& b) { b[LE_HEADER] = 'N'; }, ERROR_BAD_FORMAT},
        {"big-endian LE file", [](Bytes& b) { b[LE_HEADER + 2] = 1; }, ERROR_BAD_FORMAT},
        {"header offset past the end", [](Bytes& b) { Put32(b, 0x3C, 0xFFFFFFFF); }, ERROR_BAD_FORMAT},
        {"header offset near the end", [](Bytes& b) { Put32(b, 0x3C, static_cast<uint32_t>(b.size() - 4)); },
         ERROR_BAD_FORMAT},
        {"cut before the resource fields", [](Bytes& b) { b.resize(LE_HEADER + 0xBA); }, ERROR_BAD_FORMAT},
        {"resource past the end", [](Bytes& b) { Put32(b, LE_HEADER + 0xB8, 0xFFFFFFF0); }, ERROR_BAD_FORMAT},
        {"name that never ends",
         [](Bytes& b) {
             // Keeps three bytes of the resource and lets 1000 letters follow without a zero, so a
             // search for the end of the name runs into the end of the file.
             b.resize(RESOURCE + 3);
             b.insert(b.end(), 1000, 'N');
         },
         ERROR_BAD_FORMAT},
        {"data longer than the file", [](Bytes& b) { Put32(b, RESOURCE + 8, 0xFFFF); }, ERROR_BAD_FORMAT},
        // The version query trusts a block's own lengths: they must end within the data.
        {"block longer than its data", [](Bytes& b) { Put16(b, RESOURCE + 12, 0xFFFF); },
         ERROR_RESOURCE_DATA_NOT_FOUND},
        {"block shorter than its header", [](Bytes& b) { Put16(b, RESOURCE + 12, 3); }, ERROR_RESOURCE_DATA_NOT_FOUND},
        {"no data", [](Bytes& b) { Put32(b, RESOURCE + 8, 0); }, ERROR_RESOURCE_DATA_NOT_FOUND},
        {"UTF-16 block", [](Bytes& b) { b = LeImage(VersionBlockBytes(1, 2, true)); }, ERROR_RESOURCE_DATA_NOT_FOUND},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so that damage does not add up.
        Bytes image = LeImage(VersionBlockBytes(1, 2, false));
        c.breakImage(image);
        std::string path = WriteFile("broken.vxd", image);
        SetLastError(0);
        EXPECT_EQ(CSystemVXD::GetVxdVersionInfoSize(path.c_str()), 0u) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
        // 65,536 bytes are more than even the largest claimed length, 0xFFFF, so the read cannot
        // fail merely for lack of room.
        Bytes data(0x10000);
        EXPECT_FALSE(CSystemVXD::GetVxdVersionInfo(path.c_str(), static_cast<DWORD>(data.size()), data.data()))
            << c.name;
    }
    // A file that cannot be found keeps its own error code and is not reported as a bad format.
    EXPECT_EQ(CSystemVXD::GetVxdVersionInfoSize((m_folder / "missing.vxd").c_str()), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(SystemVXDTest, EveryTruncationHasNoVersion) {
    Bytes image = LeImage(VersionBlockBytes(1, 2, false));
    // Runs from the empty file to one byte short of the full image. Even the last cut must fail,
    // because the version data reaches to the end of the file.
    for (size_t length = 0; length < image.size(); ++length) {
        std::string path = WriteFile("cut.vxd", Bytes(image.begin(), image.begin() + static_cast<ptrdiff_t>(length)));
        EXPECT_EQ(CSystemVXD::GetVxdVersionInfoSize(path.c_str()), 0u) << length;
    }
}

} // namespace
