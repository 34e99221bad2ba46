#include "cabedit/LoaderPath.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct JoinCase {
    const char* path;
    const char* part;
    const char* joined;
};

class LoaderPathJoin : public ::testing::TestWithParam<JoinCase> {};

TEST_P(LoaderPathJoin, PutsExactlyOneBackslashBetween) {
    CLoaderPath path(GetParam().path);
    path.Append(CLoaderPath(GetParam().part));
    EXPECT_STREQ(path.Narrow(), GetParam().joined);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoaderPathJoin,
                         ::testing::Values(JoinCase{"C:\\a", "b", "C:\\a\\b"}, JoinCase{"C:\\a\\", "b", "C:\\a\\b"},
                                           JoinCase{"C:\\a\\", "\\b", "C:\\a\\b"},
                                           JoinCase{"C:\\a", "\\b", "C:\\a\\b"}, JoinCase{"C:\\a", "", "C:\\a"},
                                           JoinCase{"", "b", "\\b"}, JoinCase{"\\", "Vantrel", "\\Vantrel"}));

struct DirectoryCase {
    const char* path;
    const char* directory;
};

class LoaderPathDirectory : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(LoaderPathDirectory, DropsTheLastUnit) {
    EXPECT_STREQ(CLoaderPath(GetParam().path).DirectoryPart().Narrow(), GetParam().directory);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoaderPathDirectory,
                         ::testing::Values(DirectoryCase{"C:\\a\\b.so", "C:\\a"}, DirectoryCase{"C:\\b.so", "C:\\"},
                                           DirectoryCase{"\\b.so", "\\"}, DirectoryCase{"b.so", ""},
                                           DirectoryCase{"", ""}));

TEST(LoaderPath, KeepsWideAndNarrowFormsAlike) {
    const CLoaderPath wide(u"C:\\Gr\u00FC\u00DFe\\x.so");
    EXPECT_STREQ(wide.Narrow(), "C:\\Gr\xC3\xBC\xC3\x9F" "e\\x.so");
    const CLoaderPath narrow("C:\\Gr\xC3\xBC\xC3\x9F" "e\\x.so");
    EXPECT_EQ(std::u16string(narrow.Wide()), std::u16string(wide.Wide()));
    EXPECT_TRUE(narrow.HoldsBackslash());
    EXPECT_FALSE(CLoaderPath("x.so").HoldsBackslash());
}

TEST(LoaderPath, NeverChangesTheLastError) {
    SetLastError(1234);
    {
        // Bytes that are no UTF-8 make the conversion fail inside.
        CLoaderPath path("C:\\bad\xFF\xFE");
        CLoaderPath copy(path);
        copy = CLoaderPath(u"\\other");
        path.Append(copy).Append(CLoaderPath(""));
        EXPECT_EQ(GetLastError(), 1234u);
        (void)path.DirectoryPart();
        EXPECT_EQ(GetLastError(), 1234u);
    }
    EXPECT_EQ(GetLastError(), 1234u);
}

}  // namespace
