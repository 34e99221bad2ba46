#include "platform/Errors.h"
#include "platform/ui/Menu.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr UINT ID_NEW = 10;
constexpr UINT ID_OPEN = 11;
constexpr UINT ID_RECENT_1 = 20;
constexpr UINT ID_RECENT_2 = 21;
constexpr UINT ID_EXIT = 30;

// File: New, Open, Recent ▸ (one, two), separator, Exit.
class Menus : public testing::Test {
protected:
    void SetUp() override
    {
        recent = CreatePopupMenu();
        AppendMenuA(recent, MF_STRING, ID_RECENT_1, "one");
        AppendMenuA(recent, MF_STRING | MF_CHECKED, ID_RECENT_2, "two");
        file = CreatePopupMenu();
        AppendMenuA(file, MF_STRING, ID_NEW, "&New");
        AppendMenuA(file, MF_STRING | MF_GRAYED, ID_OPEN, "&Open...");
        AppendMenuA(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "&Recent");
        AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(file, MF_STRING, ID_EXIT, "E&xit");
    }
    void TearDown() override { DestroyMenu(file); }

    std::string Text(HMENU menu, UINT item, UINT flags)
    {
        char text[64];
        GetMenuStringA(menu, item, text, sizeof(text), flags);
        return text;
    }

    HMENU file = nullptr;
    HMENU recent = nullptr;
};

