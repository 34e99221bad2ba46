/*
 * Checks, line by line, how SplitCommandLine cuts a command line into its arguments.
 */
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SplitCase {
    const char* commandLine;
    std::vector<std::string> units;
};

class CommandLineSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CommandLineSplitTest, UnitsByThePlatformRules) {
    EXPECT_EQ(SplitCommandLine(GetParam().commandLine), GetParam().units) << GetParam().commandLine;
}

// Backslashes are plain characters unless a quote follows: two before a quote give one and the
// quote still closes, while one makes the quote literal. Inside quotes, a doubled quote gives one,
// and an unclosed quote runs to the end.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineSplitTest,
    ::testing::Values(SplitCase{"", {}}, SplitCase{"  \t ", {}}, SplitCase{"app", {"app"}},
                      SplitCase{"\"C:\\Program Files\\x\\app.exe\" /s", {"C:\\Program Files\\x\\app.exe", "/s"}},
                      SplitCase{"C:\\dir\\app.exe a\\b c\\\\", {"C:\\dir\\app.exe", "a\\b", "c\\\\"}},
                      SplitCase{"app \"a\\\"b\" \"c\\\\\" d", {"app", "a\"b", "c\\", "d"}},
                      SplitCase{"app \"\" x", {"app", "", "x"}}, SplitCase{"app \"a \"\"q\"\" b\"", {"app", "a \"q\" b"}},
                      SplitCase{"app a\"b c\"d", {"app", "ab cd"}}, SplitCase{"\"unterminated", {"unterminated"}}));

}  // namespace
