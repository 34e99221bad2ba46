#include "platform/String.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(const CString& text) { return std::string(static_cast<LPCSTR>(text), text.GetLength()); }

TEST(StringFormatMessage, InsertsInTheOrderOfTheirNumbers) {
    CString text;
    text.FormatMessage("%2 before %1, %1 again", "one", "two");
    EXPECT_EQ(Text(text), "two before one, one again");
    text.FormatMessage("%1!d! files, %2!04x!, %3!I64u!, %4", -3, 255, 1ULL << 40, "end");
    EXPECT_EQ(Text(text), "-3 files, 00ff, 1099511627776, end");
    text.FormatMessage("no inserts%n100%%");
    EXPECT_EQ(Text(text), "no inserts\r\n100%");
}

TEST(StringFormatMessage, MalformedTemplateGivesEmptyText) {
    CString text("old");
    text.FormatMessage("%1!d", 5);
    EXPECT_TRUE(text.IsEmpty());
    text = "old";
    text.FormatMessage(nullptr);
    EXPECT_TRUE(text.IsEmpty());
}

}  // namespace
