/*
 * Checks CSystem's registry calls for text, numbers, binary data, listing and deletion, and then
 * its number checks and system error texts. The registry tests write through CSystem, or through
 * SetRaw where the exact bytes matter, and read the result back from the store. A missing key or
 * value shows up as the caller's default, a zero size or false, in several cases with a code in
 * the shared last error. That code is reset where one left by an earlier call could satisfy the
 * check. The number and message tests need no registry store.
 */
#include "tools/System.h"

#include "support/TempRegistry.h"
#include "tools/Registry.h"

#include <string>
#include <vector>

namespace {

std::string Text(const CString& text) { return std::string(static_cast<LPCSTR>(text), text.GetLength()); }

class SystemRegistryTest : public TempRegistryTest {
protected:
    // Stores the bytes exactly as given, so a test can write a text value that has no closing zero
    // or has one in the middle.
    static void SetRaw(const char* subkey, const char* name, DWORD type, std::string_view bytes) {
        CRegistry key(subkey, HKEY_CURRENT_USER, true, KEY_ALL_ACCESS);
        std::vector<BYTE> data(bytes.begin(), bytes.end());
        ASSERT_EQ(key.Write(name, type, data.data(), static_cast<DWORD>(data.size())), ERROR_SUCCESS);
    }
};

TEST_F(SystemRegistryTest, TextValuesRoundTripAndMissingOnesGiveTheDefault) {
    EXPECT_FALSE(CSystem::DoesKeyExist(HKEY_CURRENT_USER, "Software\\A"));
    EXPECT_TRUE(CSystem::SetRegistryValueString(HKEY_CURRENT_USER, "Software\\A", "Name", "value"));
    // The empty name stands for the key's default value, kept apart from the value called Name.
    EXPECT_TRUE(CSystem::SetRegistryValueString(HKEY_CURRENT_USER, "Software\\A", "", "default"));
    // Key names are matched without case.
    EXPECT_TRUE(CSystem::DoesKeyExist(HKEY_CURRENT_USER, "software\\a"));
    EXPECT_EQ(Text(CSystem::QueryRegistryValueString(HKEY_CURRENT_USER, "Software\\A", "Name", "x")), "value");
    EXPECT_EQ(Text(CSystem::QueryRegistryValueString(HKEY_CURRENT_USER, "Software\\A", "", "x")), "default");

    CSystem::ResetLastSystemError();
    // A missing value gives the caller's default and still records why the read failed.
    EXPECT_EQ(Text(CSystem::QueryRegistryValueString(HKEY_CURRENT_USER, "Software\\A", "Missing", "x")), "x");
    EXPECT_EQ(CSystem::GetLastSystemError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(Text(CSystem::QueryRegistryValueString(HKEY_CURRENT_USER, "Software\\None", "Name", "y")), "y");
    EXPECT_FALSE(CSystem::DoesKeyExist(HKEY_CURRENT_USER, "Software\\None")) << "reads create nothing";
}

TEST_F(SystemRegistryTest, TextReadsStopAtTheStoredBytes) {
    SetRaw("T", "unterminated", REG_SZ, "abc");
    // The length is given because a plain literal would end at its inner zero and store only ab.
    SetRaw("T", "inner zero", REG_SZ, std::string_view("ab\0cd", 5));
    SetRaw("T", "empty", REG_SZ, "");
    EXPECT_EQ(Text(CSystem::QueryRegistryValueString(HKEY_CURRENT_USER, "T", "unterminated", "")), "abc");
    // All five bytes are stored, but the text ends at the first zero.
    EXPECT_EQ(Text(CSystem::QueryRegistryValueString(HKEY_CURRENT_USER, "T", "inner zero", "")), "ab");
    // The value exists and is empty, so the default d must not take its place.
    EXPECT_EQ(Text(CSystem::QueryRegistryValueString(HKEY_CURRENT_USER, "T", "empty", "d")), "");
}

TEST_F(SystemRegistryTest, NumbersAndBinaryValues) {
    // Writing makes the missing keys on the way. The number is close to the top of the range, so
    // it would show a value cut or changed in sign.
    EXPECT_TRUE(CSystem::SetRegistryValueDWORD(HKEY_CURRENT_USER, "Software\\New\\Deep", "n", 0xFFFFFFFE));
    EXPECT_EQ(CSystem::QueryRegistryValueDWORD(HKEY_CURRENT_USER, "Software\\New\\Deep", "n", 1), 0xFFFFFFFEu);
    EXPECT_EQ(CSystem::QueryRegistryValueDWORD(HKEY_CURRENT_USER, "Software\\New\\Deep", "m", 7), 7u);
    // A missing key gives the default just as a missing value does.
    EXPECT_EQ(CSystem::QueryRegistryValueDWORD(HKEY_CURRENT_USER, "Software\\Gone", "n", 9), 9u);

    const BYTE data[] = {1, 2, 3, 0, 5};
    EXPECT_TRUE(CSystem::SetRegistryValueBin(HKEY_CURRENT_USER, "Bin", "b", data, sizeof data));
    EXPECT_EQ(CSystem::QueryRegistryValueBinSize(HKEY_CURRENT_USER, "Bin", "b"), 5u);
    EXPECT_EQ(CSystem::QueryRegistryValueBinSize(HKEY_CURRENT_USER, "Gone", "b"), 0u);
    BYTE read[8] = {};
    EXPECT_TRUE(CSystem::QueryRegistryValueBin(HKEY_CURRENT_USER, "Bin", "b", read, sizeof read));
    // The buffer has room for 8 bytes, and only the 5 that were stored are compared.
    EXPECT_EQ(std::vector<BYTE>(read, read + 5), std::vector<BYTE>(data, data + 5));
    // The nines are markers: they show that the buffer keeps its content when the 5 stored bytes
    // do not fit.
    BYTE small[2] = {9, 9};
    EXPECT_TRUE(CSystem::QueryRegistryValueBin(HKEY_CURRENT_USER, "Bin", "b", small, sizeof small))
        << "true whenever the key opened";
    EXPECT_EQ(small[0], 9) << "a value larger than the buffer is not read";
    EXPECT_FALSE(CSystem::QueryRegistryValueBin(HKEY_CURRENT_USER, "Gone", "b", read, sizeof read));
}

TEST_F(SystemRegistryTest, SubKeysOfAnyNameLengthAreListed) {
    CStringList names;
    // An entry put in beforehand shows that listing adds to the caller's list and does not clear
    // it.
    names.AddTail("kept");
    ASSERT_TRUE(CSystem::SetRegistryValueDWORD(HKEY_CURRENT_USER, "Root\\Empty", "n", 1));
    // A key without subkeys is a success that adds nothing; only a key that cannot be opened gives
    // false.
    EXPECT_TRUE(CSystem::EnumSubKeys(HKEY_CURRENT_USER, "Root\\Empty", names));
    EXPECT_EQ(names.GetCount(), 1);

    // 400 characters go past the 255 that Windows allows for a key name, so a buffer sized for
    // that limit would not hold it.
    const std::string longName(400, 'k');
    ASSERT_TRUE(CSystem::SetRegistryValueDWORD(HKEY_CURRENT_USER, CVNPath("Root\\") + longName.c_str(), "n", 1));
    EXPECT_TRUE(CSystem::EnumSubKeys(HKEY_CURRENT_USER, "Root", names));
    // The entry kept from before, Empty and the long name make three; the earlier listing of
    // Root\Empty added none.
    ASSERT_EQ(names.GetCount(), 3);
    POSITION position = names.GetHeadPosition();
    EXPECT_EQ(Text(names.GetNext(position)), "kept");
    EXPECT_EQ(Text(names.GetNext(position)), "Empty");
    EXPECT_EQ(Text(names.GetNext(position)), longName);

    CSystem::ResetLastSystemError();
    EXPECT_FALSE(CSystem::EnumSubKeys(HKEY_CURRENT_USER, "Missing", names));
    EXPECT_EQ(CSystem::GetLastSystemError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(SystemRegistryTest, DeletingKeysAndValues) {
    ASSERT_TRUE(CSystem::SetRegistryValueString(HKEY_CURRENT_USER, "P\\Child", "v", "x"));
    ASSERT_TRUE(CSystem::SetRegistryValueString(HKEY_CURRENT_USER, "P", "w", "y"));
    EXPECT_TRUE(CSystem::DeleteRegistryValue(HKEY_CURRENT_USER, "P", "w"));
    // Cleared so that the code checked next belongs to the second deletion, which finds the value
    // already gone.
    CSystem::ResetLastSystemError();
    EXPECT_FALSE(CSystem::DeleteRegistryValue(HKEY_CURRENT_USER, "P", "w"));
    EXPECT_EQ(CSystem::GetLastSystemError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(CSystem::DeleteRegistryKey(HKEY_CURRENT_USER, "P", "Child"));
    EXPECT_FALSE(CSystem::DoesKeyExist(HKEY_CURRENT_USER, "P\\Child"));
    // Here the parent key itself is missing, and that is reported with the same code as a missing
    // value.
    EXPECT_FALSE(CSystem::DeleteRegistryKey(HKEY_CURRENT_USER, "Q", "Child"));
    EXPECT_EQ(CSystem::GetLastSystemError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// Value and validity are separate expectations, because the conversion gives a number even for a
// text that the check rejects.
struct HexCase {
    const char* text;
    DWORD value;
    bool valid;
};

class HexTextTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexTextTest, ConvertsAndChecks) {
    EXPECT_EQ(CSystem::ConvertHexStringToDecimalValue(GetParam().text), GetParam().value) << GetParam().text;
    EXPECT_EQ(CSystem::IsValidHexValue(GetParam().text), GetParam().valid) << GetParam().text;
}

// Each digit is added to 16 times the value so far. In 0x1G the 1 becomes 16 and G adds its
// distance from '0', which is 71 - 48 = 23, so the result is 39 although the text is invalid.
// 100000000 has nine digits and equals 2 to the power 32, so it wraps to 0 in a DWORD and still
// counts as valid. An empty text and a bare 0x are valid zeros.
INSTANTIATE_TEST_SUITE_P(Texts, HexTextTest,
                         ::testing::Values(HexCase{"0xff", 255, true}, HexCase{"0x1F", 31, true},
                                           HexCase{"x1F", 31, true}, HexCase{"1F", 31, true},
                                           HexCase{"FFFFFFFF", 0xFFFFFFFF, true}, HexCase{"0x", 0, true},
                                           HexCase{"", 0, true}, HexCase{"ab", 0xAB, true},
                                           HexCase{"0x1G", 16 + ('G' - '0'), false},
                                           HexCase{"100000000", 0, true}));

TEST(SystemNumberTexts, DecimalChecks) {
    // Only the digits 0 to 9 are accepted, so a sign or a leading blank fails, while an empty text
    // has no wrong character and passes.
    EXPECT_TRUE(CSystem::IsValidDecimalValue(""));
    EXPECT_TRUE(CSystem::IsValidDecimalValue("0123456789"));
    EXPECT_FALSE(CSystem::IsValidDecimalValue("-1"));
    EXPECT_FALSE(CSystem::IsValidDecimalValue("1a"));
    EXPECT_FALSE(CSystem::IsValidDecimalValue(" 1"));
}

TEST(SystemErrorText, SystemMessagesWithoutLineEndAndWithTheInsert) {
    EXPECT_EQ(Text(CSystem::GetSystemErrorText(ERROR_FILE_NOT_FOUND, "")), "The system cannot find the file specified.");
    // With an empty insert the %1 stays in the message as written; the next check gives a path and
    // sees it filled in.
    EXPECT_EQ(Text(CSystem::GetSystemErrorText(ERROR_BAD_EXE_FORMAT, "")), "%1 is not a valid Win32 application.");
    EXPECT_EQ(Text(CSystem::GetSystemErrorText(ERROR_BAD_EXE_FORMAT, "C:\\a b\\x.exe")),
              "C:\\a b\\x.exe is not a valid Win32 application.");
    // A second insert stays as written: there is only one argument.
    EXPECT_EQ(Text(CSystem::GetSystemErrorText(ERROR_MR_MID_NOT_FOUND, "7")),
              "The system cannot find message text for message number 0x7 in the message file for %2.");
    // A code the system has no message for gives an empty text.
    EXPECT_EQ(Text(CSystem::GetSystemErrorText(0x1234567, "x")), "");
}

}  // namespace
