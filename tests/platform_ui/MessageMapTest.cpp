#include "platform/ui/CmdUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT ID_OPEN = 100;
constexpr UINT ID_SAVE = 101;
constexpr UINT ID_PICK_FIRST = 200;
constexpr UINT ID_PICK_LAST = 209;
constexpr UINT ID_OPTIONAL = 300;
constexpr UINT ID_NOBODY = 400;
constexpr UINT WM_SELECTION = 0x8004;
constexpr int BN_DOUBLECLICKED = 5;

// Command targets live on the stack here, as window objects do.
class Base : public CCmdTarget {
public:
    ~Base() override = default;
    std::vector<std::string> calls;

    static const msg::MessageMap& Messages()
    {
        static const auto map = msg::map<Base>(CCmdTarget::Messages(), msg::command(ID_OPEN, &Base::OnOpen),
                                               msg::command(ID_SAVE, &Base::OnSave),
                                               msg::update(ID_SAVE, &Base::OnUpdateSave));
        return map;
    }
    const msg::MessageMap& GetMessageMap() const override { return Messages(); }

    void OnOpen() { calls.push_back("Base::OnOpen"); }
    void OnSave() { calls.push_back("Base::OnSave"); }
    void OnUpdateSave(CCmdUI* state) { state->Enable(FALSE); }
};

class Derived : public Base {
public:
    BOOL optionalHandles = TRUE;
    bool continueRouting = false;

    static const msg::MessageMap& Messages()
    {
        static const auto map = msg::map<Derived>(
            Base::Messages(), msg::command(ID_OPEN, &Derived::OnOpen),
            msg::commandRange(ID_PICK_FIRST, ID_PICK_LAST, &Derived::OnPick),
            msg::commandEx(ID_OPTIONAL, &Derived::OnOptional),
            msg::control(BN_DOUBLECLICKED, ID_OPEN, &Derived::OnOpenDoubleClicked),
            msg::update(ID_OPEN, &Derived::OnUpdateOpen), msg::message(WM_SELECTION, &Derived::OnSelection));
        return map;
    }
    const msg::MessageMap& GetMessageMap() const override { return Messages(); }

    void OnOpen() { calls.push_back("Derived::OnOpen"); }
    void OnPick(UINT id) { calls.push_back("OnPick " + std::to_string(id)); }
    BOOL OnOptional(UINT) { return optionalHandles; }
    void OnOpenDoubleClicked() { calls.push_back("OnOpenDoubleClicked"); }
    void OnUpdateOpen(CCmdUI* state)
    {
        state->SetCheck(1);
        if (continueRouting)
            state->ContinueRouting();
    }
    LRESULT OnSelection(WPARAM, LPARAM item) { return item * 2; }
};

