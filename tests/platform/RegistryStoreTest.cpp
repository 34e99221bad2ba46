/*
 * Exercises the registry calls on a store file in a temporary folder, covering stored bytes,
 * names, access rights, deletion, enumeration and the choice of the store file. The fixture's
 * helpers wrap calls that are expected to succeed; where an error is the point, a test calls the
 * function directly or compares the result of Open. Tests often close a key and open it again, so
 * that the answer has to come from the store and not from the handle. Handles are closed by the
 * tests themselves.
 */
#include "platform/Registry.h"
#include "support/TempRegistry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// A plain literal loses its final zero on the way to a view. Where the zero is to be stored, the
// caller gives the length: string_view("x\0", 2) makes two bytes.
Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

class RegistryStoreTest : public TempRegistryTest {
protected:
    // Opens the key if it is already there. The caller has to close the result, which stays null
    // if the call fails without setting it. The cast is needed because the API takes the class as
    // a non-const string.
    static HKEY Create(HKEY root, const char* path, const char* keyClass = nullptr) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(root, path, 0, const_cast<LPSTR>(keyClass), REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }

    // Returns the code unchecked, for tests that expect a failure, and writes the key through the
    // reference so that they can check it afterwards.
    static LONG Open(HKEY root, const char* path, REGSAM access, HKEY& key) {
        return RegOpenKeyExA(root, path, 0, access, &key);
    }

    // An empty value passes size 0, possibly with a null pointer, and this has to be accepted.
    static void Set(HKEY key, const char* name, DWORD type, const Bytes& data) {
        ASSERT_EQ(RegSetValueExA(key, name, 0, type, data.data(), static_cast<DWORD>(data.size())), ERROR_SUCCESS);
    }

    // The value's bytes, read with a size query first, as callers do.
    static Bytes Query(HKEY key, const char* name, DWORD* type = nullptr) {
        DWORD size = 0;
        EXPECT_EQ(RegQueryValueExA(key, name, nullptr, type, nullptr, &size), ERROR_SUCCESS);
        // One byte more than the value needs, as a guard. For a value of 5 bytes the buffer has 6,
        // the call is told 5, and the sixth must still be 0xCC.
        Bytes data(size + 1, 0xCC);
        EXPECT_EQ(RegQueryValueExA(key, name, nullptr, type, data.data(), &size), ERROR_SUCCESS);
        EXPECT_EQ(data.back(), 0xCC) << "wrote past the value's size";
        data.resize(size);
        return data;
    }

    // Any error ends the list, not only the end of the keys, so a handle without the right to
    // enumerate gives an empty list.
    static std::vector<std::string> SubKeys(HKEY key) {
        std::vector<std::string> names;
        char name[256];
        for (DWORD index = 0; RegEnumKeyA(key, index, name, sizeof name) == ERROR_SUCCESS; ++index)
            names.emplace_back(name);
        return names;
    }

    // The size is room on the way in and the length of the name on the way out, so it is set again
    // for each round; otherwise a short name would leave too little room for a longer one.
    static std::vector<std::string> ValueNames(HKEY key) {
        std::vector<std::string> names;
        char name[256];
        DWORD size = sizeof name;
        for (DWORD index = 0; RegEnumValueA(key, index, name, &size, nullptr, nullptr, nullptr, nullptr) ==
                              ERROR_SUCCESS;
             ++index, size = sizeof name)
            names.emplace_back(name);
        return names;
    }
};

