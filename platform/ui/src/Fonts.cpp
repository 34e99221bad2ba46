// Fonts: logical fonts and the metrics of the face they are drawn with.
#include "DeviceContext.h"
#include "TextLayout.h"

#include "platform/Errors.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

constexpr const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

int WidthOf(const LOGFONTA& font, const char* text) { return TextLayout(font, text).Extent().cx; }

TEXTMETRICA MeasuredMetrics(const LOGFONTA& font) {
    const TextLayout cell(font, "X");
    const SIZE extent = cell.Extent();
    const int alphabetWidth = WidthOf(font, alphabet);
    const bool fixed = WidthOf(font, "i") == WidthOf(font, "W");
    TEXTMETRICA metrics{};
    metrics.tmHeight = extent.cy;
    metrics.tmAscent = cell.Baseline();
    metrics.tmDescent = extent.cy - cell.Baseline();
    metrics.tmInternalLeading = std::max(0, extent.cy - TextLayout::EmHeight(font));
    // Rounded as dialog units round the average of the alphabet.
    metrics.tmAveCharWidth = (alphabetWidth / 26 + 1) / 2;
    metrics.tmMaxCharWidth = std::max(WidthOf(font, "W"), WidthOf(font, "M"));
    metrics.tmWeight = font.lfWeight == FW_DONTCARE ? FW_NORMAL : font.lfWeight;
    metrics.tmDigitizedAspectX = 96;
    metrics.tmDigitizedAspectY = 96;
    metrics.tmFirstChar = 0x20;
    metrics.tmLastChar = 0xFF;
    metrics.tmDefaultChar = '?';
    metrics.tmBreakChar = ' ';
    metrics.tmItalic = font.lfItalic;
    metrics.tmUnderlined = font.lfUnderline;
    metrics.tmStruckOut = font.lfStrikeOut;
    // The platform's flag means a variable pitch when set.
    metrics.tmPitchAndFamily =
        static_cast<BYTE>(TMPF_TRUETYPE | (fixed ? 0 : TMPF_FIXED_PITCH) | (font.lfPitchAndFamily & 0xF0));
    metrics.tmCharSet = ANSI_CHARSET;
    return metrics;
}

// A logical font's metrics never change (the faces come from the pinned font
// folder), and measuring them lays out text six times: each font is measured
// once. Never destroyed, as the other process-wide tables.
class MetricsCache {
public:
    static MetricsCache& Instance() {
        static MetricsCache* const cache = new MetricsCache;
        return *cache;
    }
    TEXTMETRICA Of(const LOGFONTA& font) {
        std::string key(reinterpret_cast<const char*>(&font), offsetof(LOGFONTA, lfFaceName));
        key.append(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (auto found = metrics_.find(key); found != metrics_.end()) return found->second;
        }
        const TEXTMETRICA measured = MeasuredMetrics(font);
        std::lock_guard<std::mutex> guard(lock_);
        return metrics_.emplace(std::move(key), measured).first->second;
    }

private:
    std::mutex lock_;
    std::map<std::string, TEXTMETRICA> metrics_;
};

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
    *metrics = MetricsCache::Instance().Of(SelectedFont(dc));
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
