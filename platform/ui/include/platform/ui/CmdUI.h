// The user-interface state of one command: a menu item or a control that
// command-UI update handlers enable, check and name.
//
//     msg::update(ID_EDIT_COPY, &CThing::OnUpdateEditCopy)   // void OnUpdateEditCopy(CCmdUI*)
//
// An update handler that calls ContinueRouting lets the next command target
// have its say as well.
#pragma once

#include "platform/CmdTarget.h"
#include "platform/ui/Menu.h"

class CWnd;

class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    // A menu item: the menu and the item's position there.
    CMenu* m_pMenu = nullptr;
    CMenu* m_pSubMenu = nullptr;
    CMenu* m_pParentMenu = nullptr;
    UINT m_nIndexMax = 0;
    // A control: its window.
    CWnd* m_pOther = nullptr;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);
    virtual void SetRadio(BOOL on = TRUE);
    virtual void SetText(LPCTSTR text);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks target's update handler for the state; without one, and when
    // disableIfNoHandler is set, the object is enabled only if target has a
    // handler of the command itself. TRUE when an update handler ran.
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

    // Updates every item of a popup menu through target's handlers as a frame
    // window does: a sub-menu through its first item, items a handler removes
    // accounted for.
    static void UpdateMenu(CMenu* popup, CCmdTarget* target);
};

namespace msg {

// ON_UPDATE_COMMAND_UI and ON_UPDATE_COMMAND_UI_RANGE.
template <class C>
Decl<C> updateRange(UINT firstId, UINT lastId, void (C::*handler)(CCmdUI*))
{
    return entry<C>(commandMessage, CN_UPDATE_COMMAND_UI, firstId, lastId,
                    [handler](CCmdTarget& target, Call& call) {
                        auto* state = static_cast<CCmdUI*>(call.extra);
                        state->m_bContinueRouting = FALSE;
                        (detail::Target<C>(target).*handler)(state);
                        return !state->m_bContinueRouting;
                    });
}

template <class C>
Decl<C> update(UINT id, void (C::*handler)(CCmdUI*))
{
    return updateRange(id, id, handler);
}

}  // namespace msg
