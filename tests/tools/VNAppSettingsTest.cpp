#include "tools/VNAppSettings.h"

#include "support/TempRegistry.h"
#include "tools/System.h"

#include <string>

namespace {

std::string Text(const CString& text) { return std::string(static_cast<LPCSTR>(text), text.GetLength()); }

class VNAppSettingsTest : public TempRegistryTest {
protected:
    CVNAppSettings settings{"Software\\A", "B"};
};

TEST_F(VNAppSettingsTest, KeyPathsWithAndWithoutTheProduct) {
    EXPECT_EQ(Text(settings.GetKeyPath("Options", "n", true)), "Software\\A\\B\\Options");
    EXPECT_EQ(Text(settings.GetKeyPath("Options", "n", false)), "Software\\A\\Options");
    EXPECT_EQ(Text(CVNAppSettings().GetKeyPath("Options", "n", true)), "Options");
    settings.SetProductInfo("Software\\C\\", "D");
    EXPECT_EQ(Text(settings.GetKeyPath("Options", "n", true)), "Software\\C\\D\\Options");
}

TEST_F(VNAppSettingsTest, TextsAndNumbersRoundTripUnderTheirRoot) {
    EXPECT_TRUE(settings.Set("Options", "Title", CString("hello"), true, HKEY_CURRENT_USER));
    EXPECT_EQ(Text(settings.Query("Options", "Title", "x", true, HKEY_CURRENT_USER)), "hello");
    EXPECT_EQ(Text(settings.Query("Options", "Title", "x", false, HKEY_CURRENT_USER)), "x");
    EXPECT_EQ(Text(settings.Query("Options", "Title", "x", true, HKEY_LOCAL_MACHINE)), "x");
    EXPECT_EQ(Text(CSystem::QueryRegistryValueString(HKEY_CURRENT_USER, "Software\\A\\B\\Options", "Title", "")),
              "hello");

    EXPECT_TRUE(settings.Set("Options", "Count", -12, true, HKEY_CURRENT_USER));
    EXPECT_EQ(Text(settings.Query("Options", "Count", "", true, HKEY_CURRENT_USER)), "-12");
    EXPECT_EQ(settings.QueryNumberStoredAsString("Options", "Count", 5, true, HKEY_CURRENT_USER),
              static_cast<DWORD>(-12));
    EXPECT_EQ(settings.QueryNumberStoredAsString("Options", "Missing", 5, true, HKEY_CURRENT_USER), 5u);
    EXPECT_EQ(settings.QueryNumberStoredAsString("Options", "Missing", 4294967295u, true, HKEY_CURRENT_USER),
              4294967295u);
    EXPECT_EQ(settings.QueryNumberStoredAsString("Options", "Title", 5, true, HKEY_CURRENT_USER), 0u);
    const struct {
        const char* text;
        DWORD number;
    } outOfRange[] = {{"99999999999", 0x7FFFFFFFu}, {"-99999999999", 0x80000000u}};
    for (const auto& stored : outOfRange) {
        EXPECT_TRUE(settings.Set("Options", "Large", CString(stored.text), true, HKEY_CURRENT_USER));
        EXPECT_EQ(settings.QueryNumberStoredAsString("Options", "Large", 5, true, HKEY_CURRENT_USER), stored.number)
            << stored.text;
    }

    EXPECT_TRUE(settings.SetDWord("Options", "Flags", 0x80000001, false, HKEY_CURRENT_USER));
    EXPECT_EQ(settings.QueryNumberStoredAsDWord("Options", "Flags", 0, false, HKEY_CURRENT_USER), 0x80000001u);
    EXPECT_EQ(settings.QueryNumberStoredAsDWord("Options", "Flags", 9, true, HKEY_CURRENT_USER), 9u);

    settings.Delete("Options", "Count", true, HKEY_CURRENT_USER);
    EXPECT_EQ(settings.QueryNumberStoredAsString("Options", "Count", 5, true, HKEY_CURRENT_USER), 5u);
}

TEST_F(VNAppSettingsTest, BinaryValues) {
    const BYTE data[] = {0, 1, 2, 255};
    EXPECT_TRUE(settings.Set("Window", "Placement", data, sizeof data, true, HKEY_CURRENT_USER));
    EXPECT_EQ(settings.QueryBinNumBytes("Window", "Placement", true, HKEY_CURRENT_USER), 4u);
    EXPECT_EQ(settings.QueryBinNumBytes("Window", "Missing", true, HKEY_CURRENT_USER), 0u);
    BYTE read[4] = {};
    settings.QueryBin("Window", "Placement", read, sizeof read, true, HKEY_CURRENT_USER);
    EXPECT_EQ(std::string(read, read + 4), std::string(data, data + 4));
}

}  // namespace
