#include "platform/Errors.h"
#include "platform/FileBytes.h"
#include "platform/Module.h"
#include "platform/ResourceUpdate.h"

#include "support/ProgramImages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using ResourceUpdate = TempFolderTest;

Bytes ReadBack(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes ResourceData(HMODULE module, LPCSTR type, LPCSTR name, WORD language) {
    const HRSRC found = FindResourceExA(module, type, name, language);
    if (found == nullptr) return {};
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    return Bytes(bytes, bytes + SizeofResource(module, found));
}

BOOL CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR names) {
    reinterpret_cast<std::vector<std::string>*>(names)->push_back(
        IS_INTRESOURCE(name) ? std::to_string(reinterpret_cast<ULONG_PTR>(name)) : std::string(name));
    return TRUE;
}

std::vector<std::string> NamesOf(HMODULE module, LPCSTR type) {
    std::vector<std::string> names;
    EnumResourceNamesA(module, type, CollectName, reinterpret_cast<LONG_PTR>(&names));
    return names;
}

bool Update(const std::string& path, BOOL deleteExisting,
            const std::vector<std::tuple<LPCSTR, LPCSTR, WORD, Bytes>>& changes) {
    HANDLE update = BeginUpdateResourceA(path.c_str(), deleteExisting);
    if (update == nullptr) return false;
    for (auto [type, name, language, data] : changes)
        if (!UpdateResourceA(update, type, name, language, data.empty() ? nullptr : data.data(),
                             static_cast<DWORD>(data.size())))
            return EndUpdateResourceA(update, TRUE), false;
    return EndUpdateResourceA(update, FALSE) != FALSE;
}

size_t FilesIn(const std::filesystem::path& folder) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST_F(ResourceUpdate, ResourcesWrittenAreReadBackInTreeOrder) {
    const std::string path = WriteFile("app.exe", BareProgram());
    ASSERT_TRUE(Update(path, FALSE,
                       {{RT_RCDATA, MAKEINTRESOURCEA(30), 0, {1, 2, 3}},
                        {RT_RCDATA, MAKEINTRESOURCEA(7), 0x409, {4}},
                        {RT_RCDATA, MAKEINTRESOURCEA(7), 0x407, {5, 6}},
                        {RT_RCDATA, "Zeta", 0, {7}},
                        {RT_RCDATA, "alpha", 0, {}},  // deleting what is not there changes nothing
                        {"CUSTOM", "Beta", 0, {8, 9, 10, 11, 12}},
                        {RT_RCDATA, MAKEINTRESOURCEA(30), 0, {13}}}));
    const Bytes image = ReadBack(path);
    EXPECT_EQ(image[0x200], 0xC3) << "the code section is kept";
    const HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(NamesOf(module, RT_RCDATA), (std::vector<std::string>{"Zeta", "7", "30"}));
    EXPECT_EQ(ResourceData(module, RT_RCDATA, MAKEINTRESOURCEA(30), 0), Bytes{13});
    EXPECT_EQ(ResourceData(module, RT_RCDATA, MAKEINTRESOURCEA(7), 0x407), (Bytes{5, 6}));
    EXPECT_EQ(ResourceData(module, RT_RCDATA, MAKEINTRESOURCEA(7), 0x409), Bytes{4});
    EXPECT_EQ(ResourceData(module, "custom", "BETA", 0), (Bytes{8, 9, 10, 11, 12}));
    FreeLibrary(module);
    EXPECT_EQ(FilesIn(m_folder), 1u) << "no temporary file is left";
}

TEST_F(ResourceUpdate, LaterUpdatesRebuildTheSameSectionOrStartAfresh) {
    const std::string path = WriteFile("app.exe", BareProgram());
    ASSERT_TRUE(Update(path, FALSE, {{RT_RCDATA, MAKEINTRESOURCEA(1), 0, Bytes(5000, 0xAB)}}));
    ASSERT_TRUE(Update(path, FALSE, {{RT_RCDATA, MAKEINTRESOURCEA(1), 0, {}}, {RT_RCDATA, MAKEINTRESOURCEA(2), 0, {1}}}));
    const Bytes image = ReadBack(path);
    EXPECT_EQ(LoadLe16(image.data() + PeLayout::HEADER + 6), 2u) << "the resource section is rebuilt where it lies";
    EXPECT_EQ(image.size(), 0x600u);
    ASSERT_TRUE(Update(path, TRUE, {{RT_VERSION, MAKEINTRESOURCEA(1), 0, {9}}}));
    const HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(NamesOf(module, RT_RCDATA).empty());
    EXPECT_EQ(ResourceData(module, RT_VERSION, MAKEINTRESOURCEA(1), 0), Bytes{9});
    FreeLibrary(module);
}

TEST_F(ResourceUpdate, DataAppendedAfterTheSectionsIsKept) {
    Bytes program = BareProgram();
    const Bytes appended = {'T', 'A', 'I', 'L'};
    program.insert(program.end(), appended.begin(), appended.end());
    const std::string path = WriteFile("app.exe", program);
    ASSERT_TRUE(Update(path, FALSE, {{RT_RCDATA, MAKEINTRESOURCEA(1), 0, {1, 2}}}));
    const Bytes image = ReadBack(path);
    EXPECT_EQ(Bytes(image.end() - 4, image.end()), appended);
}

