#include "platform/ui/Dialogs.h"

#include "platform/Errors.h"
#include "platform/Module.h"
#include "platform/Text.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Input.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/Paint.h"

#include "ControlSupport.h"
#include "WindowCreation.h"
#include "WorkArea.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

LPCSTR const dialogResourceType = MAKEINTRESOURCEA(5);

struct DialogState {
    HFONT font = nullptr;
    bool ownsFont = false;
    DialogBaseUnits units{};
    bool ended = false;
    INT_PTR result = 0;
    UINT defaultId = 0;
    HWND savedFocus = nullptr;
};

// The dialog manager's facts of every dialog, by window.
class Dialogs {
public:
    static Dialogs& Get()
    {
        static Dialogs* const dialogs = new Dialogs;
        return *dialogs;
    }
    void Add(HWND dialog, const DialogState& state)
    {
        std::lock_guard lock(m_mutex);
        m_states[dialog] = state;
    }
    // Runs work on the dialog's state; false when window is no dialog.
    template <class Work>
    bool With(HWND dialog, Work work)
    {
        std::lock_guard lock(m_mutex);
        auto found = m_states.find(dialog);
        if (found == m_states.end())
            return false;
        work(found->second);
        return true;
    }
    void Remove(HWND dialog)
    {
        DialogState state;
        {
            std::lock_guard lock(m_mutex);
            auto found = m_states.find(dialog);
            if (found == m_states.end())
                return;
            state = found->second;
            m_states.erase(found);
        }
        if (state.ownsFont)
            DeleteObject(state.font);
    }

private:
    std::mutex m_mutex;
    std::unordered_map<HWND, DialogState> m_states;
};

// Messages whose answer a dialog procedure returns itself rather than in DWLP_MSGRESULT.
bool AnswersDirectly(UINT message)
{
    if (IsControlColorMessage(message))
        return true;
    switch (message) {
    case WM_COMPAREITEM:
    case WM_INITDIALOG:
        return true;
    default:
        return false;
    }
}

UINT DialogCode(HWND control, const MSG* message = nullptr)
{
    if (control == nullptr)
        return 0;
    return static_cast<UINT>(::SendMessageA(control, WM_GETDLGCODE, message != nullptr ? message->wParam : 0,
                                            reinterpret_cast<LPARAM>(message)));
}

