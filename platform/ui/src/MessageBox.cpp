// The message box: a built dialog whose text is measured in the dialog's font
// and whose buttons sit centred below it.
#include "platform/ui/MessageBox.h"

#include "BuiltDialogs.h"
#include "FrameworkMessageBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Display.h"
#include "platform/ui/WinThread.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Images.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/Input.h"
#include "platform/ui/Paint.h"

#include <algorithm>
#include <vector>

namespace {

struct ButtonSpec {
    int id;
    const char* text;
};

std::vector<ButtonSpec> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
    }
}

constexpr int margin = 10;
constexpr int buttonWidth = 50;
constexpr int buttonHeight = 14;
constexpr int buttonGap = 6;
constexpr int widestText = 280;

// The text's size in dialog units, wrapped at widestText.
SIZE MeasureText(LPCSTR text)
{
    const DialogBaseUnits units = MeasureDialogFont(nullptr);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT rect{0, 0, widestText * units.x / 4, 0};
    DrawTextA(dc, text, -1, &rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {(rect.right - rect.left) * 4 / units.x + 2, (rect.bottom - rect.top) * 8 / units.y + 1};
}

// The system's icon the type asks for (MB_ICON*), or none.
LPCSTR IconOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_ERROR;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_WARNING;
    case MB_ICONASTERISK: return IDI_INFORMATION;
    default: return nullptr;
    }
}

// The icon's side in dialog units: the system's 32 pixels across and down.
SIZE IconSize()
{
    const DialogBaseUnits units = MeasureDialogFont(nullptr);
    return {(GetSystemMetrics(SM_CXICON) * 4 + units.x - 1) / units.x,
            (GetSystemMetrics(SM_CYICON) * 8 + units.y - 1) / units.y};
}

DialogTemplate BoxTemplate(LPCSTR text, LPCSTR caption, const std::vector<ButtonSpec>& buttons, size_t defaultIndex,
                           bool withIcon)
{
    const SIZE textSize = MeasureText(text);
    const SIZE icon = withIcon ? IconSize() : SIZE{0, 0};
    const int textLeft = margin + (withIcon ? static_cast<int>(icon.cx) + margin : 0);
    const int row = static_cast<int>(buttons.size()) * (buttonWidth + buttonGap) - buttonGap;
    const int width = std::max<int>(textLeft - margin + static_cast<int>(textSize.cx), row) + 2 * margin;
    const int buttonsTop = margin + static_cast<int>(std::max(textSize.cy, icon.cy)) + margin;
    DialogTemplate dialog = BuiltDialog(caption, RECT{0, 0, width, buttonsTop + buttonHeight + margin}, "MS Sans Serif");
    if (withIcon)
        dialog.items.push_back(BuiltDialogItem(static_cast<DWORD>(IDC_MESSAGEBOX_ICON), "Static", "", SS_ICON,
                                               RECT{margin, margin, margin + static_cast<int>(icon.cx),
                                                    margin + static_cast<int>(icon.cy)}));
    dialog.items.push_back(BuiltDialogItem(static_cast<DWORD>(IDC_MESSAGEBOX_TEXT), "Static", text, SS_LEFT | SS_NOPREFIX,
                                           RECT{textLeft, margin, textLeft + static_cast<int>(textSize.cx),
                                                margin + static_cast<int>(textSize.cy)}));
    int left = (width - row) / 2;
    for (size_t i = 0; i < buttons.size(); ++i, left += buttonWidth + buttonGap) {
        const DWORD style = WS_TABSTOP | (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | (i == 0 ? WS_GROUP : 0);
        dialog.items.push_back(BuiltDialogItem(static_cast<DWORD>(buttons[i].id), "Button", buttons[i].text, style,
                                               RECT{left, buttonsTop, left + buttonWidth, buttonsTop + buttonHeight}));
    }
    return dialog;
}

struct Box {
    std::vector<ButtonSpec> buttons;
    size_t defaultIndex;
    LPCSTR icon;
};

bool Has(const Box& box, int id)
{
    return std::any_of(box.buttons.begin(), box.buttons.end(), [id](const ButtonSpec& button) { return button.id == id; });
}

INT_PTR BoxProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        const Box& box = *reinterpret_cast<const Box*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        if (box.icon != nullptr)
            SendDlgItemMessageA(dialog, IDC_MESSAGEBOX_ICON, STM_SETICON,
                                reinterpret_cast<WPARAM>(LoadIconA(nullptr, box.icon)), 0);
        const int defaultId = box.buttons[box.defaultIndex].id;
        SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(defaultId), 0);
        SetFocus(GetDlgItem(dialog, defaultId));
        return FALSE;
    }
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    const Box& box = *reinterpret_cast<const Box*>(GetWindowLongPtrA(dialog, DWLP_USER));
    int id = LOWORD(wParam);
    // Escape and the close box ask for Cancel, which only some boxes have.
    if (id == IDCANCEL && !Has(box, IDCANCEL))
        id = box.buttons.size() == 1 ? IDOK : 0;
    if (id != 0 && Has(box, id))
        EndDialog(dialog, id);
    return TRUE;
}

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    Box box{ButtonsOf(type), 0, IconOf(type)};
    box.defaultIndex = std::min<size_t>((type & MB_DEFMASK) >> 8, box.buttons.size() - 1);
    const DialogTemplate dialogTemplate = BoxTemplate(text != nullptr ? text : "", caption != nullptr ? caption : "Error",
                                                      box.buttons, box.defaultIndex, box.icon != nullptr);
    HWND root = owner != nullptr ? GetAncestor(owner, GA_ROOT) : nullptr;
    HWND dialog = CreateDialogFromTemplate(nullptr, dialogTemplate, root, &BoxProcedure, reinterpret_cast<LPARAM>(&box));
    if (dialog == nullptr)
        return 0;
    return static_cast<int>(RunModalDialog(dialog, owner));
}

namespace {

UINT WithIconByButtons(UINT type)
{
    if (type & MB_ICONMASK)
        return type;
    switch (type & MB_TYPEMASK) {
    case MB_OK:
    case MB_OKCANCEL: return type | MB_ICONEXCLAMATION;
    case MB_YESNO:
    case MB_YESNOCANCEL: return type | MB_ICONQUESTION;
    default: return type;
    }
}

}  // namespace

int ShowFrameworkMessageBox(LPCSTR text, UINT type, LPCSTR caption)
{
    CWinApp* app = AfxGetApp();
    HWND owner = GetActiveWindow();
    if (owner == nullptr && app != nullptr && app->GetMainWnd() != nullptr)
        owner = app->GetMainWnd()->m_hWnd;
    return MessageBoxA(owner, text, caption != nullptr ? caption : "Message", WithIconByButtons(type));
}

extern "C" int VNShowMessageBox_Layer(LPCSTR text, UINT type)
{
    if (!IsDisplayShown())
        return 0;
    if (CWinApp* app = AfxGetApp())
        return app->DoMessageBox(text, type, 0);
    return ShowFrameworkMessageBox(text, type, nullptr);
}
