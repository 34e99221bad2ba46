#include "TextLayout.h"

#include "GdiObjects.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>

#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr const char* pinnedFontFolder = "/usr/share/fonts/truetype/dejavu";
constexpr int defaultEmHeight = 11;

// Text in a name a file system gives us as is (&, <).
std::string EscapedForXml(const char* text) {
    std::string escaped;
    for (; *text != '\0'; ++text) {
        switch (*text) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default: escaped += *text;
        }
    }
    return escaped;
}

// The machine's font folders and their caches, as its own fontconfig setup
// names them (its rules for drawing and substitution are left out).
void AddInstalledFonts(FcConfig* config) {
    FcConfig* system = FcInitLoadConfig();
    if (system == nullptr)
        return;
    std::string caches = "<fontconfig>";
    FcStrList* cacheFolders = FcConfigGetCacheDirs(system);
    while (const FcChar8* folder = FcStrListNext(cacheFolders))
        caches += "<cachedir>" + EscapedForXml(reinterpret_cast<const char*>(folder)) + "</cachedir>";
    FcStrListDone(cacheFolders);
    caches += "</fontconfig>";
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(caches.c_str()), FcFalse);
    FcStrList* fontFolders = FcConfigGetFontDirs(system);
    while (const FcChar8* folder = FcStrListNext(fontFolders))
        FcConfigAppFontAddDir(config, folder);
    FcStrListDone(fontFolders);
    FcConfigDestroy(system);
}

// The pinned family comes first for every face the layer maps onto it, so
// that the text it can draw measures the same everywhere; the machine's other
// fonts follow, for the characters it lacks (Chinese, Japanese, ...), as
// desktop toolkits fall back.
FcConfig* PinnedFonts() {
    static FcConfig* const config = [] {
        FcConfig* made = FcConfigCreate();
        // The user's font cache, as the system's own setup names it.
        FcConfigParseAndLoadFromMemory(
            made, reinterpret_cast<const FcChar8*>("<fontconfig><cachedir prefix=\"xdg\">fontconfig</cachedir></fontconfig>"),
            FcFalse);
        FcConfigAppFontAddDir(made, reinterpret_cast<const FcChar8*>(pinnedFontFolder));
        AddInstalledFonts(made);
        return made;
    }();
    return config;
}

// Pango font maps belong to one thread.
struct ThreadFontMap {
    ThreadFontMap() : map(pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT)) {
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), PinnedFonts());
    }
    ~ThreadFontMap() { g_object_unref(map); }
    PangoFontMap* map;
};

PangoContext* NewContext() {
    thread_local ThreadFontMap fontMap;
    PangoContext* context = pango_font_map_create_context(fontMap.map);
    cairo_font_options_t* options = cairo_font_options_create();
    // Crisp text in the classic look, and the same pixels on every machine.
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context, 96);
    return context;
}

bool StartsWith(const char* face, const char* prefix) { return strncasecmp(face, prefix, std::strlen(prefix)) == 0; }

const char* FamilyOf(const LOGFONTA& font) {
    const char* face = font.lfFaceName;
    if ((font.lfPitchAndFamily & 0x3) == FIXED_PITCH || StartsWith(face, "Courier") || StartsWith(face, "Lucida Console") ||
        StartsWith(face, "Consolas") || StartsWith(face, "Fixedsys"))
        return "DejaVu Sans Mono";
    if (StartsWith(face, "Times") || StartsWith(face, "Georgia") || StartsWith(face, "MS Serif"))
        return "DejaVu Serif";
    return "DejaVu Sans";
}

PangoFontDescription* DescriptionOf(const LOGFONTA& font, int emHeight) {
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, FamilyOf(font));
    pango_font_description_set_weight(description,
                                      font.lfWeight >= FW_SEMIBOLD ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description, font.lfItalic ? PANGO_STYLE_OBLIQUE : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(description, emHeight * PANGO_SCALE);
    return description;
}

std::string ValidUtf8(const std::string& text) {
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string result(valid);
    g_free(valid);
    return result;
}

}  // namespace

int TextLayout::EmHeight(const LOGFONTA& font) {
    if (font.lfHeight < 0) return -font.lfHeight;
    if (font.lfHeight == 0) return defaultEmHeight;
    // A cell height: scale a known size to it.
    constexpr int probe = 100;
    LOGFONTA probeFont = font;
    probeFont.lfHeight = -probe;
    const int cell = TextLayout(probeFont, "X").Extent().cy;
    return std::max(1, (font.lfHeight * probe + cell / 2) / cell);
}

TextLayout::TextLayout(const LOGFONTA& font, const std::string& text) : TextLayout(NewContext(), font, text) {}

// The measuring context is never shown on a surface, so nothing changes it.
SIZE TextLayout::Measure(const LOGFONTA& font, const std::string& text) {
    struct MeasuringContext {
        PangoContext* context = NewContext();
        ~MeasuringContext() { g_object_unref(context); }
    };
    thread_local MeasuringContext measuring;
    return TextLayout(PANGO_CONTEXT(g_object_ref(measuring.context)), font, text).Extent();
}

TextLayout::TextLayout(PangoContext* context, const LOGFONTA& font, const std::string& text)
    : context_(context), layout_(pango_layout_new(context_)) {
    PangoFontDescription* description = DescriptionOf(font, EmHeight(font));
    pango_layout_set_font_description(layout_, description);
    pango_font_description_free(description);
    const std::string valid = ValidUtf8(text);
    pango_layout_set_text(layout_, valid.data(), static_cast<int>(valid.size()));
    PangoAttrList* attributes = pango_attr_list_new();
    if (font.lfUnderline) pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.lfStrikeOut) pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout_, attributes);
    pango_attr_list_unref(attributes);
}

TextLayout::~TextLayout() {
    g_object_unref(layout_);
    g_object_unref(context_);
}

void TextLayout::Underline(const std::vector<std::pair<int, int>>& ranges) {
    PangoAttrList* attributes = pango_attr_list_copy(pango_layout_get_attributes(layout_));
    for (const auto& [first, last] : ranges) {
        PangoAttribute* underline = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        underline->start_index = static_cast<guint>(first);
        underline->end_index = static_cast<guint>(last);
        pango_attr_list_insert(attributes, underline);
    }
    pango_layout_set_attributes(layout_, attributes);
    pango_attr_list_unref(attributes);
}

void TextLayout::Wrap(int width) {
    pango_layout_set_width(layout_, std::max(width, 1) * PANGO_SCALE);
    pango_layout_set_wrap(layout_, PANGO_WRAP_WORD);
}

void TextLayout::Align(PangoAlignment alignment) { pango_layout_set_alignment(layout_, alignment); }

SIZE TextLayout::Extent() const {
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout_, nullptr, &logical);
    return {logical.x + logical.width, logical.height};
}

int TextLayout::Baseline() const { return PANGO_PIXELS(pango_layout_get_baseline(layout_)); }

void TextLayout::Show(cairo_t* cairo, int x, int y, COLORREF color) const {
    cairo_save(cairo);
    SetCairoColor(cairo, color);
    cairo_move_to(cairo, x, y);
    pango_cairo_update_layout(cairo, layout_);
    pango_cairo_show_layout(cairo, layout_);
    cairo_restore(cairo);
}

LOGFONTA SelectedFont(HDC dc) {
    const HFONT selected = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
    const Font* font = FindFont(selected != nullptr ? selected : GetStockObject(SYSTEM_FONT));
    return font->log;
}
