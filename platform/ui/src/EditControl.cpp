// The "Edit" class, one line of text: typing, the selection, the caret keys,
// undo, the clipboard's text and the EN_ notifications. Positions count bytes
// of the ANSI (UTF-8) text and never fall inside a character.
#include "ControlSupport.h"
#include "WindowCreation.h"

#include "platform/Clipboard.h"
#include "platform/GlobalMemory.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Input.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace controls {
namespace {

constexpr size_t defaultLimit = 30000;

struct EditState {
    std::string text;
    size_t anchor = 0;  // the selection runs from anchor to caret
    size_t caret = 0;
    size_t firstVisible = 0;  // the position shown at the left edge
    size_t limit = defaultLimit;
    bool modified = false;
    bool focused = false;
    char passwordChar = 0;
    std::string undoText;
    bool canUndo = false;
    HFONT font = nullptr;
    TypedCharacter typing;

    size_t Start() const { return std::min(anchor, caret); }
    size_t End() const { return std::max(anchor, caret); }
};

bool IsContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

size_t NextPosition(const std::string& text, size_t position)
{
    if (position >= text.size())
        return text.size();
    ++position;
    while (position < text.size() && IsContinuation(text[position]))
        ++position;
    return position;
}

size_t PreviousPosition(const std::string& text, size_t position)
{
    if (position == 0)
        return 0;
    --position;
    while (position > 0 && IsContinuation(text[position]))
        --position;
    return position;
}

bool IsBlank(char byte)
{
    return byte == ' ' || byte == '\t';
}

// Ctrl+Right: past the rest of the word and the blanks after it.
size_t NextWord(const std::string& text, size_t position)
{
    while (position < text.size() && !IsBlank(text[position]))
        position = NextPosition(text, position);
    while (position < text.size() && IsBlank(text[position]))
        ++position;
    return position;
}

// Ctrl+Left: back over blanks to the start of the word before them.
size_t PreviousWord(const std::string& text, size_t position)
{
    while (position > 0 && IsBlank(text[position - 1]))
        --position;
    while (position > 0 && !IsBlank(text[PreviousPosition(text, position)]))
        position = PreviousPosition(text, position);
    return position;
}

// The first byte of the character holding a byte position.
size_t CharacterAt(const std::string& text, size_t position)
{
    while (position > 0 && position < text.size() && IsContinuation(text[position]))
        --position;
    return position;
}

// A position on a character's first byte, no further than the text's end.
size_t Clamp(const std::string& text, LONG_PTR position)
{
    if (position < 0 || static_cast<size_t>(position) >= text.size())
        return text.size();
    auto at = static_cast<size_t>(position);
    while (at > 0 && IsContinuation(text[at]))
        --at;
    return at;
}

// A text as the edit shows it: a password one mask character a character.
std::string Shown(HWND edit, const EditState& state, const std::string& text)
{
    if (state.passwordChar == 0 || !(StyleOf(edit) & ES_PASSWORD))
        return text;
    std::string masked;
    for (size_t at = 0; at < text.size(); at = NextPosition(text, at))
        masked.push_back(state.passwordChar);
    return masked;
}

// Where the text's positions lie along a line of the edit's font, from the
// text's start: the shown text (one mask character per character of a
// password) measured.
class TextRuler {
public:
    TextRuler(HWND edit, const EditState& state, const std::string& text)
        : m_edit(edit), m_text(text), m_shown(Shown(edit, state, text)), m_dc(GetDC(edit))
    {
        m_previous = state.font != nullptr ? SelectObject(m_dc, state.font) : nullptr;
    }
    ~TextRuler()
    {
        if (m_previous != nullptr)
            SelectObject(m_dc, m_previous);
        ReleaseDC(m_edit, m_dc);
    }
    TextRuler(const TextRuler&) = delete;
    TextRuler& operator=(const TextRuler&) = delete;

