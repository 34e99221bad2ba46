// Fonts: logical fonts and the metrics of the face they are drawn with.
#include "DeviceContext.h"
#include "TextLayout.h"

#include "platform/Errors.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

int WidthOf(const LOGFONTA& font, const char* text) { return TextLayout(font, text).Extent().cx; }

}  // namespace

HFONT CreateFontIndirectA(const LOGFONTA* log) {
    if (log == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto font = std::make_unique<Font>();
    font->log = *log;
    font->log.lfFaceName[LF_FACESIZE - 1] = '\0';
    return static_cast<HFONT>(AddGdiObject(std::move(font)));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR faceName) {
    LOGFONTA log{height,
                 width,
                 escapement,
                 orientation,
                 weight,
                 static_cast<BYTE>(italic != 0),
                 static_cast<BYTE>(underline != 0),
                 static_cast<BYTE>(strikeOut != 0),
                 static_cast<BYTE>(charSet),
                 static_cast<BYTE>(outPrecision),
                 static_cast<BYTE>(clipPrecision),
                 static_cast<BYTE>(quality),
                 static_cast<BYTE>(pitchAndFamily),
                 {}};
    if (faceName != nullptr) std::strncpy(log.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&log);
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
    if (FindDeviceContext(dc) == nullptr || metrics == nullptr) return FALSE;
    const LOGFONTA font = SelectedFont(dc);
    const TextLayout cell(font, "X");
    const SIZE extent = cell.Extent();
    const int alphabetWidth = WidthOf(font, alphabet);
    const bool fixed = WidthOf(font, "i") == WidthOf(font, "W");
    *metrics = {};
    metrics->tmHeight = extent.cy;
    metrics->tmAscent = cell.Baseline();
    metrics->tmDescent = extent.cy - cell.Baseline();
    metrics->tmInternalLeading = std::max(0, extent.cy - TextLayout::EmHeight(font));
    // Rounded as dialog units round the average of the alphabet.
    metrics->tmAveCharWidth = (alphabetWidth / 26 + 1) / 2;
    metrics->tmMaxCharWidth = std::max(WidthOf(font, "W"), WidthOf(font, "M"));
    metrics->tmWeight = font.lfWeight == FW_DONTCARE ? FW_NORMAL : font.lfWeight;
    metrics->tmDigitizedAspectX = 96;
    metrics->tmDigitizedAspectY = 96;
    metrics->tmFirstChar = 0x20;
    metrics->tmLastChar = 0xFF;
    metrics->tmDefaultChar = '?';
    metrics->tmBreakChar = ' ';
    metrics->tmItalic = font.lfItalic;
    metrics->tmUnderlined = font.lfUnderline;
    metrics->tmStruckOut = font.lfStrikeOut;
    // The platform's flag means a variable pitch when set.
    metrics->tmPitchAndFamily =
        static_cast<BYTE>(TMPF_TRUETYPE | (fixed ? 0 : TMPF_FIXED_PITCH) | (font.lfPitchAndFamily & 0xF0));
    metrics->tmCharSet = ANSI_CHARSET;
    return TRUE;
}

int GetTextFaceA(HDC dc, int size, LPSTR faceName) {
    if (FindDeviceContext(dc) == nullptr) return 0;
    const LOGFONTA font = SelectedFont(dc);
    const int length = static_cast<int>(std::strlen(font.lfFaceName));
    if (faceName == nullptr) return length + 1;
    if (size <= 0) return 0;
    const int copied = std::min(length, size - 1);
    std::memcpy(faceName, font.lfFaceName, static_cast<size_t>(copied));
    faceName[copied] = '\0';
    return copied;
}
