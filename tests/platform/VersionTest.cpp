/*
 * Tests reading version resources out of executable files and querying values inside a version
 * block. The file tests build a small PE image in memory, often damage one field, write it to a
 * temporary folder and ask for its version by path; the query tests hand a block straight to
 * VerQueryValueA with no file involved. Failures are judged by the last error as well as by the
 * return value, so a test that checks the code clears it beforehand or reads it right after the
 * failing call.
 */
#include "platform/Errors.h"
#include "platform/Version.h"

#include "support/VersionImages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

class VersionTest : public TempFolderTest {
protected:
    // The version block of a file as GetFileVersionInfoA gives it; empty when none.
    Bytes VersionInfoOf(const std::string& path) {
        // Starts at a nonzero value so that the check below shows the call really writes 0, also
        // for a file without a version.
        DWORD handle = 7;
        DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
        EXPECT_EQ(handle, 0u);
        if (size == 0)
            return {};
        Bytes data(size + 1);
        EXPECT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, data.data()));
        return data;
    }
};

std::string TextOf(const Bytes& data, const char* subBlock, UINT* length = nullptr) {
    LPVOID value = nullptr;
    UINT size = 0;
    if (!VerQueryValueA(data.data(), subBlock, &value, &size))
        return "<none>";
    if (length)
        *length = size;
    return static_cast<const char*>(value);
}

TEST_F(VersionTest, ReadsTheVersionResourceOfBothImageKinds) {
    for (bool plus : {false, true}) {
        // The two numbers pack four 16-bit parts: 0x50000 is 5 and 0, and 0x8930001 is 2195 and 1,
        // together 5.0.2195.1. The loop runs the same block through PE32 and PE32+ images, whose
        // optional headers differ in layout.
        Bytes data = VersionInfoOf(WriteFile("x.dll", PeImage(plus, VersionBlockBytes(0x50000, 0x8930001, true))));
        ASSERT_FALSE(data.empty()) << plus;
        LPVOID value = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueA(data.data(), "\\", &value, &length));
        ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
        EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
        EXPECT_EQ(fixed->dwFileVersionMS, 0x50000u);
        EXPECT_EQ(fixed->dwFileVersionLS, 0x8930001u);

        ASSERT_TRUE(VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", &value, &length));
        ASSERT_EQ(length, 4u);
        // Two 16-bit words, language first: 0x0409, then code page 0x04B0. Written in that order
        // as hex digits they form the table name 040904B0 used in the string queries.
        EXPECT_EQ(*static_cast<const DWORD*>(value), 0x04B00409u);
    }
}

TEST_F(VersionTest, AnswersTextValuesAsAnsiWithKeysComparedWithoutCase) {
    // The description mixes two-byte, three-byte and four-byte UTF-8 characters, the last one a
    // surrogate pair in the UTF-16 block. The narrow text returned must be UTF-8, with the pair
    // joined into a single sequence.
    Bytes block = VersionBlockBytes(1, 2, true, u"Gr\u00f6\u00dfe \u2713 \U0001D11E");
    Bytes data = VersionInfoOf(WriteFile("x.exe", PeImage(false, block)));
    ASSERT_FALSE(data.empty());
    UINT length = 0;
    EXPECT_EQ(TextOf(data, "\\StringFileInfo\\040904B0\\FileVersion", &length), "5.0.2195.1");
    // Counts the terminating zero: ten characters and one more.
    EXPECT_EQ(length, 11u);
    EXPECT_EQ(TextOf(data, "\\stringfileinfo\\040904b0\\companyname"), "Vantrel");
    EXPECT_EQ(TextOf(data, "\\StringFileInfo\\040904B0\\FileDescription"),
              "Gr\xc3\xb6\xc3\x9f" "e \xe2\x9c\x93 \xf0\x9d\x84\x9e");
    EXPECT_EQ(TextOf(data, "\\StringFileInfo\\040904B0\\ProductName"), "<none>");
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
    // The block has a table for language 0409 alone, and asking for 0407 must not fall back to it.
    EXPECT_EQ(TextOf(data, "\\StringFileInfo\\040704B0\\FileVersion"), "<none>");
    // The block is copied as the file holds it.
    EXPECT_EQ(std::memcmp(data.data(), block.data(), block.size()), 0);
}

