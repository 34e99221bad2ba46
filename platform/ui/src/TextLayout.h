// Text laid out with Pango in a font of the pinned DejaVu family, the
// characters it lacks from the machine's other fonts.
#pragma once

#include "platform/ui/Gdi.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>
#include <utility>
#include <vector>

#pragma GCC visibility push(hidden)

class TextLayout {
public:
    // Text in UTF-8; bytes that are not are drawn as replacement characters.
    TextLayout(const LOGFONTA& font, const std::string& text);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Byte ranges [first, second) drawn underlined.
    void Underline(const std::vector<std::pair<int, int>>& ranges);
    // Lines wrap at word boundaries to width; lines are aligned within the
    // widest one (or width).
    void Wrap(int width);
    void Align(PangoAlignment alignment);
    // The logical extent in pixels.
    SIZE Extent() const;
    int Baseline() const;
    // Top-left at (x, y) in the cairo context's user space.
    void Show(cairo_t* cairo, int x, int y, COLORREF color) const;

    static int EmHeight(const LOGFONTA& font);
    // Extent() of the text's layout, on a context the thread keeps for
    // measuring: measuring lays out no context of its own each time.
    static SIZE Measure(const LOGFONTA& font, const std::string& text);

private:
    // Takes over the reference to context.
    TextLayout(PangoContext* context, const LOGFONTA& font, const std::string& text);

    PangoContext* context_;
    PangoLayout* layout_;
};

// The font selected into a context (its LOGFONT).
LOGFONTA SelectedFont(HDC dc);

class Canvas;
// Draws with the context's text colour at logical (x, y), over the
// background colour in OPAQUE mode.
void PaintText(Canvas& canvas, const TextLayout& layout, int x, int y);

#pragma GCC visibility pop