TEST_F(RegistryStoreTest, EveryTypeKeepsItsBytesAcrossReopening) {
    const DWORD dword = 0x12345678;
    // The cases include a string stored without its zero, which must not gain one, a value with no
    // data, and the empty name, which stands for the key's default value.
    const struct {
        const char* name;
        DWORD type;
        Bytes data;
    } cases[] = {
        {"Text", REG_SZ, BytesOf(std::string_view("hello\0", 6))},
        {"Unterminated", REG_SZ, BytesOf("abc")},
        {"Expand", REG_EXPAND_SZ, BytesOf(std::string_view("%TEMP%\\x\0", 9))},
        {"Multi", REG_MULTI_SZ, BytesOf(std::string_view("one\0two\0\0", 9))},
        {"Number", REG_DWORD, Bytes(reinterpret_cast<const BYTE*>(&dword), reinterpret_cast<const BYTE*>(&dword) + 4)},
        {"Binary", REG_BINARY, Bytes{0x00, 0xFF, 0x00, 0x80, 0x7F}},
        {"Nothing", REG_NONE, Bytes{}},
        {"", REG_SZ, BytesOf(std::string_view("default\0", 8))},
    };
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Test");
    for (const auto& c : cases)
        Set(key, c.name, c.type, c.data);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    ASSERT_EQ(Open(HKEY_CURRENT_USER, "Software\\Test", KEY_READ, key), ERROR_SUCCESS);
    for (const auto& c : cases) {
        // Not the type of any case, so the check shows that the call sets it.
        DWORD type = 99;
        EXPECT_EQ(Query(key, c.name, &type), c.data) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
    }
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, nullptr, nullptr, nullptr, nullptr, &size), ERROR_SUCCESS)
        << "a null name is the default value";
    // "default" has 7 letters, and the stored zero makes 8.
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(RegistryStoreTest, RewritingAValueReplacesTypeAndData) {
    HKEY key = Create(HKEY_CURRENT_USER, "K");
    Set(key, "V", REG_BINARY, Bytes(100, 7));
    // The name differs only in case, so this replaces the 100 bytes with 2 and does not add a
    // second value.
    Set(key, "v", REG_SZ, BytesOf(std::string_view("x\0", 2)));
    DWORD type = 0;
    EXPECT_EQ(Query(key, "V", &type), BytesOf(std::string_view("x\0", 2)));
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(ValueNames(key), std::vector<std::string>{"V"}) << "first spelling kept";
    RegCloseKey(key);
}

TEST_F(RegistryStoreTest, KeysAndValueNamesAreCaseBlind) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Acme");
    Set(key, "Name", REG_SZ, BytesOf("v"));
    RegCloseKey(key);

    ASSERT_EQ(Open(HKEY_CURRENT_USER, "SOFTWARE\\acme", KEY_READ, key), ERROR_SUCCESS);
    EXPECT_EQ(Query(key, "nAME"), BytesOf("v"));
    RegCloseKey(key);

    DWORD disposition = 0;
    // Creating with another spelling must find the key made above and leave its first spelling in
    // place, so "Software" still has one subkey.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "software\\ACME", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);
    ASSERT_EQ(Open(HKEY_CURRENT_USER, "Software", KEY_READ, key), ERROR_SUCCESS);
    EXPECT_EQ(SubKeys(key), std::vector<std::string>{"Acme"});
    RegCloseKey(key);
}

