#include "platform/Errors.h"
#include "platform/Module.h"

#include "support/VersionImages.h"

#include <gtest/gtest.h>

namespace {

using DataFileResources = TempFolderTest;

BOOL CountName(HMODULE, LPCSTR, LPSTR, LONG_PTR count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

TEST_F(DataFileResources, ProgramFileAnswersItsResourceTree) {
    const Bytes data = {1, 2, 3, 4, 5, 6, 7};
    for (bool plus : {false, true}) {
        const std::string path = WriteFile("program.exe", PeImage(plus, data));
        const HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr);
        EXPECT_NE(reinterpret_cast<ULONG_PTR>(module) & 1, 0u) << "marked as a data file";
        const HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), RT_VERSION);
        ASSERT_NE(found, nullptr);
        ASSERT_EQ(SizeofResource(module, found), data.size());
        const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
        EXPECT_EQ(Bytes(bytes, bytes + data.size()), data);
        EXPECT_EQ(FindResourceExA(module, RT_VERSION, MAKEINTRESOURCEA(1), 0x409), found);
        EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCEA(1), RT_ICON), nullptr);
        int count = 0;
        EXPECT_TRUE(EnumResourceNamesA(module, RT_VERSION, CountName, reinterpret_cast<LONG_PTR>(&count)));
        EXPECT_EQ(count, 1);
        EXPECT_TRUE(FreeLibrary(module));
        EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCEA(1), RT_VERSION), nullptr);
    }
}

TEST_F(DataFileResources, TreesThatPointOutsideTheFileAreRefused) {
    Bytes image = PeImage(false, {1, 2, 3, 4});
    Put32(image, PeLayout::NAME_DIRECTORY + 20, 0x80000000 | 0x7FFF0);  // the name level points far away
    const std::string path = WriteFile("broken.exe", image);
    SetLastError(0);
    EXPECT_EQ(LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);

    Bytes dataPastEnd = PeImage(false, {1, 2, 3, 4});
    Put32(dataPastEnd, PeLayout::DATA_ENTRY + 4, 0x100000);
    EXPECT_EQ(LoadLibraryExA(WriteFile("long.exe", dataPastEnd).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
}

}  // namespace