TEST_F(Menus, ItemsByPositionAndByCommand)
{
    EXPECT_EQ(GetMenuItemCount(file), 5);
    EXPECT_EQ(GetMenuItemID(file, 1), ID_OPEN);
    EXPECT_EQ(GetMenuItemID(file, 2), static_cast<UINT>(-1));
    EXPECT_EQ(GetMenuItemID(file, 5), static_cast<UINT>(-1));
    EXPECT_EQ(GetSubMenu(file, 2), recent);
    EXPECT_EQ(GetSubMenu(file, 0), nullptr);
    EXPECT_EQ(Text(file, 1, MF_BYPOSITION), "&Open...");
    // By command, the pop-up menus are searched as well.
    EXPECT_EQ(Text(file, ID_RECENT_2, MF_BYCOMMAND), "two");
    EXPECT_EQ(GetMenuState(file, ID_RECENT_2, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION), 2u << 8 | MF_POPUP);
    EXPECT_EQ(GetMenuState(file, 3, MF_BYPOSITION), MF_SEPARATOR);
    EXPECT_EQ(GetMenuState(file, 99, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_EQ(GetLastError(), ERROR_MENU_ITEM_NOT_FOUND);
}

TEST_F(Menus, InsertBeforeAnItemOrAtTheEnd)
{
    ASSERT_TRUE(InsertMenuA(file, ID_RECENT_2, MF_BYCOMMAND | MF_STRING, 22, "one and a half"));
    EXPECT_EQ(GetMenuItemID(recent, 1), 22u);
    ASSERT_TRUE(InsertMenuA(file, 0, MF_BYPOSITION | MF_STRING, 9, "first"));
    EXPECT_EQ(GetMenuItemID(file, 0), 9u);
    ASSERT_TRUE(InsertMenuA(file, static_cast<UINT>(-1), MF_BYPOSITION | MF_STRING, 99, "last"));
    EXPECT_EQ(GetMenuItemID(file, GetMenuItemCount(file) - 1), 99u);
    EXPECT_FALSE(InsertMenuA(file, 12345, MF_BYCOMMAND | MF_STRING, 98, "nowhere"));
    ASSERT_TRUE(ModifyMenuA(file, ID_NEW, MF_BYCOMMAND | MF_STRING | MF_CHECKED, ID_NEW, "&New file"));
    EXPECT_EQ(Text(file, ID_NEW, MF_BYCOMMAND), "&New file");
    EXPECT_EQ(GetMenuState(file, ID_NEW, MF_BYCOMMAND), MF_CHECKED);
}

TEST_F(Menus, CheckAndEnableAnswerThePreviousState)
{
    EXPECT_EQ(CheckMenuItem(file, ID_NEW, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(CheckMenuItem(file, ID_NEW, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(EnableMenuItem(file, 1, MF_BYPOSITION | MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
    EXPECT_EQ(EnableMenuItem(file, ID_RECENT_1, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED), static_cast<BOOL>(MF_ENABLED));
    EXPECT_EQ(GetMenuState(recent, 0, MF_BYPOSITION), MF_GRAYED | MF_DISABLED);
    EXPECT_EQ(CheckMenuItem(file, 77, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(-1));
    EXPECT_EQ(EnableMenuItem(file, 9, MF_BYPOSITION), -1);
}

TEST_F(Menus, RadioItemsAndTheDefault)
{
    ASSERT_TRUE(CheckMenuRadioItem(recent, ID_RECENT_1, ID_RECENT_2, ID_RECENT_1, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuState(recent, 0, MF_BYPOSITION), MF_CHECKED);
    EXPECT_EQ(GetMenuState(recent, 1, MF_BYPOSITION), MF_UNCHECKED);
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE;
    ASSERT_TRUE(GetMenuItemInfoA(recent, 0, TRUE, &info));
    EXPECT_EQ(info.fType, MFT_RADIOCHECK);

    EXPECT_EQ(GetMenuDefaultItem(file, FALSE, 0), static_cast<UINT>(-1));
    ASSERT_TRUE(SetMenuDefaultItem(file, ID_EXIT, FALSE));
    EXPECT_EQ(GetMenuDefaultItem(file, FALSE, 0), ID_EXIT);
    EXPECT_EQ(GetMenuDefaultItem(file, TRUE, 0), 4u);
    ASSERT_TRUE(SetMenuDefaultItem(file, 0, TRUE));
    EXPECT_EQ(GetMenuDefaultItem(file, FALSE, 0), ID_NEW);
    EXPECT_FALSE(SetMenuDefaultItem(file, ID_RECENT_1, FALSE));
}

TEST_F(Menus, ItemInfoRoundTrip)
{
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_DATA | MIIM_SUBMENU;
    info.wID = 40;
    info.dwTypeData = const_cast<LPSTR>("&Properties");
    info.fState = MFS_DEFAULT | MFS_CHECKED;
    info.dwItemData = 0xABCD;
    info.hSubMenu = CreatePopupMenu();
    ASSERT_TRUE(InsertMenuItemA(file, ID_EXIT, FALSE, &info));

    char text[5];
    MENUITEMINFOA read{};
    read.cbSize = sizeof(read);
    read.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_DATA | MIIM_SUBMENU;
    read.dwTypeData = text;
    read.cch = sizeof(text);
    ASSERT_TRUE(GetMenuItemInfoA(file, 4, TRUE, &read));
    EXPECT_EQ(read.wID, 40u);
    EXPECT_STREQ(text, "&Pro");
    EXPECT_EQ(read.cch, 4u);
    EXPECT_EQ(read.fState, MFS_DEFAULT | MFS_CHECKED);
    EXPECT_EQ(read.dwItemData, 0xABCDu);
    EXPECT_EQ(read.hSubMenu, info.hSubMenu);

    read.dwTypeData = nullptr;
    read.fMask = MIIM_STRING;
    ASSERT_TRUE(GetMenuItemInfoA(file, 4, TRUE, &read));
    EXPECT_EQ(read.cch, 11u);

    read.cbSize = 8;
    EXPECT_FALSE(GetMenuItemInfoA(file, 4, TRUE, &read));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(Menus, DeleteDestroysThePopupRemoveKeepsIt)
{
    HMENU extra = CreatePopupMenu();
    AppendMenuA(file, MF_POPUP, reinterpret_cast<UINT_PTR>(extra), "Extra");
    ASSERT_TRUE(RemoveMenu(file, 5, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(extra));
    DestroyMenu(extra);

    ASSERT_TRUE(DeleteMenu(file, 2, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(recent));
    EXPECT_EQ(GetMenuItemCount(file), 4);
}

TEST_F(Menus, DestroyedHandlesAreRefused)
{
    ASSERT_TRUE(DestroyMenu(file));
    EXPECT_FALSE(IsMenu(recent));
    EXPECT_EQ(GetMenuItemCount(file), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
    EXPECT_FALSE(AppendMenuA(file, MF_STRING, 1, "x"));
    EXPECT_FALSE(DestroyMenu(file));
    file = nullptr;
}

TEST(Menu, FromHandleAnswersTheAttachedObjectOrATemporaryOne)
{
    CMenu owned;
    ASSERT_TRUE(owned.CreatePopupMenu());
    EXPECT_EQ(CMenu::FromHandle(owned.m_hMenu), &owned);

    HMENU loose = CreatePopupMenu();
    CMenu* temporary = CMenu::FromHandle(loose);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hMenu, loose);
    EXPECT_EQ(CMenu::FromHandle(loose), temporary);
    CMenu::DeleteTempMap();
    EXPECT_TRUE(IsMenu(loose));

    HMENU handle = owned.m_hMenu;
    owned.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(loose), "Sub");
    EXPECT_EQ(owned.GetSubMenu(0)->m_hMenu, loose);
    CMenu::DeleteTempMap();
    owned.DestroyMenu();
    EXPECT_FALSE(IsMenu(handle));
    EXPECT_FALSE(IsMenu(loose));
    EXPECT_EQ(CMenu::FromHandle(nullptr), nullptr);
}

}  // namespace