bool IsPushButton(HWND control)
{
    return (DialogCode(control) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// The dialog's direct children in Z order.
std::vector<HWND> Children(HWND dialog)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

DWORD StyleOf(HWND window)
{
    return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
}

bool CanTakeFocus(HWND control)
{
    return IsWindowVisible(control) && IsWindowEnabled(control);
}

// The controls the keys move through, in Z order: a shown child that holds
// controls of its own (WS_EX_CONTROLPARENT: a property page, an embedded
// dialog) stands for its controls.
void CollectControls(HWND parent, std::vector<HWND>& controls)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if ((GetWindowLongA(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) != 0 && CanTakeFocus(child))
            CollectControls(child, controls);
        else
            controls.push_back(child);
    }
}

// The next (or previous) of candidates after control, wrapping; control itself
// when no other one qualifies, null when none does.
template <class Qualifies>
HWND NextAround(const std::vector<HWND>& candidates, HWND control, bool previous, Qualifies qualifies)
{
    size_t count = candidates.size();
    if (count == 0)
        return nullptr;
    size_t start = count;
    for (size_t index = 0; index < count; ++index) {
        if (candidates[index] == control)
            start = index;
    }
    if (start == count)
        start = previous ? 0 : count - 1;
    for (size_t step = 1; step <= count; ++step) {
        size_t index = previous ? (start + count - step % count) % count : (start + step) % count;
        if (qualifies(candidates[index]))
            return candidates[index];
    }
    return nullptr;
}

// A push button of ours whose look the dialog manager may change: owner-drawn
// and other buttons keep their styles.
bool TakesDefaultLook(HWND control)
{
    const DWORD type = StyleOf(control) & BS_TYPEMASK;
    return IsPushButton(control) && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

// The dialog whose keys serve control: its parent dialog, or the dialog
// holding that one as a page (WS_EX_CONTROLPARENT).
HWND DialogOf(HWND control)
{
    HWND dialog = nullptr;
    for (HWND window = GetParent(control); window != nullptr; window = GetParent(window)) {
        if (!Dialogs::Get().With(window, [](DialogState&) {}))
            break;
        dialog = window;
        if (!(StyleOf(window) & WS_CHILD) || !(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_CONTROLPARENT))
            break;
    }
    return dialog;
}

UINT DefaultIdOf(HWND dialog)
{
    UINT id = 0;
    Dialogs::Get().With(dialog, [&](DialogState& state) { id = state.defaultId; });
    return id;
}

// One push button looks default (the thick frame): the focused one, else the
// dialog's default button.
void ShowDefaultLook(HWND dialog)
{
    std::vector<HWND> controls;
    CollectControls(dialog, controls);
    HWND focus = GetFocus();
    const bool focusIsButton = std::find(controls.begin(), controls.end(), focus) != controls.end() &&
                               TakesDefaultLook(focus);
    const UINT defaultId = DefaultIdOf(dialog);
    HWND looking = focusIsButton ? focus : defaultId != 0 ? GetDlgItem(dialog, static_cast<int>(defaultId)) : nullptr;
    for (HWND control : controls) {
        if (!TakesDefaultLook(control))
            continue;
        const DWORD wanted = control == looking ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        if ((StyleOf(control) & BS_TYPEMASK) != wanted)
            SendMessageA(control, BM_SETSTYLE, wanted, TRUE);
    }
}

// The focus to a control as the dialog's keys move it: an edit's text selected.
void MoveFocus(HWND control)
{
    SetFocus(control);
    if (GetFocus() == control && (DialogCode(control) & DLGC_HASSETSEL))
        SendMessageA(control, EM_SETSEL, 0, -1);
}

// The dialog's keys move the focus by WM_NEXTDLGCTL; in another window that
// holds controls (a frame, with IsDialogMessage) they move it themselves.
void FocusControl(HWND dialog, HWND control)
{
    if (Dialogs::Get().With(dialog, [](DialogState&) {}))
        SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    else
        MoveFocus(control);
}

LRESULT DefaultDialogAnswer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    Dialogs& dialogs = Dialogs::Get();
    switch (message) {
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (cancel == nullptr || IsWindowEnabled(cancel))
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case DM_GETDEFID: {
        LRESULT answer = 0;
        dialogs.With(dialog, [&](DialogState& state) {
            if (state.defaultId != 0)
                answer = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(state.defaultId), DC_HASDEFID));
        });
        return answer;
    }
    case DM_SETDEFID: {
        const bool known = dialogs.With(dialog, [&](DialogState& state) { state.defaultId = static_cast<UINT>(wParam); });
        if (known)
            ShowDefaultLook(dialog);
        return known;
    }
    case WM_NEXTDLGCTL: {
        HWND target = LOWORD(static_cast<DWORD>(lParam)) != 0
                          ? reinterpret_cast<HWND>(wParam)
                          : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
        if (target != nullptr)
            MoveFocus(target);
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(static_cast<DWORD>(wParam)) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus != nullptr && IsChild(dialog, focus))
                dialogs.With(dialog, [&](DialogState& state) { state.savedFocus = focus; });
            return 0;
        }
        return DefWindowProcA(dialog, message, wParam, lParam);
    case WM_SETFOCUS: {
        HWND saved = nullptr;
        dialogs.With(dialog, [&](DialogState& state) { saved = state.savedFocus; });
        if (saved != nullptr && IsWindow(saved) && IsChild(dialog, saved))
            SetFocus(saved);
        else if (HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE))
            MoveFocus(first);  // as at creation: an edit's text selected
        return 0;
    }
    case WM_SETFONT:
        dialogs.With(dialog, [&](DialogState& state) {
            if (state.ownsFont && state.font != reinterpret_cast<HFONT>(wParam)) {
                DeleteObject(state.font);
                state.ownsFont = false;
            }
            state.font = reinterpret_cast<HFONT>(wParam);
        });
        return 0;
    case WM_GETFONT: {
        HFONT font = nullptr;
        dialogs.With(dialog, [&](DialogState& state) { font = state.font; });
        return reinterpret_cast<LRESULT>(font);
    }
    case WM_NCDESTROY:
        dialogs.Remove(dialog);
        return DefWindowProcA(dialog, message, wParam, lParam);
    default:
        return DefWindowProcA(dialog, message, wParam, lParam);
    }
}

