// The base name of a cabinet and the files on its disks that are its own.
#include "ModifyCabinet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct BaseNameCase {
    const char* cabinet;
    const char* baseName;
};

class CabinetBase : public ::testing::TestWithParam<BaseNameCase> {};

TEST_P(CabinetBase, DropsTheExtensionAllTrailingDigitsAndTheFolder) {
    EXPECT_EQ(CabinetBaseName(GetParam().cabinet).str(), GetParam().baseName);
}

INSTANTIATE_TEST_SUITE_P(Names, CabinetBase,
                         ::testing::Values(BaseNameCase{"C:\\d\\setup1.hdr", "setup"},
                                           BaseNameCase{"C:\\d\\disk12.hdr", "disk"},
                                           BaseNameCase{"C:\\d\\v2data10.hdr", "v2data"},
                                           BaseNameCase{"C:\\d\\media.hdr", "media"},
                                           BaseNameCase{"C:\\d1\\2024.hdr", ""},
                                           BaseNameCase{"C:\\a.b\\x1.cab", "x"}));

struct OwnFileCase {
    const char* name;
    const char* baseName;
    bool own;
};

class OwnFile : public ::testing::TestWithParam<OwnFileCase> {};

TEST_P(OwnFile, BeginsWithTheBaseNameAndEndsInCabOrHdr) {
    EXPECT_EQ(IsOwnFile(GetParam().name, GetParam().baseName), GetParam().own) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Names, OwnFile,
                         ::testing::Values(OwnFileCase{"setup1.cab", "setup", true},
                                           OwnFileCase{"setup2.cab", "setup", true},
                                           OwnFileCase{"setup1.hdr", "setup", true},
                                           OwnFileCase{"SETUP1.cab", "setup", true},
                                           OwnFileCase{"Setup1.CAB", "setup", false},
                                           OwnFileCase{"readme.txt", "setup", false},
                                           OwnFileCase{"mediaset.cab", "media", true},
                                           OwnFileCase{"setupcab", "setup", true},
                                           OwnFileCase{"set.cab", "setup", false},
                                           OwnFileCase{"other1.cab", "setup", false},
                                           OwnFileCase{"x.cab", "", true}));

}  // namespace
