#include "tools/StoredNames.h"

#include <gtest/gtest.h>

namespace {

// Which stored names stay inside the folder they are joined to, spelling
// each folder one way, and which of those name a file there.
TEST(StoredNamesTest, ANameStaysInsideAndNamesItsFoldersOneWay) {
    const struct {
        const char* name;
        bool staysInside;
        bool namesAFile;
    } cases[] = {
        {"a.txt", true, true},
        {"bin\\tool.bin", true, true},
        {"bin/sub\\tool.bin", true, true},
        {"docs\\", true, false},
        {"", true, false},
        {"a.b\\..c\\d..", true, true},
        {"\\x.txt", false, false},
        {"/x.txt", false, false},
        {"C:x.txt", false, false},
        {"x\\D:y.txt", false, false},
        {"..\\x.txt", false, false},
        {"a\\..\\x.txt", false, false},
        {"a\\.\\b.txt", false, false},
        {".\\x.txt", false, false},
        {"x\\.", false, false},
        {".", false, false},
        {"c\\\\d.txt", false, false},
        {"c//d.txt", false, false},
        {"docs\\\\", false, false},
        {"...", false, false},
        {"x\\...\\y.txt", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StaysInside(c.name), c.staysInside);
        EXPECT_EQ(NamesAFileInside(c.name), c.namesAFile);
    }
}

}  // namespace