void RegisterDialogClass()
{
    static const ATOM atom = [] {
        WNDCLASSA windowClass{};
        windowClass.style = CS_DBLCLKS | CS_SAVEBITS;
        windowClass.lpfnWndProc = &FrameworkAware<DefDlgProcA>;
        windowClass.cbWndExtra = DLGWINDOWEXTRA;
        windowClass.hCursor = LoadSystemCursor(IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_3DFACE + 1));
        windowClass.lpszClassName = WC_DIALOG;
        return RegisterClassA(&windowClass);
    }();
    (void)atom;
}

HFONT CreateDialogFont(const DialogTemplate& dialogTemplate)
{
    LOGFONTA font{};
    // Points at 96 pixels per inch, rounded.
    font.lfHeight = -((dialogTemplate.pointSize * 96 + 36) / 72);
    font.lfWeight = dialogTemplate.weight != 0 ? dialogTemplate.weight : FW_NORMAL;
    font.lfItalic = dialogTemplate.italic ? 1 : 0;
    font.lfCharSet = dialogTemplate.charSet;
    std::strncpy(font.lfFaceName, dialogTemplate.faceName.c_str(), LF_FACESIZE - 1);
    return CreateFontIndirectA(&font);
}

std::string TitleText(const TemplateName& title)
{
    return title.ordinal ? "#" + std::to_string(*title.ordinal) : title.text;
}

// The dialog's window position: template units are relative to the owner's
// client area (the parent's for a child dialog) unless DS_ABSALIGN; DS_CENTER
// centres it over its owner, or the work area. A top-level dialog is kept
// inside the work area.
POINT DialogPosition(const DialogTemplate& dialogTemplate, const DialogBaseUnits& units, HWND parent, SIZE size)
{
    DWORD style = dialogTemplate.style;
    POINT corner{units.ToPixelsX(dialogTemplate.rect.left), units.ToPixelsY(dialogTemplate.rect.top)};
    if (style & WS_CHILD)
        return corner;
    if ((style & (DS_CENTER | DS_CENTERMOUSE)) != 0) {
        RECT area{};
        if (parent != nullptr && IsWindowVisible(parent))
            GetWindowRect(GetAncestor(parent, GA_ROOT), &area);
        else
            SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
        corner = POINT{area.left + (area.right - area.left - size.cx) / 2,
                       area.top + (area.bottom - area.top - size.cy) / 2};
    } else if (parent != nullptr && !(style & DS_ABSALIGN)) {
        ClientToScreen(parent, &corner);
    }
    const RECT kept = KeptInWorkArea(RECT{corner.x, corner.y, corner.x + size.cx, corner.y + size.cy});
    return POINT{kept.left, kept.top};
}

bool CreateControls(HWND dialog, HINSTANCE instance, const DialogTemplate& dialogTemplate, DialogState& state)
{
    for (const DialogItemTemplate& item : dialogTemplate.items) {
        RECT rect = state.units.ToPixels(item.rect);
        std::string className = item.ClassName();
        std::string title = TitleText(item.title);
        HWND control = CreateWindowExA(item.exStyle | WS_EX_NOPARENTNOTIFY, className.c_str(), title.c_str(),
                                       item.style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                                       rect.bottom - rect.top, dialog,
                                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance,
                                       item.creationData.empty() ? nullptr
                                                                 : const_cast<BYTE*>(item.creationData.data()));
        if (control == nullptr) {
            if (dialogTemplate.style & DS_NOFAILCREATE)
                continue;
            return false;
        }
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
        if (DialogCode(control) & DLGC_DEFPUSHBUTTON)
            state.defaultId = item.id;
    }
    return true;
}

const DialogTemplate* TemplateResource(HINSTANCE instance, LPCSTR name, DialogTemplate& parsed)
{
    HRSRC resource = FindResourceA(instance, name, dialogResourceType);
    if (resource == nullptr)
        return nullptr;
    const void* data = LockResource(LoadResource(instance, resource));
    auto read = ParseDialogTemplate(data, SizeofResource(instance, resource));
    if (!read) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    parsed = std::move(*read);
    return &parsed;
}

}  // namespace

