// What the layer's standard controls share: their state behind the window's
// extra bytes, the notifications to the parent, the parent's colours, and the
// painting frame.
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Input.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/Paint.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/Window.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace controls {

// The state of one control, made at WM_NCCREATE and ended at WM_NCDESTROY,
// kept in the window's first extra bytes.
template <class State>
State* StateOf(HWND window)
{
    return reinterpret_cast<State*>(GetWindowLongPtrA(window, 0));
}

template <class State>
State& MakeState(HWND window)
{
    auto* state = new State;
    SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(state));
    return *state;
}

template <class State>
void EndState(HWND window)
{
    delete StateOf<State>(window);
    SetWindowLongPtrA(window, 0, 0);
}

DWORD StyleOf(HWND window);
// WM_COMMAND with the control's id and code to its parent.
void NotifyParent(HWND control, WORD code);
// The brush the parent answers to WM_CTLCOLOR* (it sets the colours in dc),
// or the system colour's brush with the default colours.
HBRUSH ParentBrush(HWND control, HDC dc, UINT message, int defaultBackground);
// Registers a control class of the layer (no module: every module finds it).
void RegisterControlClass(LPCSTR name, WNDPROC procedure, UINT style, LPCSTR cursor, int background);
// WM_SETFONT and WM_GETFONT of a control that keeps its font in font; false
// for any other message.
bool FontMessage(HWND control, HFONT& font, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer);
// The height of a line of the font (the default GUI font for null).
UINT FontHeight(HFONT font);
// The control's text as its window text.
std::string WindowText(HWND window);

// BeginPaint/EndPaint with the control's font selected.
class PaintScope {
public:
    PaintScope(HWND window, HFONT font);
    ~PaintScope();
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    HDC Dc() const { return m_paint.hdc; }
    RECT Client() const;

private:
    HWND m_window;
    PAINTSTRUCT m_paint{};
    HGDIOBJ m_previousFont = nullptr;
};

// The label editor of the list and tree views: an "Edit" child over rect
// with the text selected and the focus, whose procedure becomes procedure
// (the edit's own is kept in previous). Null when it cannot be made.
HWND OpenLabelEditor(HWND control, const RECT& rect, const std::string& text, HFONT font, WNDPROC procedure,
                     WNDPROC& previous);

// The procedure of such an editor while it is State's edit: Enter ends it
// keeping the text, Escape dropping it, losing the focus keeping it; end is
// the control's ending.
template <class State, void (*end)(HWND control, bool keep)>
LRESULT LabelEditorProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND control = GetParent(edit);
    State* state = StateOf<State>(control);
    WNDPROC previous = state != nullptr ? state->editProcedure : nullptr;
    if (state != nullptr && state->edit == edit) {
        if (message == WM_GETDLGCODE)
            return DLGC_WANTALLKEYS;
        if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
            end(control, wParam == VK_RETURN);
            return 0;
        }
        if (message == WM_KILLFOCUS) {
            LRESULT answer = CallWindowProcA(previous, edit, message, wParam, lParam);
            end(control, true);
            return answer;
        }
    }
    return previous != nullptr ? CallWindowProcA(previous, edit, message, wParam, lParam)
                               : DefWindowProcA(edit, message, wParam, lParam);
}

// Type-ahead in lists and trees: letters typed less than a second apart make
// one prefix to look for; one letter typed again looks for the next item with
// that letter.
// A character of the ANSI code page typed as WM_CHAR messages, one for each
// of its bytes, put together again.
class TypedCharacter {
public:
    // The whole character once its last byte came (a byte of one at once);
    // empty meanwhile. A byte that cannot go on with the character begun
    // drops what came before it.
    std::string Add(WPARAM byte);

private:
    std::string m_bytes;
};

class TypeAhead {
public:
    struct Search {
        std::string prefix;
        bool afterCurrent;  // from the item after the current one, else from it
    };
    // Nothing to look for after a control character, or a blank that would
    // begin the prefix (it is the lists' key for checking).
    std::optional<Search> Type(WPARAM character, DWORD time);

private:
    TypedCharacter m_character;
    std::string m_typed;
    std::string m_first;  // the first character of m_typed
    DWORD m_last = 0;
};

// The first of count items from start (round the end) whose text, as textOf
// answers it, begins with prefix, letters compared without case; -1 for none.
int FindByPrefix(int count, int start, const std::string& prefix, const std::function<std::string(int)>& textOf);

// The dialog manager's: the push buttons of the dialog that control's keys
// serve show which one Enter presses (the focused one, else the default).
void ShowDefaultLookOf(HWND control);

// Registers the standard controls once; every class lookup of the layer's
// controls finds them after this.
void RegisterStandardControls();
void RegisterButton();
void RegisterStatic();
void RegisterScrollBar();
void RegisterEdit();
void RegisterListBox();
void RegisterComboBox();
void RegisterComboBoxEx();
void RegisterToolBar();
void RegisterToolTip();
void RegisterHeader();
void RegisterListView();
void RegisterTreeView();
void RegisterTabControl();

}  // namespace controls
