#include "tools/Registry.h"

#include "support/TempRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RegistryTest : public TempRegistryTest {
protected:
    static void SetRaw(const char* name, DWORD type, std::string_view bytes) {
        CRegistry key("Test", HKEY_CURRENT_USER, true, KEY_ALL_ACCESS);
        std::vector<BYTE> data(bytes.begin(), bytes.end());
        ASSERT_EQ(key.Write(name, type, data.data(), static_cast<DWORD>(data.size())), ERROR_SUCCESS);
    }

    static std::string ClassOf(const char* subKey) {
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, subKey, 0, KEY_READ, &key), ERROR_SUCCESS);
        char keyClass[32] = {};
        DWORD size = sizeof keyClass;
        EXPECT_EQ(RegQueryInfoKeyA(key, keyClass, &size, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        return keyClass;
    }
};

TEST_F(RegistryTest, OpenWithCreateMakesAnOptionsKeyWithFullAccess) {
    CRegistry missing;
    EXPECT_FALSE(missing.Open("Software\\New", FALSE, KEY_ALL_ACCESS));

    CRegistry created("Software\\New", HKEY_CURRENT_USER, true, KEY_READ);
    EXPECT_EQ(created.Write("n", 1), ERROR_SUCCESS) << "created with full access, whatever was asked";
    EXPECT_EQ(ClassOf("Software\\New"), "Options");

    CRegistry reopened("Software\\New", HKEY_CURRENT_USER, true, KEY_READ);
    EXPECT_EQ(reopened.Read("n", 0), 1);
    EXPECT_EQ(reopened.Write("n", 2), ERROR_ACCESS_DENIED) << "an existing key opens with the access asked for";
}

TEST_F(RegistryTest, ReadsOfMissingValuesGiveTheDefaults) {
    CRegistry key("Test", HKEY_CURRENT_USER, true, KEY_ALL_ACCESS);
    CRegistry none;
    for (CRegistry* registry : {&key, &none}) {
        EXPECT_EQ(registry->Read("missing", 42), 42);
        int value = 0;
        EXPECT_NE(registry->Read("missing", &value, 7), ERROR_SUCCESS);
        EXPECT_EQ(value, 7);
        EXPECT_EQ(registry->Read("missing", "fallback"), "fallback");
    }
    EXPECT_EQ(none.Write("n", 1), ERROR_INVALID_HANDLE) << "the registry reports the missing key";
}

TEST_F(RegistryTest, NumbersAndTextsRoundTrip) {
    CRegistry key("Test", HKEY_CURRENT_USER, true, KEY_ALL_ACCESS);
    ASSERT_EQ(key.Write("n", -5), ERROR_SUCCESS);
    ASSERT_EQ(key.Write("t", "hello"), ERROR_SUCCESS);
    EXPECT_EQ(key.Read("n", 0), -5);
    EXPECT_EQ(key.Read("t", ""), "hello");

    DWORD type = 0;
    DWORD size = 0;
    HKEY raw = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Test", 0, KEY_READ, &raw), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(raw, "n", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(RegQueryValueExA(raw, "t", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 6u) << "written with its terminating zero";
    RegCloseKey(raw);
}