INT_PTR RunModalDialog(HWND dialog, HWND parent)
{
    HWND owner = parent != nullptr ? GetAncestor(parent, GA_ROOT) : nullptr;
    bool disabledOwner = owner != nullptr && IsWindowEnabled(owner);
    if (disabledOwner)
        EnableWindow(owner, FALSE);
    INT_PTR result = -1;
    if (!IsDialogEnded(dialog, &result)) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        MSG message;
        while (!IsDialogEnded(dialog, &result)) {
            // Destroyed without EndDialog, for example with a parent of another thread.
            if (!IsWindow(dialog)) {
                result = -1;
                break;
            }
            BOOL got = GetMessageA(&message, nullptr, 0, 0);
            if (got == 0)
                PostQuitMessage(static_cast<int>(message.wParam));
            if (got <= 0) {
                result = -1;
                break;
            }
            if (!IsDialogMessageA(dialog, &message)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        }
    }
    if (disabledOwner)
        EnableWindow(owner, TRUE);
    DestroyWindow(dialog);
    return result;
}

namespace {

bool IsCharacterTheDialogTakes(WPARAM character)
{
    return character == '\t' || character == '\r' || character == 0x1B;
}

// Enter: the focused push button, else the default one (IDOK without one).
void PressDefault(HWND dialog)
{
    HWND focus = GetFocus();
    HWND control = nullptr;
    int id = IDOK;
    if (focus != nullptr && IsPushButton(focus)) {
        control = focus;
        id = GetDlgCtrlID(focus);
    } else {
        auto answer = static_cast<DWORD>(SendMessageA(dialog, DM_GETDEFID, 0, 0));
        if (HIWORD(answer) == DC_HASDEFID)
            id = LOWORD(answer);
        control = GetDlgItem(dialog, id);
    }
    if (control != nullptr && !CanTakeFocus(control))
        return;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

// Tab, arrows, Enter and Escape; true when the key was the dialog's.
bool HandleDialogKey(HWND dialog, const MSG& message, UINT code)
{
    bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (message.wParam) {
    case VK_TAB:
        if (code & DLGC_WANTTAB)
            return false;
        if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), shift))
            FocusControl(dialog, next);
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if (code & DLGC_WANTARROWS)
            return false;
        bool back = message.wParam == VK_LEFT || message.wParam == VK_UP;
        HWND next = GetNextDlgGroupItem(dialog, GetFocus(), back);
        if (next != nullptr && next != GetFocus()) {
            SetFocus(next);
            if (DialogCode(next) & DLGC_RADIOBUTTON)
                SendMessageA(next, BM_CLICK, 0, 0);
        }
        return true;
    }
    case VK_RETURN:
        PressDefault(dialog);
        return true;
    case VK_ESCAPE: {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (cancel == nullptr || IsWindowEnabled(cancel))
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return true;
    }
    default:
        return false;
    }
}

// The letter after a lone '&' of a label's or a button's text, in lower case;
// 0 when it has none.
char MnemonicOf(HWND control, UINT code)
{
    if (!(code & (DLGC_STATIC | DLGC_BUTTON)))
        return 0;
    char className[16] = {};
    GetClassNameA(control, className, sizeof className);
    if (_stricmp(className, "Static") == 0) {
        const DWORD type = StyleOf(control) & SS_TYPEMASK;
        const bool text = type <= SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP;
        if (!text || (StyleOf(control) & SS_NOPREFIX))
            return 0;
    }
    int length = GetWindowTextLengthA(control);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(control, text.data(), length + 1)));
    for (size_t at = 0; at + 1 < text.size(); ++at) {
        if (text[at] != '&')
            continue;
        if (text[at + 1] != '&')
            return static_cast<char>(std::tolower(static_cast<unsigned char>(text[at + 1])));
        ++at;
    }
    return 0;
}

// The control whose mnemonic is typed, searched from the one after the focus
// round the tab order: a button is focused and clicked, a label (a static
// text or a group box) sends the focus on to the next control that takes Tab.
bool PressMnemonic(HWND dialog, WPARAM typed)
{
    if (typed >= 0x80)
        return false;
    const char letter = static_cast<char>(std::tolower(static_cast<int>(typed)));
    std::vector<HWND> controls;
    CollectControls(dialog, controls);
    const size_t count = controls.size();
    HWND focus = GetFocus();
    size_t start = count - 1;
    for (size_t index = 0; index < count; ++index)
        if (controls[index] == focus || IsChild(controls[index], focus))
            start = index;
    for (size_t step = 1; step <= count; ++step) {
        const size_t index = (start + step) % count;
        HWND control = controls[index];
        const UINT code = DialogCode(control);
        if (!CanTakeFocus(control) || MnemonicOf(control, code) != letter)
            continue;
        if (code & DLGC_BUTTON) {
            FocusControl(dialog, control);
            SendMessageA(control, BM_CLICK, 0, 0);
            return true;
        }
        for (size_t next = index + 1; next < count; ++next) {
            if ((StyleOf(controls[next]) & WS_TABSTOP) && CanTakeFocus(controls[next])) {
                FocusControl(dialog, controls[next]);
                return true;
            }
        }
        return false;
    }
    return false;
}

}  // namespace

HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& dialogTemplate, HWND parent,
                              DLGPROC procedure, LPARAM param)
{
    RegisterDialogClass();
    DialogState state;
    if (dialogTemplate.hasFont) {
        state.font = CreateDialogFont(dialogTemplate);
        state.ownsFont = state.font != nullptr;
    }
    if (state.font == nullptr)
        state.font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    state.units = MeasureDialogFont(state.font);

    DWORD style = dialogTemplate.style;
    DWORD exStyle = dialogTemplate.exStyle;
    if (style & DS_MODALFRAME)
        exStyle |= WS_EX_DLGMODALFRAME;
    if (style & DS_CONTROL)
        exStyle |= WS_EX_CONTROLPARENT;
    RECT frame{0, 0, state.units.ToPixelsX(dialogTemplate.rect.right - dialogTemplate.rect.left),
               state.units.ToPixelsY(dialogTemplate.rect.bottom - dialogTemplate.rect.top)};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    SIZE size{frame.right - frame.left, frame.bottom - frame.top};
    POINT corner = DialogPosition(dialogTemplate, state.units, parent, size);
    std::string className = dialogTemplate.windowClass.Empty() ? WC_DIALOG : dialogTemplate.windowClass.text;

    HWND dialog = CreateWindowExA(exStyle, className.c_str(), dialogTemplate.title.c_str(), style & ~WS_VISIBLE,
                                  corner.x, corner.y, size.cx, size.cy, parent, nullptr, instance, nullptr);
    if (dialog == nullptr) {
        if (state.ownsFont)
            DeleteObject(state.font);
        return nullptr;
    }
    // A framework object waiting for this dialog is its own, not one of its controls'.
    WindowCreation::AttachLate(dialog);
    SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(procedure));
    Dialogs::Get().Add(dialog, state);
    if (dialogTemplate.hasFont)
        SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
    DialogState controls = state;
    bool made = CreateControls(dialog, instance, dialogTemplate, controls);
    Dialogs::Get().With(dialog, [&](DialogState& kept) { kept.defaultId = controls.defaultId; });
    if (!made) {
        DestroyWindow(dialog);
        return nullptr;
    }
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    // The first control takes the focus as the dialog's keys give it: an edit's text selected.
    if (SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) != 0 && first != nullptr &&
        IsWindow(first))
        MoveFocus(first);
    if (IsWindow(dialog) && (style & WS_VISIBLE)) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        UpdateWindow(dialog);
    }
    return IsWindow(dialog) ? dialog : nullptr;
}

HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC procedure,
                                LPARAM param)
{
    // The caller's template carries no size: it is read as far as it says.
    auto parsed = ParseDialogTemplate(dialogTemplate, SIZE_MAX);
    if (!parsed) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateDialogFromTemplate(instance, *parsed, parent, procedure, param);
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM param)
{
    DialogTemplate parsed;
    if (TemplateResource(instance, templateName, parsed) == nullptr)
        return nullptr;
    return CreateDialogFromTemplate(instance, parsed, parent, procedure, param);
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC procedure,
                                LPARAM param)
{
    HWND dialog = CreateDialogIndirectParamA(instance, dialogTemplate, parent, procedure, param);
    return dialog != nullptr ? RunModalDialog(dialog, parent) : -1;
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM param)
{
    HWND dialog = CreateDialogParamA(instance, templateName, parent, procedure, param);
    return dialog != nullptr ? RunModalDialog(dialog, parent) : -1;
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    bool known = Dialogs::Get().With(dialog, [&](DialogState& state) {
        state.ended = true;
        state.result = result;
    });
    if (!known)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return known;
}

bool IsDialogEnded(HWND dialog, INT_PTR* result)
{
    bool ended = false;
    Dialogs::Get().With(dialog, [&](DialogState& state) {
        ended = state.ended;
        if (ended && result != nullptr)
            *result = state.result;
    });
    return ended;
}

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
    if (procedure != nullptr) {
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        INT_PTR handled = procedure(dialog, message, wParam, lParam);
        if (handled != 0)
            return AnswersDirectly(message) ? handled : GetWindowLongPtrA(dialog, DWLP_MSGRESULT);
    }
    return DefaultDialogAnswer(dialog, message, wParam, lParam);
}