TEST_F(VersionTest, RefusesABufferSmallerThanTheBlockAndReadsHomeFormPaths) {
    std::string path = WriteFile("Tools.DLL", PeImage(true, VersionBlockBytes(1, 2, true)));
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), nullptr);
    ASSERT_GT(size, 0u);
    Bytes data(size);
    SetLastError(0);
    EXPECT_FALSE(GetFileVersionInfoA(path.c_str(), 0, size - 1, data.data()));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    // Builds the Windows spelling of the same path: a drive letter, backslashes and a file name in
    // other letter case. The last nine characters are "Tools.DLL", replaced by a name of equal
    // length. The same size must come back, so all three differences have to be resolved before
    // the file is opened.
    std::string home = "C:" + path;
    for (char& c : home)
        if (c == '/')
            c = '\\';
    home.replace(home.size() - 9, 9, "tools.dll");
    EXPECT_EQ(GetFileVersionInfoSizeA(home.c_str(), nullptr), size);
    std::string missing = (m_folder / "missing.dll").string();
    EXPECT_EQ(GetFileVersionInfoSizeA(missing.c_str(), nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetFileVersionInfoSizeA(m_folder.c_str(), nullptr), 0u);
}

// Every case breaks one structure of a good image; each must answer "no
// version" with its code and never read outside the file.
TEST_F(VersionTest, MalformedImagesHaveNoVersion) {
    // The layout is passed along because some field positions depend on whether the image is PE32
    // or PE32+; fields at fixed places use the constants instead.
    struct Case {
        const char* name;
        std::function<void(Bytes&, const PeLayout&)> breakImage;
        DWORD error;
    };
    // The expected code tells how far reading got: a bad format while the headers are parsed, no
    // resource type while the resource tree is searched, no resource data once a leaf was found
    // but its block is unusable. In the tree, the high bit of an entry's offset marks a
    // subdirectory, so 0x48 leads to data too early and 0x80000000 leads back to the root. The
    // tree has three fixed levels, type, name and language, so a loop must end as a wrong kind of
    // entry and not as endless descent.
    const Case cases[] = {
        {"empty file", [](Bytes& b, const PeLayout&) { b.clear(); }, ERROR_BAD_EXE_FORMAT},
        {"ELF file",
         [](Bytes& b, const PeLayout&) {
             b.assign(64, 0);
             std::memcpy(b.data(), "\x7f" "ELF", 4);
         },
         ERROR_BAD_EXE_FORMAT},
        {"cut in the DOS header", [](Bytes& b, const PeLayout&) { b.resize(0x30); }, ERROR_BAD_EXE_FORMAT},
        {"header offset past the end", [](Bytes& b, const PeLayout&) { Put32(b, 0x3C, 0xFFFFFFF0); },
         ERROR_BAD_EXE_FORMAT},
        {"header offset at the end",
         [](Bytes& b, const PeLayout&) { Put32(b, 0x3C, static_cast<uint32_t>(b.size() - 2)); },
         ERROR_BAD_EXE_FORMAT},
        {"no PE signature", [](Bytes& b, const PeLayout&) { b[PeLayout::HEADER + 1] = 'X'; }, ERROR_BAD_EXE_FORMAT},
        {"cut in the file header", [](Bytes& b, const PeLayout&) { b.resize(PeLayout::HEADER + 10); },
         ERROR_BAD_EXE_FORMAT},
        {"cut in the optional header", [](Bytes& b, const PeLayout&) { b.resize(PeLayout::OPTIONAL + 100); },
         ERROR_BAD_EXE_FORMAT},
        {"unknown magic", [](Bytes& b, const PeLayout&) { Put16(b, PeLayout::OPTIONAL, 0x10C); },
         ERROR_BAD_EXE_FORMAT},
        {"optional header too small for its fields", [](Bytes& b, const PeLayout&) { Put16(b, PeLayout::HEADER + 20, 8); },
         ERROR_BAD_EXE_FORMAT},
        {"sections past the end", [](Bytes& b, const PeLayout&) { Put16(b, PeLayout::HEADER + 6, 0xFFFF); },
         ERROR_BAD_EXE_FORMAT},
        {"two data directories", [](Bytes& b, const PeLayout& l) { Put32(b, l.EntryCountField(), 2); },
         ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"no resource directory", [](Bytes& b, const PeLayout& l) { Put32(b, l.ResourceDirectoryField(), 0); },
         ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"resources outside every section",
         [](Bytes& b, const PeLayout& l) { Put32(b, l.ResourceDirectoryField(), 0x9000); },
         ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"section data past the end",
         [](Bytes& b, const PeLayout& l) { Put32(b, l.SectionTable() + 20, 0xFFFFFF00); },
         ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"section too short for the directories", [](Bytes& b, const PeLayout& l) { Put32(b, l.SectionTable() + 16, 0x10); },
         ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"empty type directory", [](Bytes& b, const PeLayout&) { Put16(b, PeLayout::TYPE_DIRECTORY + 14, 0); },
         ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"no version type among many entries",
         [](Bytes& b, const PeLayout&) {
             // Both entry counts are raised to 65535, far more than the section holds, and the one
             // real entry gets another type. The search finds no match and must stop at the end of
             // the section instead of trusting the counts.
             Put16(b, PeLayout::TYPE_DIRECTORY + 12, 0xFFFF);
             Put16(b, PeLayout::TYPE_DIRECTORY + 14, 0xFFFF);
             Put32(b, PeLayout::TYPE_DIRECTORY + 16, 3);
         },
         ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"type entry leads to data", [](Bytes& b, const PeLayout&) { Put32(b, PeLayout::TYPE_DIRECTORY + 20, 0x48); },
         ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"name directory loops to the type directory",
         [](Bytes& b, const PeLayout&) { Put32(b, PeLayout::NAME_DIRECTORY + 20, 0x80000000); },
         ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"language directory loops to itself",
         [](Bytes& b, const PeLayout&) { Put32(b, PeLayout::LANGUAGE_DIRECTORY + 20, 0x80000030); },
         ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"subdirectory far away",
         [](Bytes& b, const PeLayout&) { Put32(b, PeLayout::TYPE_DIRECTORY + 20, 0xFFFFFFFF); },
         ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"data outside the section", [](Bytes& b, const PeLayout&) { Put32(b, PeLayout::DATA_ENTRY, 0x7000); },
         ERROR_RESOURCE_DATA_NOT_FOUND},
        {"empty data", [](Bytes& b, const PeLayout&) { Put32(b, PeLayout::DATA_ENTRY + 4, 0); },
         ERROR_RESOURCE_DATA_NOT_FOUND},
        {"data longer than its section",
         [](Bytes& b, const PeLayout&) { Put32(b, PeLayout::DATA_ENTRY + 4, 0xFFFFFFFF); },
         ERROR_RESOURCE_DATA_NOT_FOUND},
        {"block longer than its data",
         [](Bytes& b, const PeLayout&) { Put32(b, PeLayout::DATA_ENTRY + 4, 40); },
         ERROR_RESOURCE_DATA_NOT_FOUND},
        {"block length too small", [](Bytes& b, const PeLayout&) { Put16(b, PeLayout::BLOCK, 4); },
         ERROR_RESOURCE_DATA_NOT_FOUND},
        {"key without its end", [](Bytes& b, const PeLayout&) { Put16(b, PeLayout::BLOCK, 20); },
         ERROR_RESOURCE_DATA_NOT_FOUND},
        {"another key", [](Bytes& b, const PeLayout&) { b[PeLayout::BLOCK + 6] = 'X'; },
         ERROR_RESOURCE_DATA_NOT_FOUND},
        {"fixed part without its signature", [](Bytes& b, const PeLayout&) { b[PeLayout::BLOCK + 40] = 0; },
         ERROR_RESOURCE_DATA_NOT_FOUND},
        {"fixed part too short", [](Bytes& b, const PeLayout&) { Put16(b, PeLayout::BLOCK + 2, 20); },
         ERROR_RESOURCE_DATA_NOT_FOUND},
    };
    for (bool plus : {false, true}) {
        for (const Case& c : cases) {
            // Built afresh for each case, since breaking an image changes it in place and damage
            // would otherwise pile up.
            Bytes image = PeImage(plus, VersionBlockBytes(1, 2, true));
            c.breakImage(image, PeLayout{plus});
            std::string path = WriteFile("broken.dll", image);
            // Without this reset, a code left by the previous case could satisfy the check even if
            // the call set none.
            SetLastError(0);
            EXPECT_EQ(GetFileVersionInfoSizeA(path.c_str(), nullptr), 0u) << c.name << (plus ? " (PE32+)" : "");
            EXPECT_EQ(GetLastError(), c.error) << c.name << (plus ? " (PE32+)" : "");
            Bytes data(4096, 0xCC);
            // Reading must refuse on its own, for a caller that ignores the size of 0 and passes a
            // buffer anyway.
            EXPECT_FALSE(GetFileVersionInfoA(path.c_str(), 0, static_cast<DWORD>(data.size()), data.data()));
        }
    }
}

