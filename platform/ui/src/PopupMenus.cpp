#include "platform/ui/Menus.h"

#include "NonClient.h"

#include "platform/Errors.h"
#include "platform/ui/Messages.h"

#include <mutex>

namespace {

std::mutex chooserMutex;
PopupMenuChooser installedChooser;

PopupMenuChooser Chooser()
{
    std::lock_guard lock(chooserMutex);
    return installedChooser;
}

bool IsEnabledCommand(HMENU menu, UINT id)
{
    if (id == 0)
        return false;
    UINT state = GetMenuState(menu, id, MF_BYCOMMAND);
    return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED | MF_POPUP | MF_SEPARATOR));
}

}  // namespace

void SetPopupMenuChooser(PopupMenuChooser chooser)
{
    std::lock_guard lock(chooserMutex);
    installedChooser = std::move(chooser);
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    if (!IsMenu(menu))
        return FALSE;
    bool notify = !(flags & TPM_NONOTIFY) && owner != nullptr;
    PopupMenuChooser chooser = Chooser();
    if (notify && chooser)
        SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    UINT chosen = chooser ? chooser(menu, POINT{x, y}, flags) : TrackPopup(menu, flags, POINT{x, y}, owner);
    if (!IsEnabledCommand(menu, chosen))
        chosen = 0;
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    if (chosen != 0 && notify)
        PostMessageA(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
    return TRUE;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const void*)
{
    return TrackPopupMenu(menu, flags, x, y, 0, owner, nullptr);
}