BOOL IsDialogMessageA(HWND dialog, LPMSG message)
{
    if (dialog == nullptr || message == nullptr || message->hwnd == nullptr)
        return FALSE;
    if (message->hwnd != dialog && !IsChild(dialog, message->hwnd))
        return FALSE;
    UINT code = DialogCode(message->hwnd, message);
    bool wantsAll = (code & DLGC_WANTALLKEYS) != 0;
    if (message->message == WM_KEYDOWN && !wantsAll && HandleDialogKey(dialog, *message, code))
        return TRUE;
    if (message->message == WM_CHAR && !wantsAll && !(code & DLGC_WANTCHARS) &&
        IsCharacterTheDialogTakes(message->wParam))
        return TRUE;
    // Alt+letter, or the letter alone where the focus takes no characters.
    const bool mnemonic = message->message == WM_SYSCHAR ||
                          (message->message == WM_CHAR && !(code & DLGC_WANTCHARS));
    if (mnemonic && !wantsAll && PressMnemonic(dialog, message->wParam))
        return TRUE;
    TranslateMessage(message);
    DispatchMessageA(message);
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> controls;
    CollectControls(dialog, controls);
    return NextAround(controls, control, previous, [](HWND child) {
        return (StyleOf(child) & WS_TABSTOP) != 0 && CanTakeFocus(child);
    });
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    // The group lies among the control's siblings, inside a page as well.
    std::vector<HWND> children = Children(control != nullptr && IsChild(dialog, control) ? GetParent(control) : dialog);
    // The group: from the control's nearest WS_GROUP child back, to the next one.
    size_t at = 0;
    while (at < children.size() && children[at] != control)
        ++at;
    if (at == children.size())
        return nullptr;
    size_t first = at;
    while (first > 0 && !(StyleOf(children[first]) & WS_GROUP))
        --first;
    size_t end = at + 1;
    while (end < children.size() && !(StyleOf(children[end]) & WS_GROUP))
        ++end;
    std::vector<HWND> group(children.begin() + static_cast<ptrdiff_t>(first),
                            children.begin() + static_cast<ptrdiff_t>(end));
    return NextAround(group, control, previous, CanTakeFocus);
}

BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    if (rect == nullptr)
        return FALSE;
    return Dialogs::Get().With(dialog, [&](DialogState& state) { *rect = state.units.ToPixels(*rect); });
}

DialogBaseUnits MeasureDialogFont(HFONT font)
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    GetTextExtentPoint32A(dc, letters, 52, &size);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return DialogBaseUnits::FromFont(size.cx, metrics.tmHeight);
}

namespace controls {

void ShowDefaultLookOf(HWND control)
{
    if (HWND dialog = DialogOf(control))
        ShowDefaultLook(dialog);
}

}  // namespace controls

LONG GetDialogBaseUnits()
{
    DialogBaseUnits units = MeasureDialogFont(nullptr);
    return static_cast<LONG>(MAKELONG(static_cast<WORD>(units.x), static_cast<WORD>(units.y)));
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND button = GetDlgItem(dialog, id);
    if (button == nullptr)
        return FALSE;
    SendMessageA(button, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    return static_cast<UINT>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId)
{
    for (int id = firstId; id <= lastId; ++id)
        SendDlgItemMessageA(dialog, id, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    char text[64] = {};
    if (translated != nullptr)
        *translated = FALSE;
    if (GetDlgItemTextA(dialog, id, text, sizeof(text)) == 0)
        return 0;
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(text, &end, 10);
    while (end != nullptr && *end == ' ')
        ++end;
    bool inRange = isSigned ? value >= INT32_MIN && value <= INT32_MAX : value >= 0 && value <= UINT32_MAX;
    if (end == text || *end != '\0' || errno == ERANGE || !inRange)
        return 0;
    if (translated != nullptr)
        *translated = TRUE;
    return static_cast<UINT>(value);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    char text[16];
    if (isSigned)
        std::snprintf(text, sizeof(text), "%d", static_cast<int>(value));
    else
        std::snprintf(text, sizeof(text), "%u", value);
    return SetDlgItemTextA(dialog, id, text);
}