TEST_F(ResourceUpdate, AFailedOrDiscardedUpdateLeavesTheFileAsItWas) {
    // Five section headers fill the headers: there is no room for a sixth.
    Bytes crowded = BareProgram();
    Put16(crowded, PeLayout::HEADER + 6, 5);
    for (size_t index = 1; index < 5; ++index) {
        const size_t section = PeLayout{false}.SectionTable() + index * 40;
        Put32(crowded, section + 8, 0x100);
        Put32(crowded, section + 12, static_cast<uint32_t>(0x1000 + index * 0x1000));
    }
    const std::string path = WriteFile("crowded.exe", crowded);
    HANDLE update = BeginUpdateResourceA(path.c_str(), FALSE);
    ASSERT_NE(update, nullptr);
    BYTE data[] = {1};
    ASSERT_TRUE(UpdateResourceA(update, RT_RCDATA, MAKEINTRESOURCEA(1), 0, data, 1));
    SetLastError(0);
    EXPECT_FALSE(EndUpdateResourceA(update, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_EQ(ReadBack(path), crowded);

    const std::string program = WriteFile("app.exe", BareProgram());
    update = BeginUpdateResourceA(program.c_str(), FALSE);
    ASSERT_TRUE(UpdateResourceA(update, RT_RCDATA, MAKEINTRESOURCEA(1), 0, data, 1));
    EXPECT_TRUE(EndUpdateResourceA(update, TRUE));
    EXPECT_EQ(ReadBack(program), BareProgram());
    SetLastError(0);
    EXPECT_FALSE(UpdateResourceA(update, RT_RCDATA, MAKEINTRESOURCEA(1), 0, data, 1)) << "the handle is gone";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(FilesIn(m_folder), 2u) << "no temporary file is left";
}

// The bare program cut to its headers, 352 bytes: no section, room for the
// header of one.
Bytes HeadersOnlyProgram(uint32_t headersSize) {
    Bytes program = BareProgram();
    program.assign(program.begin(), program.begin() + static_cast<std::ptrdiff_t>(PeLayout{false}.SectionTable()));
    program.resize(program.size() + 40, 0);
    Put16(program, PeLayout::HEADER + 6, 0);
    Put32(program, PeLayout::OPTIONAL + 60, headersSize);
    return program;
}

// Headers that claim more than the image holds: the rewrite would pad the
// file to the claimed size, or wrap past 32 bits and write over the headers.
TEST_F(ResourceUpdate, HeadersClaimingMoreThanTheFileHoldsAreRefused) {
    const auto claiming = [](uint32_t headersSize) {
        Bytes program = BareProgram();
        Put32(program, PeLayout::OPTIONAL + 60, headersSize);
        return program;
    };
    const std::pair<const char*, Bytes> cases[] = {
        {"headers past the end of the file", claiming(0x600)},
        {"headers of almost 4 GiB", claiming(0xFFFFFE00)},
        {"headers whose alignment wraps", claiming(0xFFFFFFFF)},
        {"headers of almost 4 GiB in a headers-only file", HeadersOnlyProgram(0xFFFFFE00)},
        {"headers whose alignment wraps in a headers-only file", HeadersOnlyProgram(0xFFFFFFFF)},
    };
    for (const auto& [what, program] : cases) {
        SCOPED_TRACE(what);
        const std::string path = WriteFile("claims.exe", program);
        HANDLE update = BeginUpdateResourceA(path.c_str(), FALSE);
        ASSERT_NE(update, nullptr);
        BYTE data[] = {1, 2, 3};
        ASSERT_TRUE(UpdateResourceA(update, RT_RCDATA, MAKEINTRESOURCEA(1), 0, data, sizeof data));
        SetLastError(0);
        EXPECT_FALSE(EndUpdateResourceA(update, FALSE));
        EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
        EXPECT_EQ(ReadBack(path), program);
    }
    // The same headers-only file with honest headers takes its resource.
    const Bytes honest = HeadersOnlyProgram(0x200);
    const std::string path = WriteFile("honest.exe", honest);
    ASSERT_TRUE(Update(path, FALSE, {{RT_RCDATA, MAKEINTRESOURCEA(1), 0, {1, 2, 3}}}));
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(ResourceData(module, RT_RCDATA, MAKEINTRESOURCEA(1), 0), (Bytes{1, 2, 3}));
    FreeLibrary(module);
}

TEST_F(ResourceUpdate, OnlyProgramFilesCanBeUpdated) {
    SetLastError(0);
    EXPECT_EQ(BeginUpdateResourceA(WriteFile("notes.txt", {'h', 'i'}).c_str(), FALSE), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
    EXPECT_EQ(BeginUpdateResourceA((m_folder / "missing.exe").string().c_str(), FALSE), nullptr);
    Bytes brokenTree = PeImage(false, {1, 2, 3, 4});
    Put32(brokenTree, PeLayout::DATA_ENTRY + 4, 0x100000);
    EXPECT_EQ(BeginUpdateResourceA(WriteFile("broken.exe", brokenTree).c_str(), FALSE), nullptr);
}

}  // namespace