TEST_F(VersionTest, EveryTruncationHasNoVersion) {
    Bytes image = PeImage(false, VersionBlockBytes(1, 2, true));
    // Stops one short of the full size, so even an image lacking just its last byte has to be
    // refused.
    for (size_t length = 0; length < image.size(); ++length) {
        std::string path = WriteFile("cut.dll", Bytes(image.begin(), image.begin() + static_cast<ptrdiff_t>(length)));
        EXPECT_EQ(GetFileVersionInfoSizeA(path.c_str(), nullptr), 0u) << length;
    }
}

// Broken children leave the rest of the block readable.
TEST_F(VersionTest, BrokenChildrenAreSkippedNotFollowed) {
    Bytes block = VersionBlockBytes(3, 4, true);
    const size_t stringFileInfo = 92;  // after the 40-byte header and the 52-byte fixed part
    struct Case {
        const char* name;
        size_t offset;
        uint32_t length;
    };
    // Zero would keep a walk over the children from advancing, 0xFFFF reaches beyond the parent,
    // and 5 is less than the three 16-bit fields that begin a node. The root query still works
    // because the fixed part lies before the damaged child.
    for (const Case& c : {Case{"zero length", stringFileInfo, 0}, Case{"past its parent", stringFileInfo, 0xFFFF},
                          Case{"shorter than its header", stringFileInfo, 5}}) {
        Bytes broken = block;
        Put16(broken, c.offset, c.length);
        Bytes data = VersionInfoOf(WriteFile("x.dll", PeImage(false, broken)));
        ASSERT_FALSE(data.empty()) << c.name;
        LPVOID value = nullptr;
        UINT length = 0;
        EXPECT_TRUE(VerQueryValueA(data.data(), "\\", &value, &length)) << c.name;
        EXPECT_EQ(TextOf(data, "\\StringFileInfo\\040904B0\\FileVersion"), "<none>") << c.name;
    }
}

