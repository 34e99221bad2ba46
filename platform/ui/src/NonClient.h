// The parts of a frame a person uses: the caption's system-menu icon and
// buttons, the sizing border, the menu bar, and what the mouse and keys do
// there. Rectangles are in screen coordinates, from FrameFacts.
#pragma once

#include "WindowManager.h"

#include <string>
#include <vector>

#pragma GCC visibility push(hidden)

struct CaptionLayout {
    RECT caption{};  // the whole caption bar
    RECT icon{};     // empty when the caption shows none
    RECT minimize{};
    RECT maximize{};
    RECT close{};
    RECT title{};  // where the title goes, between the icon and the buttons
};

// The width of the border round the caption (sizing, dialog or thin frame).
int FrameBorderWidth(const FrameFacts& facts);
bool HasCaption(const FrameFacts& facts);
CaptionLayout LayOutCaption(const FrameFacts& facts);
// The buttons shown and whether each can be used.
bool CaptionButtonEnabled(const FrameFacts& facts, LRESULT hit);
// HTSYSMENU, HTMINBUTTON, HTMAXBUTTON, HTCLOSE or HTCAPTION for a point of
// the caption; HTNOWHERE elsewhere.
LRESULT CaptionHitTest(const FrameFacts& facts, POINT point);
// HTLEFT..HTBOTTOMRIGHT on a sizing border (not while maximised or minimised), else HTBORDER.
LRESULT BorderHitTest(const FrameFacts& facts, POINT point);
// The icon and buttons, drawn on dc in the coordinates of facts (the button
// held down in the pressed look).
void DrawCaptionButtons(HDC dc, HWND window, const FrameFacts& facts);
// The button held down while the mouse tracks it, for the pressed look.
void SetPressedCaptionButton(HWND window, LRESULT hit);

// The menu bar: its rectangle (below the caption) and each item's there.
RECT MenuBarRect(const FrameFacts& facts);
std::vector<RECT> MenuBarItems(HWND window, const FrameFacts& facts);
// Grey text in the classic look: embossed with a highlight copy below right.
void DrawGreyText(HDC dc, const std::string& text, RECT rect, UINT format);
// Draws the bar's items on dc in the coordinates of facts.
void DrawMenuBarItems(HDC dc, HWND window, const FrameFacts& facts);

// The next message of a modal loop (a menu, moving, a caption button held),
// false when the loop is to end: WM_QUIT (posted again), or headless input
// used up. With owner, it is sent WM_ENTERIDLE (kind, about) before waiting.
bool NextModalMessage(MSG& message, HWND owner, WPARAM kind, LPARAM about);
// The cursor of a frame part: the sizing arrows on the border.
LPCSTR FrameCursor(LRESULT hit);

// Default answers to the non-client mouse messages and the system commands
// the frame carries out itself (moving, sizing, the menus).
LRESULT NonClientButtonDown(HWND window, WPARAM hit, LPARAM point);
LRESULT NonClientDoubleClick(HWND window, WPARAM hit, LPARAM point);
void MoveOrSize(HWND window, WPARAM command, POINT start);
// SC_KEYMENU: ' ' opens the window menu, 0 the menu bar, a letter the bar's item with that mnemonic.
void KeyMenu(HWND window, WPARAM character);
// Alt+F4, Alt+Tab, F10, Alt alone and Alt+letter, as keys reach DefWindowProc.
bool SystemKey(HWND window, UINT message, WPARAM key);

// The menu loop of menu bars, window menus and pop-up menus (MenuTracking.cpp).
// Bar: opens the bar item at index (-1: selects the first without opening).
void TrackMenuBar(HWND window, int index, bool byMouse);
// The window menu below (or above) a screen rectangle, the caption; its
// command goes to window as WM_SYSCOMMAND.
void TrackWindowMenu(HWND window, const RECT& below);
// A pop-up menu: the command chosen, 0 for none.
UINT TrackPopup(HMENU menu, UINT flags, POINT at, HWND owner);
// The item of menu whose mnemonic ('&' letter) is character, case-blind; -1 for none.
int MnemonicIndex(HMENU menu, char character);
// The index of the bar item or popup item lit by the loop, -1 for none.
int MenuBarHotItem(HWND window, bool* open);

#pragma GCC visibility pop
