// Formatted text in a rectangle: alignment, prefixes, wrapping and ellipses.
#include "DeviceContext.h"
#include "TextLayout.h"

#include <glib.h>

#include <cstring>

namespace {

constexpr const char* ellipsis = "...";

using Ranges = std::vector<std::pair<int, int>>;

// The text without its prefix marks, and the byte ranges of the characters
// they mark.
std::string WithoutPrefixes(const std::string& text, bool underline, Ranges& underlined) {
    std::string shown;
    for (size_t index = 0; index < text.size(); ++index) {
        if (text[index] != '&' || index + 1 == text.size()) {
            shown += text[index];
            continue;
        }
        ++index;
        if (text[index] == '&') {
            shown += '&';
            continue;
        }
        const char* next = g_utf8_next_char(text.c_str() + index);
        const size_t length = std::min(static_cast<size_t>(next - (text.c_str() + index)), text.size() - index);
        if (underline)
            underlined.emplace_back(static_cast<int>(shown.size()), static_cast<int>(shown.size() + length));
        shown.append(text, index, length);
        index += length - 1;
    }
    return shown;
}

int WidthOf(const LOGFONTA& font, const std::string& text) { return TextLayout(font, text).Extent().cx; }

// Byte offsets of the character boundaries of text, from 0 to its size.
std::vector<size_t> Boundaries(const std::string& text) {
    std::vector<size_t> boundaries{0};
    const char* start = text.c_str();
    for (const char* at = start; static_cast<size_t>(at - start) < text.size();) {
        at = g_utf8_next_char(at);
        boundaries.push_back(std::min(static_cast<size_t>(at - start), text.size()));
    }
    return boundaries;
}

// The longest head of text (at a character boundary) for which shape(head)
// fits the width; the shortest when none does.
template <class Shape>
std::string LongestFitting(const std::string& text, const LOGFONTA& font, int width, Shape shape) {
    const std::vector<size_t> boundaries = Boundaries(text);
    size_t low = 0;
    size_t high = boundaries.size() - 1;
    while (low < high) {
        const size_t middle = (low + high + 1) / 2;
        if (WidthOf(font, shape(text.substr(0, boundaries[middle]))) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    return shape(text.substr(0, boundaries[low]));
}

std::string EndEllipsis(const std::string& text, const LOGFONTA& font, int width) {
    return LongestFitting(text, font, width, [](const std::string& head) { return head + ellipsis; });
}

// Keeps as much as it can of what follows the last backslash, giving up the
// characters before it.
std::string PathEllipsis(const std::string& text, const LOGFONTA& font, int width) {
    const size_t slash = text.rfind('\\');
    if (slash == std::string::npos) return EndEllipsis(text, font, width);
    const std::string tail = text.substr(slash);
    if (WidthOf(font, ellipsis + tail) > width) return EndEllipsis(ellipsis + tail, font, width);
    return LongestFitting(text.substr(0, slash), font, width,
                          [&](const std::string& head) { return head + ellipsis + tail; });
}

void KeepRangesWithin(Ranges& ranges, size_t length) {
    std::erase_if(ranges, [&](const std::pair<int, int>& range) { return static_cast<size_t>(range.second) > length; });
}

struct Formatted {
    std::string text;
    Ranges underlined;
};

Formatted Format(const std::string& source, const LOGFONTA& font, const RECT& rect, UINT format) {
    Formatted result;
    result.text = (format & DT_NOPREFIX) != 0
                      ? source
                      : WithoutPrefixes(source, (format & DT_HIDEPREFIX) == 0, result.underlined);
    if ((format & DT_SINGLELINE) != 0)
        for (char& character : result.text)
            if (character == '\r' || character == '\n') character = ' ';
    const int width = rect.right - rect.left;
    const bool oneLine = result.text.find('\n') == std::string::npos && (format & DT_WORDBREAK) == 0;
    if (!oneLine || WidthOf(font, result.text) <= width) return result;
    if ((format & DT_PATH_ELLIPSIS) != 0) {
        result.text = PathEllipsis(result.text, font, width);
        result.underlined.clear();
    } else if ((format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) != 0) {
        result.text = EndEllipsis(result.text, font, width);
        KeepRangesWithin(result.underlined, result.text.size() - std::strlen(ellipsis));
    }
    return result;
}

PangoAlignment AlignmentOf(UINT format) {
    if ((format & DT_CENTER) != 0) return PANGO_ALIGN_CENTER;
    if ((format & DT_RIGHT) != 0) return PANGO_ALIGN_RIGHT;
    return PANGO_ALIGN_LEFT;
}

}  // namespace

int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format) {
    DeviceContext* context = FindDeviceContext(dc);
    if (context == nullptr || text == nullptr || rect == nullptr) return 0;
    const std::string source(text, count < 0 ? std::strlen(text) : static_cast<size_t>(count));
    const LOGFONTA font = SelectedFont(dc);
    const Formatted formatted = Format(source, font, *rect, format);
    TextLayout layout(font, formatted.text);
    layout.Underline(formatted.underlined);
    layout.Align(AlignmentOf(format));
    const bool wraps = (format & DT_WORDBREAK) != 0 && (format & DT_SINGLELINE) == 0;
    if (wraps) layout.Wrap(rect->right - rect->left);
    const SIZE extent = layout.Extent();
    if ((format & DT_CALCRECT) != 0) {
        rect->right = rect->left + extent.cx;
        rect->bottom = rect->top + extent.cy;
        return extent.cy;
    }
    int x = rect->left;
    if (!wraps && (format & DT_CENTER) != 0)
        x += (rect->right - rect->left - extent.cx) / 2;
    else if (!wraps && (format & DT_RIGHT) != 0)
        x = rect->right - extent.cx;
    int y = rect->top;
    if ((format & DT_SINGLELINE) != 0 && (format & DT_VCENTER) != 0)
        y += (rect->bottom - rect->top - extent.cy) / 2;
    else if ((format & DT_SINGLELINE) != 0 && (format & DT_BOTTOM) != 0)
        y = rect->bottom - extent.cy;
    const int saved = SaveDC(dc);
    if ((format & DT_NOCLIP) == 0) IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    {
        Canvas canvas(*context);
        PaintText(canvas, layout, x, y);
    }
    RestoreDC(dc, saved);
    return y - rect->top + extent.cy;
}