TEST(MessageMap, CommandsRouteToTheMostDerivedHandler)
{
    Derived target;
    EXPECT_TRUE(target.OnCmdMsg(ID_OPEN, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(target.OnCmdMsg(ID_SAVE, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(target.OnCmdMsg(ID_OPEN, BN_DOUBLECLICKED, nullptr, nullptr));
    EXPECT_TRUE(target.OnCmdMsg(ID_PICK_FIRST + 3, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(target.OnCmdMsg(ID_PICK_LAST + 1, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(target.OnCmdMsg(ID_NOBODY, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(target.calls, (std::vector<std::string>{"Derived::OnOpen", "Base::OnSave", "OnOpenDoubleClicked",
                                                      "OnPick 203"}));

    Base base;
    EXPECT_TRUE(base.OnCmdMsg(ID_OPEN, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(base.OnCmdMsg(ID_PICK_FIRST, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(base.calls, std::vector<std::string>{"Base::OnOpen"});
}

TEST(MessageMap, HandlerInfoFindsWithoutRunning)
{
    Derived target;
    AFX_CMDHANDLERINFO info{nullptr};
    EXPECT_TRUE(target.OnCmdMsg(ID_SAVE, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, &target);
    EXPECT_TRUE(target.calls.empty());
}

TEST(MessageMap, ExtendedCommandHandlerMayDecline)
{
    Derived target;
    EXPECT_TRUE(target.OnCmdMsg(ID_OPTIONAL, CN_COMMAND, nullptr, nullptr));
    target.optionalHandles = FALSE;
    EXPECT_FALSE(target.OnCmdMsg(ID_OPTIONAL, CN_COMMAND, nullptr, nullptr));
}

TEST(MessageMap, PlainMessagesAndNotificationCodesKeepApart)
{
    Derived target;
    const msg::Entry* entry = target.GetMessageMap().Find(WM_SELECTION);
    ASSERT_NE(entry, nullptr);
    msg::Call call;
    call.message = WM_SELECTION;
    call.lParam = 21;
    EXPECT_TRUE(entry->handler(target, call));
    EXPECT_EQ(call.result, 42);

    // A notification with the code of a command is not that command.
    EXPECT_FALSE(target.OnCmdMsg(ID_OPEN, msg::NotifyCode(BN_DOUBLECLICKED), nullptr, nullptr));
    EXPECT_TRUE(msg::IsNotifyCode(msg::NotifyCode(static_cast<UINT>(-2))));
    EXPECT_FALSE(msg::IsNotifyCode(CN_UPDATE_COMMAND_UI));
    EXPECT_FALSE(msg::IsNotifyCode(BN_DOUBLECLICKED));
}

class CommandUI : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(menu.CreatePopupMenu());
        for (UINT id : {ID_OPEN, ID_SAVE, ID_PICK_FIRST, ID_NOBODY})
            menu.AppendMenu(MF_STRING, id, "item");
    }
    // The menu item at position as an update sees it.
    BOOL Update(CCmdTarget& target, UINT position, BOOL disableIfNoHandler)
    {
        CCmdUI state;
        state.m_pMenu = &menu;
        state.m_nIndex = position;
        state.m_nIndexMax = menu.GetMenuItemCount();
        state.m_nID = menu.GetMenuItemID(static_cast<int>(position));
        return state.DoUpdate(&target, disableIfNoHandler);
    }
    UINT State(UINT position) { return menu.GetMenuState(position, MF_BYPOSITION); }

    CMenu menu;
};

TEST_F(CommandUI, UpdateHandlersSetTheMenuItems)
{
    Derived target;
    EXPECT_TRUE(Update(target, 0, TRUE));
    EXPECT_TRUE(Update(target, 1, TRUE));
    EXPECT_EQ(State(0), MF_CHECKED);
    EXPECT_EQ(State(1), MF_GRAYED | MF_DISABLED);
}

TEST_F(CommandUI, WithoutUpdateHandlerTheCommandHandlerDecides)
{
    Derived target;
    menu.EnableMenuItem(2, MF_BYPOSITION | MF_GRAYED);
    EXPECT_FALSE(Update(target, 2, TRUE));
    EXPECT_FALSE(Update(target, 3, TRUE));
    EXPECT_EQ(State(2), MF_ENABLED);
    EXPECT_EQ(State(3), MF_GRAYED | MF_DISABLED);

    menu.EnableMenuItem(3, MF_BYPOSITION | MF_ENABLED);
    EXPECT_FALSE(Update(target, 3, FALSE));
    EXPECT_EQ(State(3), MF_ENABLED);
}

TEST_F(CommandUI, ContinueRoutingLeavesTheUpdateUnhandled)
{
    Derived target;
    target.continueRouting = true;
    EXPECT_FALSE(Update(target, 0, FALSE));
    EXPECT_EQ(State(0), MF_CHECKED);
}

TEST_F(CommandUI, TextAndRadioChangeOnlyTheirItem)
{
    CCmdUI state;
    state.m_pMenu = &menu;
    state.m_nIndex = 1;
    state.SetText("&Save all");
    state.SetRadio(TRUE);
    CString text;
    menu.GetMenuString(1, text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Save all");
    EXPECT_EQ(menu.GetMenuItemID(1), ID_SAVE);
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_STATE;
    ASSERT_TRUE(menu.GetMenuItemInfo(1, &info, TRUE));
    EXPECT_EQ(info.fType, MFT_RADIOCHECK);
    EXPECT_EQ(info.fState, MFS_CHECKED);
    EXPECT_EQ(State(0), MF_ENABLED);
}

}  // namespace
