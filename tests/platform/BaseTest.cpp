#include "platform/Base.h"

#include <gtest/gtest.h>

// The platform's fixed-width types must keep their widths in this 64-bit build.
static_assert(sizeof(DWORD) == 4 && sizeof(LONG) == 4 && sizeof(BOOL) == 4 && sizeof(HRESULT) == 4);
static_assert(sizeof(UINT) == 4 && sizeof(ULONG) == 4 && sizeof(WORD) == 2 && sizeof(OLECHAR) == 2);
static_assert(sizeof(FILETIME) == 8 && sizeof(SYSTEMTIME) == 16);

TEST(Base, WordHelpersSplitAndJoin) {
    EXPECT_EQ(MAKELONG(0x1234, 0xABCD), 0xABCD1234u);
    EXPECT_EQ(LOWORD(0xABCD1234u), 0x1234);
    EXPECT_EQ(HIWORD(0xABCD1234u), 0xABCD);
}