TEST_F(RegistryStoreTest, RootsAreSeparateTreesAndStartEmpty) {
    // The roots can be used without being opened first.
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS})
        EXPECT_TRUE(SubKeys(root).empty());
    RegCloseKey(Create(HKEY_LOCAL_MACHINE, "Only\\Here"));
    HKEY key = nullptr;
    EXPECT_EQ(Open(HKEY_CURRENT_USER, "Only", KEY_READ, key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, "Only\\Here", KEY_READ, key), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(RegistryStoreTest, CreateMakesTheWholePathAndGivesTheClassToTheLastKey) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    char options[] = "Options";
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "a\\b\\c", 0, options, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    char keyClass[32];
    // Holds the room of 32 on the way in and comes back as 7, the length without the zero. That is
    // why it is set again before the second query.
    DWORD classSize = sizeof keyClass;
    ASSERT_EQ(RegQueryInfoKeyA(key, keyClass, &classSize, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_STREQ(keyClass, "Options");
    EXPECT_EQ(classSize, 7u);
    RegCloseKey(key);

    ASSERT_EQ(Open(HKEY_CURRENT_USER, "a\\b", KEY_READ, key), ERROR_SUCCESS);
    classSize = sizeof keyClass;
    ASSERT_EQ(RegQueryInfoKeyA(key, keyClass, &classSize, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    // The keys made on the way to the last one get no class.
    EXPECT_STREQ(keyClass, "");
    RegCloseKey(key);
}

TEST_F(RegistryStoreTest, MalformedCallsAreRefused) {
    HKEY key = nullptr;
    EXPECT_EQ(Open(HKEY_CURRENT_USER, "\\Leading", KEY_READ, key), ERROR_BAD_PATHNAME);
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, nullptr, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "x", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
    // Null data is refused only because a size of 4 comes with it; null with size 0 is a valid
    // empty value.
    EXPECT_EQ(RegSetValueExA(HKEY_CURRENT_USER, "v", 0, REG_BINARY, nullptr, 4), ERROR_NOACCESS);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryStoreTest, AStoreFileThatIsNoDatabaseIsReported) {
    const auto file = m_folder / "garbage.db";
    FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("this is not a database, just some text that fills a page header", out);
    std::fclose(out);
    UseStore(file);
    HKEY key = nullptr;
    // Choosing the store reports nothing here; the bad file is noticed by the first call that uses
    // it.
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "K", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(key, nullptr);
}

TEST_F(RegistryStoreTest, HandlesThatAreNotOpenAreRefused) {
    HKEY key = Create(HKEY_CURRENT_USER, "K");
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    const HKEY madeUp = reinterpret_cast<HKEY>(uintptr_t{12345678});
    // Three kinds of bad handle: one that was open and is closed, one that was never given out,
    // and null.
    for (HKEY bad : {key, madeUp, HKEY{}}) {
        DWORD size = 0;
        EXPECT_EQ(RegCloseKey(bad), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegQueryValueExA(bad, "v", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegSetValueExA(bad, "v", 0, REG_NONE, nullptr, 0), ERROR_INVALID_HANDLE);
    }
    // A root was never opened, yet closing it counts as success.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
}

TEST_F(RegistryStoreTest, AccessRightsOfTheHandleAreHonoured) {
    RegCloseKey(Create(HKEY_CURRENT_USER, "K\\Existing"));
    HKEY key = nullptr;
    ASSERT_EQ(Open(HKEY_CURRENT_USER, "K", KEY_READ, key), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, "v", 0, REG_NONE, nullptr, 0), ERROR_ACCESS_DENIED);
    // No value "v" exists, so the error also shows that the right is checked before the value is
    // looked up.
    EXPECT_EQ(RegDeleteValueA(key, "v"), ERROR_ACCESS_DENIED);
    HKEY child = nullptr;
    EXPECT_EQ(RegCreateKeyExA(key, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr),
              ERROR_ACCESS_DENIED);
    ASSERT_EQ(RegCreateKeyExA(key, "Existing", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr),
              ERROR_SUCCESS)
        << "opening an existing key needs no right to create";
    RegCloseKey(child);
    RegCloseKey(key);

    // KEY_WRITE holds neither the right to query values nor the right to enumerate subkeys.
    ASSERT_EQ(Open(HKEY_CURRENT_USER, "K", KEY_WRITE, key), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    char name[16];
    EXPECT_EQ(RegEnumKeyA(key, 0, name, sizeof name), ERROR_ACCESS_DENIED);
    RegCloseKey(key);
}

TEST_F(RegistryStoreTest, DeleteKeyRefusesKeysWithSubkeysAndRoots) {
    RegCloseKey(Create(HKEY_CURRENT_USER, "Parent\\Child"));
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Parent"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Parent\\Missing"), ERROR_FILE_NOT_FOUND);
    // An empty path means the key of the handle itself, here a root, which cannot be deleted.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);

    HKEY child = nullptr;
    ASSERT_EQ(Open(HKEY_CURRENT_USER, "Parent\\Child", KEY_ALL_ACCESS, child), ERROR_SUCCESS);
    Set(child, "v", REG_SZ, BytesOf("x"));
    // Deletes the key while a handle to it is open.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "PARENT\\child"), ERROR_SUCCESS);
    DWORD size = 0;
    // The handle itself is still valid, so the error is ERROR_KEY_DELETED and not
    // ERROR_INVALID_HANDLE, and the handle still has to be closed.
    EXPECT_EQ(RegQueryValueExA(child, "v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(RegSetValueExA(child, "v", 0, REG_NONE, nullptr, 0), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(child), ERROR_SUCCESS);

    HKEY again = Create(HKEY_CURRENT_USER, "Parent\\Child");
    EXPECT_TRUE(ValueNames(again).empty()) << "a deleted key's values go with it";
    RegCloseKey(again);
    // The child goes first, because a key with subkeys is refused.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Parent\\Child"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Parent"), ERROR_SUCCESS);
    EXPECT_TRUE(SubKeys(HKEY_CURRENT_USER).empty());
}

TEST_F(RegistryStoreTest, DeleteValue) {
    HKEY key = Create(HKEY_CURRENT_USER, "K");
    Set(key, "a", REG_SZ, BytesOf("1"));
    Set(key, "b", REG_SZ, BytesOf("2"));
    EXPECT_EQ(RegDeleteValueA(key, "A"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(key, "a"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ValueNames(key), std::vector<std::string>{"b"});
    RegCloseKey(key);
}

TEST_F(RegistryStoreTest, SubkeysEnumerateByNameAndValuesByCreation) {
    HKEY key = Create(HKEY_CURRENT_USER, "K");
    for (const char* name : {"beta", "Alpha", "gamma", "_under"})
        RegCloseKey(Create(key, name));
    for (const char* name : {"zeta", "Eta", "alpha"})
        Set(key, name, REG_BINARY, Bytes(3, 1));
    Set(key, "longest value name", REG_BINARY, Bytes(10, 1));

    // The order ignores case, and "_under" comes last because "_" lies after the capital letters
    // in ASCII; compared in lower case it would come first.
    EXPECT_EQ(SubKeys(key), (std::vector<std::string>{"Alpha", "beta", "gamma", "_under"}));
    EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"zeta", "Eta", "alpha", "longest value name"}));

    char name[64];
    DWORD size = sizeof name;
    // There are four subkeys and four values, so index 4 is the first one past the end.
    EXPECT_EQ(RegEnumKeyExA(key, 4, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegEnumValueA(key, 4, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

    // The class length starts at 9 to show that the call sets it to 0 when no subkey has a class.
    DWORD subKeys = 0, maxSubKey = 0, maxClass = 9, values = 0, maxValueName = 0, maxValue = 0;
    FILETIME written{};
    ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, &maxClass, &values,
                               &maxValueName, &maxValue, nullptr, &written),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 4u);
    // Lengths leave out the zero: "_under" has 6 letters, and "longest value name" below has 18.
    EXPECT_EQ(maxSubKey, 6u);
    EXPECT_EQ(maxClass, 0u);
    EXPECT_EQ(values, 4u);
    EXPECT_EQ(maxValueName, 18u);
    EXPECT_EQ(maxValue, 10u);
    // The high half of a FILETIME grows by one about every 429 seconds, which is 2^32 steps of 100
    // ns.
    EXPECT_GT(written.dwHighDateTime, 0x01D00000u) << "a write time after 2014";
    RegCloseKey(key);
}

TEST_F(RegistryStoreTest, SmallBuffersGiveMoreData) {
    HKEY key = Create(HKEY_CURRENT_USER, "K");
    RegCloseKey(Create(key, "Subkey", "Klass"));
    Set(key, "Value", REG_BINARY, Bytes(8, 5));

    BYTE data[8] = {};
    // One byte short of the 8 stored. The call must report the size needed and leave the buffer
    // alone.
    DWORD size = 7;
    EXPECT_EQ(RegQueryValueExA(key, "Value", nullptr, nullptr, data, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(data[0], 0) << "nothing copied";
    // A data buffer without a size cannot be checked, so it is refused.
    EXPECT_EQ(RegQueryValueExA(key, "Value", nullptr, nullptr, data, nullptr), ERROR_INVALID_PARAMETER);

    char name[6];
    DWORD nameSize = 5;  // "Value" needs 6 with its zero
    size = sizeof data;
    // The data would fit here, so the name alone causes the error. In the next call the name fits
    // and the data is too long.
    EXPECT_EQ(RegEnumValueA(key, 0, name, &nameSize, nullptr, nullptr, data, &size), ERROR_MORE_DATA);
    nameSize = 6;
    size = 4;
    EXPECT_EQ(RegEnumValueA(key, 0, name, &nameSize, nullptr, nullptr, data, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 8u);
    nameSize = 6;
    size = sizeof data;
    DWORD type = 0;
    EXPECT_EQ(RegEnumValueA(key, 0, name, &nameSize, nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Value");
    // 6 went in as room with the zero, and 5 comes out as length without it.
    EXPECT_EQ(nameSize, 5u);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(size, 8u);

    // "Subkey" needs 7 bytes with its zero.
    EXPECT_EQ(RegEnumKeyA(key, 0, name, 6), ERROR_MORE_DATA);
    char longer[7];
    EXPECT_EQ(RegEnumKeyA(key, 0, longer, sizeof longer), ERROR_SUCCESS);
    EXPECT_STREQ(longer, "Subkey");
    char keyClass[5];
    DWORD classSize = sizeof keyClass;
    nameSize = sizeof longer;
    // The name fits in its 7 bytes, but "Klass" needs 6 and has 5, so the class alone is enough to
    // fail the call.
    EXPECT_EQ(RegEnumKeyExA(key, 0, longer, &nameSize, nullptr, keyClass, &classSize, nullptr), ERROR_MORE_DATA);
    RegCloseKey(key);
}

TEST_F(RegistryStoreTest, EachStoreFileIsItsOwnRegistry) {
    RegCloseKey(Create(HKEY_CURRENT_USER, "InFirst"));
    HKEY held = nullptr;
    ASSERT_EQ(Open(HKEY_CURRENT_USER, "InFirst", KEY_ALL_ACCESS, held), ERROR_SUCCESS);

    UseStore(m_folder / "sub" / "second.db");
    HKEY key = nullptr;
    EXPECT_EQ(Open(HKEY_CURRENT_USER, "InFirst", KEY_READ, key), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(std::filesystem::exists(m_folder / "sub" / "second.db")) << "folders are created";
    Set(held, "v", REG_SZ, BytesOf("first"));  // an open key stays in its own store

    // Back to the first store, where the value written through the held key must have arrived.
    UseStore(m_folder / "registry.db");
    ASSERT_EQ(Open(HKEY_CURRENT_USER, "InFirst", KEY_READ, key), ERROR_SUCCESS);
    EXPECT_EQ(Query(key, "v"), BytesOf("first"));
    RegCloseKey(key);
    RegCloseKey(held);
}

TEST_F(RegistryStoreTest, ARemovedStoreFileStartsAfresh) {
    RegCloseKey(Create(HKEY_CURRENT_USER, "Gone"));
    // On Linux a removed file lives on for those who have it open, so a store kept open would
    // still show the old key. The next call has to notice that the path is gone.
    std::filesystem::remove(m_folder / "registry.db");
    HKEY key = nullptr;
    EXPECT_EQ(Open(HKEY_CURRENT_USER, "Gone", KEY_READ, key), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryStoreTest, WithoutVnRegistryTheStoreLivesInTheConfigFolder) {
    const char* keptHome = std::getenv("HOME");
    // Copied, because the pointer from getenv may no longer be valid once setenv changes the
    // variable.
    const std::string home = keptHome ? keptHome : "";
    // Stops the test early, since the variable is removed further down and not put back to an
    // earlier value.
    ASSERT_EQ(std::getenv("XDG_CONFIG_HOME"), nullptr) << "the test environment sets no config folder";
    unsetenv("VN_REGISTRY");
    setenv("XDG_CONFIG_HOME", (m_folder / "config").c_str(), 1);
    RegCloseKey(Create(HKEY_CURRENT_USER, "K"));
    EXPECT_TRUE(std::filesystem::exists(m_folder / "config" / "vntools" / "registry.db"));

    // With neither variable set, the store goes to .config below the home folder.
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", (m_folder / "home").c_str(), 1);
    RegCloseKey(Create(HKEY_CURRENT_USER, "K"));
    EXPECT_TRUE(std::filesystem::exists(m_folder / "home" / ".config" / "vntools" / "registry.db"));
    // The environment belongs to the whole process, so later tests would otherwise keep the
    // temporary home.
    setenv("HOME", home.c_str(), 1);
}

TEST_F(RegistryStoreTest, TwoProcessesWritingAtOnceLoseNothing) {
    constexpr int kValuesEach = 200;
    HKEY key = Create(HKEY_CURRENT_USER, "Shared");
    // Uses the store before the fork, so both children start with a key already open and in use.
    // It is also the extra one in the count below.
    Set(key, "before", REG_DWORD, Bytes(4, 0));

    pid_t children[2];
    for (int child = 0; child < 2; ++child) {
        children[child] = fork();
        ASSERT_GE(children[child], 0);
        if (children[child] == 0) {
            // The inherited handle must work in the child too.
            int failures = 0;
            for (int index = 0; index < kValuesEach; ++index) {
                const std::string name = "p" + std::to_string(child) + "-" + std::to_string(index);
                // Both the names and the numbers tell the writers apart: "p0-5" holds 5 and "p1-5"
                // holds 1005.
                const DWORD value = static_cast<DWORD>(child * 1000 + index);
                // Failures are only counted, since a failed check in the child would be recorded
                // in the child's copy of the test state and not in the parent's.
                failures += RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                           sizeof value) != ERROR_SUCCESS;
            }
            // Ends at once, without the exit handlers and the rest of the test that the child took
            // over from its parent.
            _exit(failures == 0 ? 0 : 1);
        }
    }
    // Both writers have to be finished before the values are counted.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                               nullptr, nullptr),
              ERROR_SUCCESS);
    // 2 * 200 + 1 = 401. A write lost to the other process would make the count smaller.
    EXPECT_EQ(values, 2u * kValuesEach + 1);
    for (int child = 0; child < 2; ++child)
        for (int index = 0; index < kValuesEach; ++index) {
            const std::string name = "p" + std::to_string(child) + "-" + std::to_string(index);
            DWORD value = 0;
            DWORD size = sizeof value;
            ASSERT_EQ(RegQueryValueExA(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
                      ERROR_SUCCESS)
                << name;
            EXPECT_EQ(value, static_cast<DWORD>(child * 1000 + index));
        }
    RegCloseKey(key);
}

}  // namespace
