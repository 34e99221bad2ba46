#include "platform/Errors.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CodePageConversion, InvalidSequencesAndBufferSizes) {
    WCHAR wide[8];
    EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "\x93", 1, wide, 8), 0) << "a cut double-byte character";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    EXPECT_EQ(MultiByteToWideChar(932, 0, "\x93\xFA\x96\x7B", 4, nullptr, 0), 2);
    EXPECT_EQ(MultiByteToWideChar(932, 0, "\x93\xFA\x96\x7B", 4, wide, 1), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    const WCHAR japan[] = {0x65E5, 0x672C, 0};
    char bytes[8];
    EXPECT_EQ(WideCharToMultiByte(932, 0, reinterpret_cast<LPCWSTR>(japan), -1, bytes, 8, nullptr, nullptr), 5);
    EXPECT_STREQ(bytes, "\x93\xFA\x96\x7B");
    BOOL usedDefault = FALSE;
    EXPECT_EQ(WideCharToMultiByte(437, 0, reinterpret_cast<LPCWSTR>(japan), 2, bytes, 8, nullptr, &usedDefault), 2);
    EXPECT_EQ(std::string(bytes, 2), "??");
    EXPECT_TRUE(usedDefault);
}

}  // namespace
