// Dialog templates in their binary forms (the standard one and the extended
// one that begins 1, 0xFFFF), read into a description the dialog manager
// creates windows from, and the dialog units they are laid out in.
#pragma once

#include "platform/ui/Types.h"

#include <optional>
#include <string>
#include <vector>

constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_SYSMODAL = 0x0002;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_FIXEDSYS = 0x0008;
constexpr DWORD DS_NOFAILCREATE = 0x0010;
constexpr DWORD DS_LOCALEDIT = 0x0020;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_NOIDLEMSG = 0x0100;
constexpr DWORD DS_SETFOREGROUND = 0x0200;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;
constexpr DWORD DS_CENTERMOUSE = 0x1000;
constexpr DWORD DS_CONTEXTHELP = 0x2000;
constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
};
struct DLGITEMTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD id;
};
#pragma pack(pop)
using LPCDLGTEMPLATEA = const DLGTEMPLATE*;
using LPCDLGTEMPLATE = LPCDLGTEMPLATEA;

// A name in a template: a text, or a number (a class atom, a resource id).
struct TemplateName {
    std::string text;
    std::optional<WORD> ordinal;
    bool Empty() const { return text.empty() && !ordinal; }
};

struct DialogItemTemplate {
    DWORD helpId = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    RECT rect{};  // dialog units: left, top, right, bottom
    DWORD id = 0;
    TemplateName windowClass;
    TemplateName title;
    std::vector<BYTE> creationData;

    // The class name, with the predefined atoms named ("Button", "Edit"...).
    std::string ClassName() const;
};

struct DialogTemplate {
    bool extended = false;
    DWORD helpId = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    RECT rect{};  // dialog units
    TemplateName menu;
    TemplateName windowClass;
    std::string title;
    bool hasFont = false;
    WORD pointSize = 0;
    WORD weight = 0;
    BOOL italic = FALSE;
    BYTE charSet = 0;
    std::string faceName;
    std::vector<DialogItemTemplate> items;
};

// Reads a template of at most size bytes (texts converted to the ANSI code
// page); nullopt when it is malformed or runs past size.
std::optional<DialogTemplate> ParseDialogTemplate(const void* data, size_t size);

// The pixels per dialog unit of a dialog font: the horizontal base is the
// average width of the letters A-Z and a-z, the vertical one the font's
// height; a horizontal unit is a quarter of the first, a vertical one an
// eighth of the second.
struct DialogBaseUnits {
    int x;
    int y;
    // The base units from the width of those 52 letters and the font height.
    static DialogBaseUnits FromFont(int lettersWidth, int fontHeight);
    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
    RECT ToPixels(const RECT& units) const;
    int ToUnitsX(int pixels) const;
    int ToUnitsY(int pixels) const;
};
