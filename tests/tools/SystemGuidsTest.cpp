/*
 * Checks GUID texts, the registration of libraries and the lookups that rest on it, using test
 * modules that are loaded for real. Registering a module writes class, interface and type library
 * entries to the registry store; the lookups then find the file through them, and unregistering
 * takes them away. RegisterFile tells a failure by a negative result, the lookups by false or an
 * empty path, and further detail goes to the shared last error. That code outlives a call, so some
 * tests reset it before a check that an older code could satisfy.
 */
#include "tools/System.h"

#include "module/TestRegistrationModule.h"
#include "support/TempRegistry.h"

#include "platform/Module.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

std::string Text(const CString& text) { return std::string(static_cast<LPCSTR>(text), text.GetLength()); }

// Paths are passed through GetFullPathNameA so that they are spelled the way CSystem returns them
// and can be compared as text.
CVNPath HomeForm(const char* native) {
    char path[4096];
    GetFullPathNameA(native, sizeof path, path, nullptr);
    return path;
}

// This module has the registration entry points; plainModule loads too but lacks them, which
// separates a failed load from a missing entry point.
const CVNPath registrationModule = HomeForm(TEST_REGISTRATION_MODULE);
const CVNPath plainModule = HomeForm(TEST_PLAIN_MODULE);

class SystemGuidsTest : public TempRegistryTest {
protected:
    // The name looks like a library but the content cannot be loaded, so checks of existence and
    // extension pass and the load itself fails. The unnamed stream closes at the end of its
    // statement, so the text is on disk before the path is used.
    CVNPath TextFile() {
        const std::string path = (m_folder / "library.so").string();
        std::ofstream(path) << "not a library";
        return HomeForm(path.c_str());
    }
};

TEST(SystemGuids, NewGuidsAreUpperCaseTextWithoutBraces) {
    const CVNPath first = CSystem::GetNewGUID();
    // 32 hexadecimal digits and 4 hyphens make 36 characters.
    EXPECT_EQ(first.GetLength(), 36);
    CVNPath upper = first;
    upper.MakeUpper();
    EXPECT_EQ(Text(first), Text(upper));
    EXPECT_TRUE(CSystem::IsValidGUID(first));
    EXPECT_FALSE(CSystem::IsValidGUID("{" + first + "}"));
    EXPECT_FALSE(CSystem::IsValidGUID("not a guid"));
    EXPECT_NE(Text(CSystem::GetNewGUID()), Text(first));
    EXPECT_EQ(Text(CSystem::GetGUIDStringFromGUID(CLSID_TestWidget)), "6B1D2F10-3C4A-4E55-9A01-112233445566");
}

TEST_F(SystemGuidsTest, RegisteringALibraryCallsItsEntryPoints) {
    const CVNPath widget = CSystem::GetGUIDStringFromGUID(CLSID_TestWidget);
    // Nothing is registered yet: the path lookup gives an empty text, and the check fails with
    // -11.
    EXPECT_TRUE(CSystem::GetFilePathFromGUID(widget).IsEmpty());
    EXPECT_FALSE(CSystem::IsGUIDFileRegistered(widget, ""));
    EXPECT_EQ(CSystem::GetLastSystemError(), static_cast<DWORD>(-11));

    ASSERT_EQ(CSystem::RegisterFile(registrationModule, true), 0);
    EXPECT_EQ(Text(CSystem::GetFilePathFromGUID(widget)), Text(registrationModule));
    // A GUID in braces is accepted here, although IsValidGUID turns that form down.
    EXPECT_EQ(Text(CSystem::GetFilePathFromGUID("{" + widget + "}")), Text(registrationModule));
    EXPECT_TRUE(CSystem::IsGUIDFileRegistered(widget, ""));
    CVNPath otherCase = registrationModule;
    // The registered path is compared without case, so a lower-case spelling still matches.
    otherCase.MakeLower();
    EXPECT_TRUE(CSystem::IsGUIDFileRegistered(widget, otherCase));
    // The -11 from the first check may still be stored, so it is cleared to prove that the wrong
    // module sets it again.
    CSystem::ResetLastSystemError();
    EXPECT_FALSE(CSystem::IsGUIDFileRegistered(widget, plainModule));
    EXPECT_EQ(CSystem::GetLastSystemError(), static_cast<DWORD>(-11));

    EXPECT_EQ(CSystem::RegisterFile(registrationModule, false), 0);
    EXPECT_TRUE(CSystem::GetFilePathFromGUID(widget).IsEmpty());
}