    int X(size_t position) const
    {
        SIZE size{};
        const size_t count = ShownCount(position);
        GetTextExtentPoint32A(m_dc, m_shown.c_str(), static_cast<int>(count), &size);
        return size.cx;
    }
    // The first position at or right of x (the text's end when none is).
    size_t AtOrAfter(int x) const
    {
        size_t low = 0;
        size_t high = m_text.size();
        while (low < high) {
            const size_t middle = CharacterAt(m_text, low + (high - low) / 2);
            if (X(middle) >= x)
                high = middle;
            else
                low = NextPosition(m_text, middle);
        }
        return low;
    }
    // The last position at or left of x.
    size_t AtOrBefore(int x) const
    {
        const size_t after = AtOrAfter(x + 1);
        return after == 0 || X(after) <= x ? after : PreviousPosition(m_text, after);
    }

private:
    // Bytes of the shown text before a position of the text.
    size_t ShownCount(size_t position) const
    {
        if (m_shown.size() == m_text.size())
            return position;
        size_t count = 0;
        for (size_t at = 0; at < position; at = NextPosition(m_text, at))
            ++count;
        return count;
    }

    HWND m_edit;
    const std::string& m_text;
    std::string m_shown;
    HDC m_dc;
    HGDIOBJ m_previous = nullptr;
};

// The width the text is drawn in: the client area less a pixel each side.
int TextRoom(HWND edit)
{
    RECT client{};
    GetClientRect(edit, &client);
    return std::max<int>(0, client.right - client.left - 2);
}

// ES_AUTOHSCROLL keeps the caret in view: past the right edge the text moves
// on to leave a quarter of the width free after it, past the left edge back to
// show a quarter before it; the text's end never stands left of the right edge.
void ScrollToCaret(HWND edit, EditState& state)
{
    const size_t first = state.firstVisible;
    if (!(StyleOf(edit) & ES_AUTOHSCROLL)) {
        state.firstVisible = 0;
    } else {
        const TextRuler ruler(edit, state, state.text);
        const int room = TextRoom(edit);
        const int caret = ruler.X(state.caret);
        int left = ruler.X(std::min(state.firstVisible, state.text.size()));
        if (caret < left)
            left = caret - room / 4;
        else if (caret - left >= room)
            left = caret - room * 3 / 4;
        left = std::max(0, std::min(left, ruler.X(state.text.size()) - room + 1));
        state.firstVisible = std::min(ruler.AtOrAfter(left), state.caret);
    }
    if (state.firstVisible != first)
        InvalidateRect(edit, nullptr, TRUE);
}

void Changed(HWND edit, EditState& state)
{
    state.modified = true;
    ScrollToCaret(edit, state);
    InvalidateRect(edit, nullptr, TRUE);
    NotifyParent(edit, EN_UPDATE);
    NotifyParent(edit, EN_CHANGE);
}

// Without ES_AUTOHSCROLL the text is no wider than the edit.
bool Fits(HWND edit, const EditState& state, const std::string& text)
{
    if (StyleOf(edit) & ES_AUTOHSCROLL)
        return true;
    const TextRuler ruler(edit, state, text);
    return ruler.X(text.size()) <= TextRoom(edit);
}

// Replaces the selection with insert, cut to the limit (and, without
// ES_AUTOHSCROLL, to the width); false when nothing changed.
bool ReplaceSelection(HWND edit, EditState& state, std::string insert, bool keepUndo)
{
    size_t start = state.Start();
    size_t end = state.End();
    size_t room = state.limit - std::min(state.limit, state.text.size() - (end - start));
    bool cut = false;
    if (insert.size() > room) {
        size_t kept = room;
        while (kept > 0 && kept < insert.size() && IsContinuation(insert[kept]))
            --kept;
        insert.resize(kept);
        cut = true;
    }
    if (!Fits(edit, state, std::string(state.text).replace(start, end - start, insert))) {
        // The longest head of insert that fits, by its character boundaries.
        std::vector<size_t> heads{0};
        for (size_t at = 0; at < insert.size();)
            heads.push_back(at = NextPosition(insert, at));
        size_t low = 0;
        size_t high = heads.size() - 1;
        while (low < high) {
            const size_t middle = low + (high - low + 1) / 2;
            if (Fits(edit, state, std::string(state.text).replace(start, end - start, insert, 0, heads[middle])))
                low = middle;
            else
                high = middle - 1;
        }
        low = heads[low];
        insert.resize(low);
        cut = true;
    }
    if (cut)
        NotifyParent(edit, EN_MAXTEXT);
    if (insert.empty() && start == end)
        return false;
    if (keepUndo) {
        state.undoText = state.text;
        state.canUndo = true;
    }
    state.text.replace(start, end - start, insert);
    state.anchor = state.caret = start + insert.size();
    Changed(edit, state);
    return true;
}

std::string Filtered(HWND edit, std::string typed)
{
    DWORD style = StyleOf(edit);
    for (char& ch : typed) {
        if (style & ES_UPPERCASE)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        else if (style & ES_LOWERCASE)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return typed;
}

std::string ClipboardText()
{
    std::string text;
    if (!OpenClipboard(nullptr))
        return text;
    HANDLE data = GetClipboardData(CF_TEXT);
    if (data != nullptr) {
        if (auto* bytes = static_cast<const char*>(GlobalLock(data))) {
            text.assign(bytes, strnlen(bytes, GlobalSize(data)));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void SetClipboardText(HWND edit, const std::string& text)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (block == nullptr)
        return;
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    if (OpenClipboard(edit)) {
        EmptyClipboard();
        if (SetClipboardData(CF_TEXT, block) != nullptr)
            block = nullptr;
        CloseClipboard();
    }
    if (block != nullptr)
        GlobalFree(block);
}

void MoveCaret(HWND edit, EditState& state, size_t caret, bool extend)
{
    state.caret = caret;
    if (!extend)
        state.anchor = caret;
    ScrollToCaret(edit, state);
    InvalidateRect(edit, nullptr, TRUE);
}

bool IsReadOnly(HWND edit)
{
    return (StyleOf(edit) & ES_READONLY) != 0;
}

// The arrows move a character, with Ctrl a word; Shift extends the selection.
void KeyDown(HWND edit, EditState& state, WPARAM key)
{
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool word = GetKeyState(VK_CONTROL) < 0;
    switch (key) {
    case VK_LEFT:
        MoveCaret(edit, state, word ? PreviousWord(state.text, state.caret) : PreviousPosition(state.text, state.caret),
                  shift);
        break;
    case VK_RIGHT:
        MoveCaret(edit, state, word ? NextWord(state.text, state.caret) : NextPosition(state.text, state.caret), shift);
        break;
    case VK_HOME:
        MoveCaret(edit, state, 0, shift);
        break;
    case VK_END:
        MoveCaret(edit, state, state.text.size(), shift);
        break;
    case VK_DELETE:
        if (IsReadOnly(edit))
            break;
        if (state.anchor == state.caret)
            state.caret = NextPosition(state.text, state.caret);
        ReplaceSelection(edit, state, {}, true);
        break;
    default:
        break;
    }
}

void Character(HWND edit, EditState& state, WPARAM character)
{
    switch (character) {
    case 0x01:  // Ctrl+A
        state.anchor = 0;
        MoveCaret(edit, state, state.text.size(), true);
        return;
    case 0x03:  // Ctrl+C
        SendMessageA(edit, WM_COPY, 0, 0);
        return;
    case 0x16:  // Ctrl+V
        SendMessageA(edit, WM_PASTE, 0, 0);
        return;
    case 0x18:  // Ctrl+X
        SendMessageA(edit, WM_CUT, 0, 0);
        return;
    case 0x1A:  // Ctrl+Z
        SendMessageA(edit, EM_UNDO, 0, 0);
        return;
    case '\b':
        if (IsReadOnly(edit))
            return;
        if (state.anchor == state.caret)
            state.anchor = PreviousPosition(state.text, state.caret);
        ReplaceSelection(edit, state, {}, true);
        return;
    default:
        break;
    }
    const std::string typed = state.typing.Add(character);
    if (typed.empty() || static_cast<unsigned char>(typed.front()) < 0x20 || typed == "\x7f" || IsReadOnly(edit))
        return;
    if ((StyleOf(edit) & ES_NUMBER) && (typed.front() < '0' || typed.front() > '9'))
        return;
    ReplaceSelection(edit, state, Filtered(edit, typed), true);
}

// The client x of a text position, the scrolled part left of the edge.
int ClientX(const EditState& state, const TextRuler& ruler, size_t position)
{
    return 1 + ruler.X(position) - ruler.X(std::min(state.firstVisible, state.text.size()));
}

void Paint(HWND edit, EditState& state)
{
    PaintScope paint(edit, state.font);
    HDC dc = paint.Dc();
    RECT client = paint.Client();
    bool plain = IsWindowEnabled(edit) && !IsReadOnly(edit);
    HBRUSH background = ParentBrush(edit, dc, plain ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC,
                                    plain ? COLOR_WINDOW : COLOR_BTNFACE);
    FillRect(dc, &client, background);
    SetBkMode(dc, TRANSPARENT);
    const std::string shown = Shown(edit, state, state.text);
    const TextRuler ruler(edit, state, state.text);
    // Byte positions of the text map onto the shown text (one byte per masked character).
    auto shownAt = [&](size_t position) {
        if (shown.size() == state.text.size())
            return position;
        size_t count = 0;
        for (size_t at = 0; at < position; at = NextPosition(state.text, at))
            ++count;
        return count;
    };
    TextOutA(dc, ClientX(state, ruler, 0), client.top + 1, shown.c_str(), static_cast<int>(shown.size()));
    bool showSelection = state.focused || (StyleOf(edit) & ES_NOHIDESEL);
    if (showSelection && state.Start() != state.End()) {
        size_t start = shownAt(state.Start());
        size_t end = shownAt(state.End());
        RECT selection{ClientX(state, ruler, state.Start()), client.top, ClientX(state, ruler, state.End()),
                       client.bottom};
        FillRect(dc, &selection, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        TextOutA(dc, selection.left, client.top + 1, shown.c_str() + start, static_cast<int>(end - start));
    }
    if (state.focused) {
        int caretX = ClientX(state, ruler, state.caret);
        RECT caret{caretX, client.top + 1, caretX + 1, client.bottom - 1};
        FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
}

// The text position nearest to a point of the client area.
size_t PositionAt(HWND edit, const EditState& state, int x)
{
    const TextRuler ruler(edit, state, state.text);
    return ruler.AtOrBefore(x - ClientX(state, ruler, 0));
}

LRESULT EditProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        EditState& created = MakeState<EditState>(edit);
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (create->lpszName != nullptr)
            created.text = create->lpszName;
        if (create->style & ES_PASSWORD)
            created.passwordChar = '*';
    }
    EditState* state = StateOf<EditState>(edit);
    if (state == nullptr)
        return DefWindowProcA(edit, message, wParam, lParam);
    if (LRESULT answer = 0; FontMessage(edit, state->font, message, wParam, lParam, &answer))
        return answer;
    switch (message) {
    case WM_NCDESTROY:
        EndState<EditState>(edit);
        return DefWindowProcA(edit, message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT:
        // The limit is the user's: a program's text is taken whole.
        state->text = lParam != 0 ? reinterpret_cast<LPCSTR>(lParam) : "";
        state->anchor = state->caret = state->firstVisible = 0;
        state->canUndo = false;
        state->modified = false;
        InvalidateRect(edit, nullptr, TRUE);
        NotifyParent(edit, EN_UPDATE);
        NotifyParent(edit, EN_CHANGE);
        return TRUE;
    case WM_GETTEXT: {
        if (wParam == 0)
            return 0;
        size_t count = std::min(state->text.size(), static_cast<size_t>(wParam) - 1);
        std::memcpy(reinterpret_cast<LPSTR>(lParam), state->text.data(), count);
        reinterpret_cast<LPSTR>(lParam)[count] = '\0';
        return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(state->text.size());
    case EM_GETSEL:
        if (wParam != 0)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(state->Start());
        if (lParam != 0)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(state->End());
        return MAKELONG(static_cast<WORD>(std::min<size_t>(state->Start(), 0xFFFF)),
                        static_cast<WORD>(std::min<size_t>(state->End(), 0xFFFF)));
    case EM_SETSEL: {
        auto start = static_cast<LONG_PTR>(static_cast<int>(wParam));
        if (start < 0) {
            state->anchor = state->caret;  // -1 takes the selection away
        } else {
            state->anchor = Clamp(state->text, start);
            state->caret = Clamp(state->text, static_cast<int>(lParam));
        }
        ScrollToCaret(edit, *state);
        InvalidateRect(edit, nullptr, TRUE);
        return 0;
    }
    case EM_REPLACESEL:
        ReplaceSelection(edit, *state, Filtered(edit, lParam != 0 ? reinterpret_cast<LPCSTR>(lParam) : ""),
                         wParam != 0);
        return 0;
    case EM_GETMODIFY:
        return state->modified;
    case EM_SETMODIFY:
        state->modified = wParam != 0;
        return 0;
    case EM_LIMITTEXT:
        state->limit = wParam != 0 ? static_cast<size_t>(wParam) : 0x7FFFFFFE;
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(state->limit);
    case EM_SETREADONLY:
        SetWindowLongA(edit, GWL_STYLE,
                       static_cast<LONG>(wParam ? StyleOf(edit) | ES_READONLY : StyleOf(edit) & ~ES_READONLY));
        InvalidateRect(edit, nullptr, TRUE);
        return TRUE;
    case EM_SETPASSWORDCHAR:
        state->passwordChar = static_cast<char>(wParam);
        SetWindowLongA(edit, GWL_STYLE,
                       static_cast<LONG>(wParam ? StyleOf(edit) | ES_PASSWORD : StyleOf(edit) & ~ES_PASSWORD));
        InvalidateRect(edit, nullptr, TRUE);
        return 0;
    case EM_GETPASSWORDCHAR:
        return static_cast<unsigned char>(state->passwordChar);
    case EM_CANUNDO:
        return state->canUndo;
    case EM_EMPTYUNDOBUFFER:
        state->canUndo = false;
        return 0;
    case EM_UNDO:
    case WM_UNDO:
        if (!state->canUndo)
            return FALSE;
        std::swap(state->text, state->undoText);
        state->anchor = 0;
        state->caret = state->text.size();
        Changed(edit, *state);
        return TRUE;
    case EM_GETLINECOUNT:
        return 1;
    case EM_SCROLLCARET:
        ScrollToCaret(edit, *state);
        return TRUE;
    case EM_GETFIRSTVISIBLELINE:
        return static_cast<LRESULT>(state->firstVisible);
    case EM_POSFROMCHAR: {
        if (wParam >= state->text.size())
            return -1;
        const TextRuler ruler(edit, *state, state->text);
        const int x = ClientX(*state, ruler, Clamp(state->text, static_cast<LONG_PTR>(wParam)));
        return MAKELONG(static_cast<WORD>(static_cast<SHORT>(x)), 1);
    }
    case EM_CHARFROMPOS:
        return MAKELONG(static_cast<WORD>(std::min<size_t>(PositionAt(edit, *state, GET_X_LPARAM(lParam)), 0xFFFF)), 0);
    case WM_SIZE:
        ScrollToCaret(edit, *state);
        return 0;
    case WM_COPY:
    case WM_CUT:
        if (state->Start() != state->End() && !(StyleOf(edit) & ES_PASSWORD))
            SetClipboardText(edit, state->text.substr(state->Start(), state->End() - state->Start()));
        if (message == WM_CUT && !IsReadOnly(edit))
            ReplaceSelection(edit, *state, {}, true);
        return 0;
    case WM_CLEAR:
        if (!IsReadOnly(edit))
            ReplaceSelection(edit, *state, {}, true);
        return 0;
    case WM_PASTE:
        if (!IsReadOnly(edit)) {
            std::string pasted = ClipboardText();
            pasted.erase(std::find_if(pasted.begin(), pasted.end(), [](char ch) { return ch == '\r' || ch == '\n'; }),
                         pasted.end());
            ReplaceSelection(edit, *state, Filtered(edit, pasted), true);
        }
        return 0;
    case WM_CHAR:
        Character(edit, *state, wParam);
        return 0;
    case WM_KEYDOWN:
        KeyDown(edit, *state, wParam);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(edit);
        SetCapture(edit);
        MoveCaret(edit, *state, PositionAt(edit, *state, GET_X_LPARAM(lParam)), GetKeyState(VK_SHIFT) < 0);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == edit)
            MoveCaret(edit, *state, PositionAt(edit, *state, GET_X_LPARAM(lParam)), true);
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == edit)
            ReleaseCapture();
        return 0;
    case WM_LBUTTONDBLCLK:
        state->anchor = 0;
        MoveCaret(edit, *state, state->text.size(), true);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        state->focused = message == WM_SETFOCUS;
        InvalidateRect(edit, nullptr, TRUE);
        NotifyParent(edit, state->focused ? EN_SETFOCUS : EN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        InvalidateRect(edit, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint(edit, *state);
        return 0;
    default:
        return DefWindowProcA(edit, message, wParam, lParam);
    }
}

}  // namespace

void RegisterEdit()
{
    RegisterControlClass("Edit", &FrameworkAware<EditProcedure>, CS_DBLCLKS, IDC_IBEAM, COLOR_WINDOW);
}

}  // namespace controls