// The fixed part says 4.0 while the text says 5.0.2195.1: the two are stored separately, and each
// query must answer from its own place. The length again counts the terminating zero, here with
// one byte per character in the block.
TEST(VersionQueryTest, ReadsTheEightBitBlocksOfDriverFiles) {
    Bytes block = VersionBlockBytes(0x40000, 0x3E8, false);
    LPVOID value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &value, &length));
    EXPECT_EQ(static_cast<const VS_FIXEDFILEINFO*>(value)->dwFileVersionMS, 0x40000u);
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904b0\\FileVersion", &value, &length));
    EXPECT_STREQ(static_cast<const char*>(value), "5.0.2195.1");
    EXPECT_EQ(length, 11u);
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length));
    EXPECT_EQ(length, 4u);
}

TEST(VersionQueryTest, ABlockWithoutFixedPartAnswersNoRoot) {
    // A root with a key but no value and no children. The root query must fail instead of
    // returning an empty or foreign value, and a string lookup must end without finding a child.
    VersionNodeSpec root{u"VS_VERSION_INFO", 0, 0, {}, {}};
    Bytes block = EncodeNode(root, true);
    LPVOID value = nullptr;
    UINT length = 0;
    EXPECT_FALSE(VerQueryValueA(block.data(), "\\", &value, &length));
    EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904B0\\FileVersion", &value, &length));
}

} // namespace