TEST_F(SystemGuidsTest, RegistrationFailures) {
    // The results tell how far the call got: -2 for an empty name, -3 for a missing file, -4 for
    // one that exists but has a .txt name.
    EXPECT_EQ(CSystem::RegisterFile("", true), -2);
    EXPECT_EQ(CSystem::RegisterFile(CVNPath(m_folder.c_str()) + "/missing.dll", true), -3);
    const std::string text = (m_folder / "notes.txt").string();
    std::ofstream(text) << "x";
    EXPECT_EQ(CSystem::RegisterFile(text.c_str(), true), -4);

    // The module loads but has no entry point to call, so the result is -6 and both the system's
    // code and the path are recorded.
    EXPECT_EQ(CSystem::RegisterFile(plainModule, true), -6);
    EXPECT_EQ(CSystem::GetLastSystemError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_EQ(Text(CSystem::GetLastSystemErrorPath()), Text(plainModule));
    // This file has a library's name, so it gets past the -4 check and fails with -5 when it is
    // loaded.
    EXPECT_EQ(CSystem::RegisterFile(TextFile(), true), -5);

    // The variable makes the module's own registration fail. The result is then -8, and the E_FAIL
    // it returned becomes the last error. It is unset right after, since the environment is shared
    // with the other tests.
    setenv(TEST_REGISTRATION_FAILS, "1", 1);
    EXPECT_EQ(CSystem::RegisterFile(registrationModule, true), -8);
    unsetenv(TEST_REGISTRATION_FAILS);
    EXPECT_EQ(CSystem::GetLastSystemError(), static_cast<DWORD>(E_FAIL));
    EXPECT_EQ(Text(CSystem::GetLastSystemErrorPath()), Text(registrationModule));
}

TEST_F(SystemGuidsTest, TypeLibraryChecksFollowTheRegistration) {
    CVNPath classId;
    // With false the answer comes from the library file alone, so it holds before anything is
    // registered and also yields the class id.
    EXPECT_TRUE(CSystem::DoesTypeLibSupportInterface(registrationModule, IID_ITestWidget, false, &classId));
    EXPECT_EQ(Text(classId), Text(CSystem::GetGUIDStringFromGUID(CLSID_TestWidget)));
    // With true the class must be registered as well, so the same question now fails with -11. The
    // class id is optional and may be null.
    EXPECT_FALSE(CSystem::DoesTypeLibSupportInterface(registrationModule, IID_ITestWidget, true, nullptr));
    EXPECT_EQ(CSystem::GetLastSystemError(), static_cast<DWORD>(-11));

    ASSERT_EQ(CSystem::RegisterFile(registrationModule, true), 0);
    EXPECT_TRUE(CSystem::DoesTypeLibSupportInterface(registrationModule, IID_ITestWidget, true, nullptr));
    // The library's registration lies in the store as the platform writes it.
    const CVNPath libraryKey = "TypeLib\\{" + CSystem::GetGUIDStringFromGUID(LIBID_TestRegistration) + "}\\1.0";
    // The empty value name reads the key's default value, which holds the module's path.
    EXPECT_EQ(Text(CSystem::QueryRegistryValueString(HKEY_CLASSES_ROOT, libraryKey + "\\0\\win32", "", "")),
              Text(registrationModule));
    const CVNPath interfaceKey = "Interface\\{" + CSystem::GetGUIDStringFromGUID(IID_ITestWidget) + "}";
    EXPECT_EQ(Text(CSystem::QueryRegistryValueString(HKEY_CLASSES_ROOT, interfaceKey, "", "")), "ITestWidget");

    EXPECT_EQ(CSystem::RegisterFile(registrationModule, false), 0);
    EXPECT_FALSE(CSystem::DoesKeyExist(HKEY_CLASSES_ROOT, libraryKey));
    EXPECT_FALSE(CSystem::DoesKeyExist(HKEY_CLASSES_ROOT, interfaceKey));
    EXPECT_FALSE(CSystem::DoesTypeLibSupportInterface(registrationModule, IID_ITestWidget, true, nullptr));
}

// A registration already in the store is not written again (modules register
// at every load); one that differs is.
TEST_F(SystemGuidsTest, RegisteringAgainRewritesOnlyWhatDiffers) {
    ASSERT_EQ(CSystem::RegisterFile(registrationModule, true), 0);
    const CVNPath win32Key = "TypeLib\\{" + CSystem::GetGUIDStringFromGUID(LIBID_TestRegistration) + "}\\1.0\\0\\win32";
    // Reads the key's last write time as one number. The high half is widened to 64 bits before
    // the shift, since shifting a 32-bit value by 32 is undefined.
    const auto lastWrite = [&] {
        HKEY key = nullptr;
        FILETIME time{};
        EXPECT_EQ(RegOpenKeyA(HKEY_CLASSES_ROOT, win32Key, &key), ERROR_SUCCESS);
        RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, &time);
        RegCloseKey(key);
        return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    const ULONGLONG first = lastWrite();
    // The pause lets the clock move on, so that a second write would show as a different time.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(CSystem::RegisterFile(registrationModule, true), 0);
    EXPECT_EQ(lastWrite(), first);

    // A foreign path makes the stored registration differ, which must lead to a new write.
    CSystem::SetRegistryValueString(HKEY_CLASSES_ROOT, win32Key, "", "C:\\elsewhere.so");
    ASSERT_EQ(CSystem::RegisterFile(registrationModule, true), 0);
    EXPECT_EQ(Text(CSystem::QueryRegistryValueString(HKEY_CLASSES_ROOT, win32Key, "", "")), Text(registrationModule));
}

TEST_F(SystemGuidsTest, TypeLibraryFailures) {
    CSystem::ResetLastSystemError();
    // Three different failures follow: -3 for a missing file, -9 for a file without a readable
    // type library, and -10 for a library in which no class offers the interface.
    EXPECT_FALSE(CSystem::DoesTypeLibSupportInterface(CVNPath(m_folder.c_str()) + "/none.tlb", IID_ITestWidget,
                                                      false, nullptr));
    EXPECT_EQ(CSystem::GetLastSystemError(), static_cast<DWORD>(-3));
    EXPECT_FALSE(CSystem::DoesTypeLibSupportInterface(TextFile(), IID_ITestWidget, false, nullptr));
    EXPECT_EQ(CSystem::GetLastSystemError(), static_cast<DWORD>(-9));
    EXPECT_FALSE(CSystem::DoesTypeLibSupportInterface(plainModule, IID_ITestWidget, false, nullptr));
    EXPECT_EQ(CSystem::GetLastSystemError(), static_cast<DWORD>(-10));
    // The same module does answer for its own interface, so the -10 above was about the interface
    // and not the file.
    EXPECT_TRUE(CSystem::DoesTypeLibSupportInterface(plainModule, IID_ITestPlain, false, nullptr));

    // A class whose interface the library lacks ends the search, without a code.
    CSystem::ResetLastSystemError();
    EXPECT_FALSE(CSystem::DoesTypeLibSupportInterface(registrationModule, IID_ITestLate, false, nullptr));
    EXPECT_EQ(CSystem::GetLastSystemError(), 0u);
}

TEST_F(SystemGuidsTest, ResourcesOfALibrary) {
    // MAKEINTRESOURCEA packs the number into a pointer, so the id is taken as a number and not
    // read as text.
    EXPECT_TRUE(
        CSystem::DoesResIdExistInLibrary(registrationModule, MAKEINTRESOURCEA(TEST_RESOURCE_ID), TEST_RESOURCE_TYPE));
    EXPECT_TRUE(CSystem::DoesResIdExistInLibrary(registrationModule, MAKEINTRESOURCEA(TEST_RESOURCE_ID), "testdata"));
    // The type library is itself a resource of the module, with id 1 and type TYPELIB.
    EXPECT_TRUE(CSystem::DoesResIdExistInLibrary(registrationModule, MAKEINTRESOURCEA(1), "TYPELIB"));
    // The three misses differ in one thing each: an unknown id, a module without the resource, and
    // a file that cannot be loaded.
    EXPECT_FALSE(CSystem::DoesResIdExistInLibrary(registrationModule, MAKEINTRESOURCEA(8), TEST_RESOURCE_TYPE));
    EXPECT_FALSE(CSystem::DoesResIdExistInLibrary(plainModule, MAKEINTRESOURCEA(TEST_RESOURCE_ID), TEST_RESOURCE_TYPE));
    EXPECT_FALSE(CSystem::DoesResIdExistInLibrary(TextFile(), MAKEINTRESOURCEA(1), "TYPELIB"));
}

}  // namespace