TEST_F(RegistryTest, TextIsCutAtItsFirstZeroAndNeverReadPastItsBytes) {
    const struct {
        std::string_view stored;
        const char* expected;
    } cases[] = {
        {std::string_view("ab\0cd\0", 6), "ab"},
        {"unterminated", "unterminated"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SetRaw("t", REG_SZ, c.stored);
        CRegistry key("Test", HKEY_CURRENT_USER, false, KEY_READ);
        EXPECT_EQ(key.Read("t", "default"), c.expected);
    }
}

TEST_F(RegistryTest, BinaryValues) {
    CRegistry none;
    const BYTE bytes[] = {0, 1, 2, 0xFF, 0};
    EXPECT_EQ(none.WriteBinary("b", bytes, sizeof bytes), ERROR_INVALID_HANDLE);
    EXPECT_EQ(none.ReadBinaryNumBytes("b"), 0u);

    CRegistry key("Test", HKEY_CURRENT_USER, true, KEY_ALL_ACCESS);
    ASSERT_EQ(key.WriteBinary("b", bytes, sizeof bytes), ERROR_SUCCESS);
    ASSERT_EQ(key.Write("s", "text"), ERROR_SUCCESS);
    EXPECT_EQ(key.ReadBinaryNumBytes("b"), 5u);
    EXPECT_EQ(key.ReadBinaryNumBytes("s"), 0u) << "a REG_SZ value has no binary size";
    EXPECT_EQ(key.ReadBinaryNumBytes("missing"), 0u);

    BYTE read[8] = {};
    DWORD size = sizeof read;
    key.ReadBinary("b", read, size);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(std::vector<BYTE>(read, read + 5), std::vector<BYTE>(bytes, bytes + 5));

    size = 3;
    key.ReadBinary("b", read, size);
    EXPECT_EQ(size, 0u) << "a buffer too small reads nothing";
    size = sizeof read;
    none.ReadBinary("b", read, size);
    EXPECT_EQ(size, 0u);
}

TEST_F(RegistryTest, AssignmentTransfersTheKey) {
    CRegistry source(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(source.Open("Machine", TRUE, KEY_ALL_ACCESS));
    CRegistry target("User", HKEY_CURRENT_USER, true, KEY_ALL_ACCESS);

    target = source;
    EXPECT_EQ(source.Write("n", 1), ERROR_INVALID_HANDLE) << "the source is left without a key";
    EXPECT_EQ(target.Write("n", 2), ERROR_SUCCESS);
    EXPECT_EQ(CRegistry("Machine", HKEY_LOCAL_MACHINE, false, KEY_READ).Read("n", 0), 2);

    ASSERT_TRUE(target.Open("Other", TRUE, KEY_ALL_ACCESS));
    EXPECT_TRUE(CRegistry(HKEY_LOCAL_MACHINE).Open("Other", FALSE, KEY_READ)) << "the root came along";

    target = CRegistry("Temporary", HKEY_CURRENT_USER, true, KEY_ALL_ACCESS);
    EXPECT_EQ(target.Write("n", 3), ERROR_SUCCESS);
    EXPECT_EQ(CRegistry("Temporary", HKEY_CURRENT_USER, false, KEY_READ).Read("n", 0), 3);
}

TEST_F(RegistryTest, NamesLongerThanTheFixedBufferEnumerate) {
    const std::string longName(150, 'L');
    CRegistry key("Test", HKEY_CURRENT_USER, true, KEY_ALL_ACCESS);
    const std::vector<std::string> names = {"first", longName, "last"};
    for (const std::string& name : names) {
        ASSERT_EQ(key.Write(name.c_str(), 1), ERROR_SUCCESS);
        CRegistry((std::string("Test\\") + name).c_str(), HKEY_CURRENT_USER, true, KEY_ALL_ACCESS);
    }
    EXPECT_EQ(key.GetSubKeysCount(), 3u);

    std::vector<std::string> values, subKeys;
    CString name;
    BYTE data[4];
    for (int index = 0; key.Enum(index, name, data, sizeof data) == ERROR_SUCCESS; ++index)
        values.emplace_back(name);
    for (int index = 0; key.EnumKeys(index, name) == ERROR_SUCCESS; ++index)
        subKeys.emplace_back(name);
    EXPECT_EQ(values, names) << "values in creation order";
    EXPECT_EQ(subKeys, (std::vector<std::string>{"first", "last", longName})) << "subkeys in name order";
    EXPECT_EQ(key.EnumKeys(3, name), ERROR_NO_MORE_ITEMS);
}

TEST_F(RegistryTest, DeletesHandBackTheRegistryStatus) {
    CRegistry key("Test\\Child\\Grandchild", HKEY_CURRENT_USER, true, KEY_ALL_ACCESS);
    CRegistry parent("Test", HKEY_CURRENT_USER, false, KEY_ALL_ACCESS);
    EXPECT_EQ(parent.DeleteValue("missing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(parent.DeleteKey("Child"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(parent.DeleteKey("Child\\Grandchild"), ERROR_SUCCESS);
    EXPECT_EQ(parent.DeleteKey("Child"), ERROR_SUCCESS);
    EXPECT_EQ(parent.GetSubKeysCount(), 0u);
    EXPECT_EQ(CRegistry().DeleteKey("Test"), ERROR_INVALID_HANDLE);
}

}  // namespace
