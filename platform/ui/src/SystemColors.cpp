/*
 * Keeps one table of system colours for the whole process, starting as the classic scheme and
 * changeable at run time. Its entries are atomic, so a colour can be read without a lock, but a
 * batch of changes does not appear as one step. Each change also refreshes the matching brush, and
 * the windows are told once, after the batch.
 */
#include "platform/ui/SystemColors.h"

#include "GdiObjects.h"

#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

#include <array>
#include <atomic>

namespace {

// The classic scheme, by index; index 25 is unused.
constexpr std::array<COLORREF, 29> classicColors = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(0, 0, 0),       RGB(0, 0, 128),     RGB(166, 202, 240), RGB(192, 192, 192),
};

// Static initialisation runs once even when threads race, so the first caller, whoever it is,
// already gets a filled table.
std::array<std::atomic<COLORREF>, classicColors.size()>& CurrentColors() {
    static std::array<std::atomic<COLORREF>, classicColors.size()> colors;
    static const bool filled = [] {
        for (size_t index = 0; index < colors.size(); ++index) colors[index] = classicColors[index];
        return true;
    }();
    (void)filled;
    return colors;
}

bool ValidIndex(int index) { return index >= 0 && index < static_cast<int>(classicColors.size()); }

BOOL TellOfColorChange(HWND window, LPARAM) {
    SendMessageA(window, WM_SYSCOLORCHANGE, 0, 0);
    return TRUE;
}

}  // namespace

COLORREF GetSysColor(int index) {
    // The 0 for a bad index equals black, so callers cannot tell the two apart.
    if (!ValidIndex(index))
        return 0;
    return CurrentColors()[static_cast<size_t>(index)];
}

BOOL SetSysColors(int count, const INT* elements, const COLORREF* values) {
    if (count < 0 || (count > 0 && (elements == nullptr || values == nullptr)))
        return FALSE;
    for (int item = 0; item < count; ++item) {
        // A bad index is skipped without failing the call.
        if (!ValidIndex(elements[item]))
            continue;
        CurrentColors()[static_cast<size_t>(elements[item])] = values[item];
        RecolorSystemBrush(elements[item]);
    }
    EnumWindows(&TellOfColorChange, 0);
    return TRUE;
}
