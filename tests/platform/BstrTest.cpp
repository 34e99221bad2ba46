#include "platform/Ole.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Bstr, NullReadsAsEmpty) {
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    SysFreeString(nullptr);
    BSTR empty = SysAllocString(u"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    EXPECT_EQ(empty[0], 0);
    EXPECT_EQ(VarBstrCmp(nullptr, empty, LOCALE_USER_DEFAULT, 0), VARCMP_EQ);
    SysFreeString(empty);
}

TEST(Bstr, LengthCountsEmbeddedZerosAndTheTextIsTerminated) {
    BSTR text = SysAllocStringLen(u"ab\0cd", 5);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 5u);
    EXPECT_EQ(SysStringByteLen(text), 10u);
    EXPECT_EQ(text[4], u'd');
    EXPECT_EQ(text[5], 0);
    uint32_t prefix = 0;
    std::memcpy(&prefix, reinterpret_cast<BYTE*>(text) - 4, 4);
    EXPECT_EQ(prefix, 10u) << "the byte length lies just before the text";
    SysFreeString(text);
}

TEST(Bstr, ByteLengthMayBeOddAndTextMayBeNull) {
    BSTR bytes = SysAllocStringByteLen("abc", 3);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(SysStringByteLen(bytes), 3u);
    EXPECT_EQ(SysStringLen(bytes), 1u);
    EXPECT_EQ(std::memcmp(bytes, "abc\0", 4), 0);
    SysFreeString(bytes);

    BSTR zeros = SysAllocStringLen(nullptr, 4);
    ASSERT_NE(zeros, nullptr);
    EXPECT_EQ(SysStringLen(zeros), 4u);
    for (int i = 0; i <= 4; ++i) {
        EXPECT_EQ(zeros[i], 0);
    }
    SysFreeString(zeros);

    EXPECT_EQ(SysAllocStringLen(u"x", 0x80000000u), nullptr) << "a byte length over 32 bits is refused";
}

TEST(Bstr, ReallocationMayReadFromTheOldText) {
    BSTR text = SysAllocString(u"hello world");
    ASSERT_TRUE(SysReAllocString(&text, text + 6));
    EXPECT_EQ(SysStringLen(text), 5u);
    EXPECT_EQ(std::u16string(text), u"world");
    ASSERT_TRUE(SysReAllocStringLen(&text, text, 2));
    EXPECT_EQ(std::u16string(text), u"wo");
    SysFreeString(text);
}

TEST(Bstr, ComparisonIsByUnits) {
    BSTR shorter = SysAllocString(u"ab");
    BSTR longer = SysAllocString(u"abc");
    BSTR upper = SysAllocString(u"B");
    EXPECT_EQ(VarBstrCmp(shorter, longer, LOCALE_USER_DEFAULT, 0), VARCMP_LT);
    EXPECT_EQ(VarBstrCmp(longer, shorter, LOCALE_USER_DEFAULT, 0), VARCMP_GT);
    EXPECT_EQ(VarBstrCmp(upper, shorter, LOCALE_USER_DEFAULT, 0), VARCMP_LT);
    SysFreeString(shorter);
    SysFreeString(longer);
    SysFreeString(upper);
}

}  // namespace
