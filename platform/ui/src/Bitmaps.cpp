// Bitmaps and DIB sections, and the conversions between DIB layouts (1 to 32
// bits per pixel, bottom-up or top-down) and the surfaces drawing works on.
#include "DeviceContext.h"

#include "platform/Errors.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Pixels travel through this code as 0xAARRGGBB words with full alpha, so both constants are
// opaque.
constexpr uint32_t white = 0xFFFFFFFFu;
constexpr uint32_t black = 0xFF000000u;

// Describes raw pixel memory so that one reader and one writer serve every depth. The height is a
// positive count of lines, with the direction kept apart in bottomUp; stride is in bytes. The
// palette is borrowed and must outlive the layout; it may be null only for depths above 8, which
// never look at it.
struct DibLayout {
    int width;
    int height;
    bool bottomUp;
    int bitsPerPixel;
    int stride;
    const RGBQUAD* palette;
    int paletteSize;
};

bool SupportedDepth(int bitsPerPixel) {
    return bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 24 || bitsPerPixel == 32;
}

// A biClrUsed of zero means a full table: 1 << 4 gives 16 entries at 4 bits. Above 8 bits the
// answer is 0 whatever biClrUsed says.
int PaletteSize(const BITMAPINFOHEADER& header) {
    if (header.biBitCount > 8) return 0;
    return header.biClrUsed != 0 ? static_cast<int>(header.biClrUsed) : 1 << header.biBitCount;
}

// Bytes per line, rounded up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) /
// 32 = 4 words, 16 bytes.
int DibStrideOf(int width, int bitsPerPixel) { return ((width * bitsPerPixel + 31) / 32) * 4; }

// The minimum LONG is ruled out before std::abs sees it, because its negation does not fit. A
// negative height is valid and means top-down; a negative width is not.
bool ValidDib(const BITMAPINFOHEADER& header) {
    return header.biWidth > 0 && header.biHeight != 0 && header.biHeight != std::numeric_limits<LONG>::min() &&
           header.biCompression == BI_RGB && SupportedDepth(header.biBitCount) && header.biWidth <= 0x8000 &&
           std::abs(header.biHeight) <= 0x8000;
}

DibLayout LayoutOf(const BITMAPINFOHEADER& header, const RGBQUAD* palette) {
    return {header.biWidth, std::abs(header.biHeight), header.biHeight > 0, header.biBitCount,
            DibStrideOf(header.biWidth, header.biBitCount), palette, PaletteSize(header)};
}

uint32_t PaletteColor(const DibLayout& layout, int index) {
    // A palette may hold fewer entries than the depth can address, so an index past its end reads
    // as black instead of reading beyond the table.
    if (index >= layout.paletteSize) return black;
    const RGBQUAD& entry = layout.palette[index];
    return 0xFF000000u | static_cast<uint32_t>(entry.rgbRed) << 16 | static_cast<uint32_t>(entry.rgbGreen) << 8 |
           entry.rgbBlue;
}

// The distance is the sum of the channel differences, without alpha. With a black and white
// palette, grey 0x808080 is 384 from black and 381 from white, so it becomes index 1. The strict
// comparison keeps the lowest index on a tie.
int NearestPaletteIndex(const DibLayout& layout, uint32_t pixel) {
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int index = 0; index < layout.paletteSize; ++index) {
        const uint32_t entry = PaletteColor(layout, index);
        int distance = 0;
        for (int shift = 0; shift < 24; shift += 8)
            distance += std::abs(static_cast<int>((entry >> shift) & 0xFF) - static_cast<int>((pixel >> shift) & 0xFF));
        if (distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}

uint32_t ReadDibPixel(const DibLayout& layout, const BYTE* row, int x) {
    switch (layout.bitsPerPixel) {
    // The leftmost pixel is the highest bit: x = 10 is byte 1, shifted by 7 - 2 = 5.
    case 1: return PaletteColor(layout, (row[x / 8] >> (7 - x % 8)) & 1);
    // Even pixels are in the high half of the byte, odd ones in the low half.
    case 4: return PaletteColor(layout, (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF);
    case 8: return PaletteColor(layout, row[x]);
    // The bytes are stored blue, green, red.
    case 24: return 0xFF000000u | row[x * 3] | static_cast<uint32_t>(row[x * 3 + 1]) << 8 |
                    static_cast<uint32_t>(row[x * 3 + 2]) << 16;
    default: {
        uint32_t value;
        std::memcpy(&value, row + x * 4, 4);
        // The fourth byte of a 32-bit DIB pixel need not be set, so alpha is forced to opaque.
        return value | 0xFF000000u;
    }
    }
}

void WriteDibPixel(const DibLayout& layout, BYTE* row, int x, uint32_t pixel) {
    switch (layout.bitsPerPixel) {
    case 1: {
        const BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
        // Eight pixels share the byte, so only this pixel's bit is set or cleared.
        row[x / 8] = static_cast<BYTE>(NearestPaletteIndex(layout, pixel) != 0 ? row[x / 8] | bit : row[x / 8] & ~bit);
        break;
    }
    case 4: {
        const int shift = x % 2 == 0 ? 4 : 0;
        row[x / 2] = static_cast<BYTE>((row[x / 2] & ~(0xF << shift)) | NearestPaletteIndex(layout, pixel) << shift);
        break;
    }
    case 8: row[x] = static_cast<BYTE>(NearestPaletteIndex(layout, pixel)); break;
    case 24:
        row[x * 3] = static_cast<BYTE>(pixel);
        row[x * 3 + 1] = static_cast<BYTE>(pixel >> 8);
        row[x * 3 + 2] = static_cast<BYTE>(pixel >> 16);
        break;
    default: {
        // The alpha byte of 32-bit DIBs is left as zero, as drawing leaves it.
        const uint32_t value = pixel & 0x00FFFFFFu;
        std::memcpy(row + x * 4, &value, 4);
    }
    }
}

BYTE* DibRow(const DibLayout& layout, void* bits, int y) {
    const int stored = layout.bottomUp ? layout.height - 1 - y : y;
    return static_cast<BYTE*>(bits) + static_cast<ptrdiff_t>(stored) * layout.stride;
}

uint32_t* SurfaceRow(cairo_surface_t* surface, int y) {
    // The stride is in bytes, so the offset is added before the cast to pixels.
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface) +
                                       static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(surface));
}

// Lines first..first+count-1 (top-down numbering of the picture).
void DibToSurface(const DibLayout& layout, const void* bits, cairo_surface_t* surface, int first, int count) {
    // Cairo must finish pending drawing before its pixels are touched directly, and be told
    // afterwards that they changed.
    cairo_surface_flush(surface);
    const int width = std::min(layout.width, cairo_image_surface_get_width(surface));
    for (int y = first; y < first + count; ++y) {
        const BYTE* row = DibRow(layout, const_cast<void*>(bits), y);
        uint32_t* target = SurfaceRow(surface, y);
        for (int x = 0; x < width; ++x) target[x] = ReadDibPixel(layout, row, x);
    }
    cairo_surface_mark_dirty(surface);
}

// The reverse of DibToSurface. At palette depths colours are reduced to the nearest entry, so a
// round trip can change them. The surface is only read and needs no dirty mark.
void SurfaceToDib(cairo_surface_t* surface, const DibLayout& layout, void* bits, int first, int count) {
    cairo_surface_flush(surface);
    const int width = std::min(layout.width, cairo_image_surface_get_width(surface));
    for (int y = first; y < first + count; ++y) {
        BYTE* row = DibRow(layout, bits, y);
        const uint32_t* source = SurfaceRow(surface, y);
        for (int x = 0; x < width; ++x) WriteDibPixel(layout, row, x, source[x]);
    }
}

HBITMAP AddBitmap(std::unique_ptr<Bitmap> bitmap) { return static_cast<HBITMAP>(AddGdiObject(std::move(bitmap))); }

bool ValidSize(int width, int height) { return width > 0 && height > 0 && width <= 0x8000 && height <= 0x8000; }

// The lines of a GetDIBits/SetDIBits call that the bitmap has, counted from
// the bottom as the calls count them.
bool LineRange(const Bitmap& bitmap, UINT start, UINT lines, int& first, int& count) {
    // With height 100, start 10 and 20 lines, count is 20 and first is 70. A start beyond the
    // bitmap must be refused first, or the unsigned subtraction below would wrap. Asking for no
    // lines also gives false.
    if (start >= static_cast<UINT>(bitmap.height)) return false;
    count = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(bitmap.height) - start));
    first = bitmap.height - static_cast<int>(start) - count;
    return count > 0;
}

}  // namespace

// The surface has 32-bit pixels whatever bitsPerPixel says; that value describes the bitmap to
// callers and sets the stride of its DIB bits. The picture starts out black.
Bitmap::Bitmap(int width, int height, int bitsPerPixel)
    : GdiObject(OBJ_BITMAP),
      surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
      width(width),
      height(height),
      bitsPerPixel(bitsPerPixel) {
    cairo_t* cairo = cairo_create(surface);
    cairo_set_source_rgb(cairo, 0, 0, 0);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    cairo_surface_flush(surface);
}

Bitmap::~Bitmap() {
    cairo_surface_destroy(surface);
    // The bits of a DIB section come from calloc, hence free; for other bitmaps this frees null,
    // which does nothing.
    std::free(bits);
}

int Bitmap::DibStride() const { return DibStrideOf(width, bitsPerPixel); }

// Brings in what was written straight to a DIB section's memory. It overwrites the whole surface,
// so changes made there must have gone through StoreBits first. Bitmaps without bits are left
// alone.
void Bitmap::LoadBits() {
    if (bits != nullptr) DibToSurface(LayoutOf(dibHeader, palette.data()), bits, surface, 0, height);
}

// Makes changes to the surface visible in the section's memory, rewriting every line.
void Bitmap::StoreBits() {
    if (bits != nullptr) SurfaceToDib(surface, LayoutOf(dibHeader, palette.data()), bits, 0, height);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (!ValidSize(width, height) || planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto bitmap = std::make_unique<Bitmap>(width, height, static_cast<int>(bitsPerPixel));
    if (bits != nullptr) {
        // Rows of device-dependent bitmaps are padded to 16 bits, and their
        // monochrome bits are 1 for white.
        static const RGBQUAD blackWhite[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
        // Top-down, with its own stride rule: 10 monochrome pixels take (10 + 15) / 16 = 1 unit, 2
        // bytes, where a DIB line would take 4. The palette has no effect at 32 bits.
        DibLayout layout{width, height, false, static_cast<int>(bitsPerPixel),
                         ((width * static_cast<int>(bitsPerPixel) + 15) / 16) * 2, blackWhite, 2};
        DibToSurface(layout, bits, bitmap->surface, 0, height);
    }
    return AddBitmap(std::move(bitmap));
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    const DeviceContext* context = FindDeviceContext(dc);
    if (context == nullptr) return nullptr;
    // A memory context holding a monochrome bitmap makes monochrome ones.
    return CreateBitmap(width, height, 1, context->IsMonochrome() ? 1 : 32, nullptr);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
    if (info == nullptr || !ValidDib(info->bmiHeader)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& header = info->bmiHeader;
    auto bitmap = std::make_unique<Bitmap>(header.biWidth, std::abs(header.biHeight), header.biBitCount);
    bitmap->dibHeader = header;
    // The caller's header may be a longer variant, but only the BITMAPINFOHEADER part is kept.
    bitmap->dibHeader.biSize = sizeof(BITMAPINFOHEADER);
    // The colours are copied, so the section does not depend on the caller's info after this call.
    bitmap->palette.assign(info->bmiColors, info->bmiColors + PaletteSize(header));
    bitmap->bitsSize = static_cast<size_t>(bitmap->DibStride()) * static_cast<size_t>(bitmap->height);
    bitmap->dibHeader.biSizeImage = static_cast<DWORD>(bitmap->bitsSize);
    bitmap->bits = std::calloc(bitmap->bitsSize, 1);
    if (bitmap->bits == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (bits != nullptr) *bits = bitmap->bits;
    // Zeroed bits mean palette entry 0, which need not be black, so the surface is loaded to
    // match.
    bitmap->LoadBits();
    return AddBitmap(std::move(bitmap));
}

int GetDIBits(HDC, HBITMAP handle, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT) {
    Bitmap* bitmap = FindBitmap(handle);
    if (bitmap == nullptr || info == nullptr) return 0;
    BITMAPINFOHEADER& header = info->bmiHeader;
    // Without a buffer the call only fills in the header and returns the height. Monochrome
    // bitmaps are described as 32-bit.
    if (bits == nullptr) {
        const int depth = bitmap->bitsPerPixel == 1 ? 32 : bitmap->bitsPerPixel;
        header = {sizeof(BITMAPINFOHEADER), bitmap->width, bitmap->height, 1, static_cast<WORD>(depth), BI_RGB,
                  static_cast<DWORD>(DibStrideOf(bitmap->width, depth) * bitmap->height), 0, 0, 0, 0};
        return bitmap->height;
    }
    // Only 24 and 32 bits are written out, which is why the layout below can do without a palette.
    if (header.biWidth != bitmap->width || std::abs(header.biHeight) != bitmap->height ||
        (header.biBitCount != 24 && header.biBitCount != 32) || !ValidDib(header)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int first = 0;
    int count = 0;
    if (!LineRange(*bitmap, start, lines, first, count)) return 0;
    bitmap->LoadBits();
    DibLayout layout = LayoutOf(header, nullptr);
    // The buffer holds only the requested lines, so bottom-up order is reckoned within the band.
    layout.height = count;
    cairo_surface_t* part = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(SurfaceRow(bitmap->surface, first)), CAIRO_FORMAT_RGB24, bitmap->width,
        count, cairo_image_surface_get_stride(bitmap->surface));
    SurfaceToDib(part, layout, bits, 0, count);
    cairo_surface_destroy(part);
    return count;
}

int SetDIBits(HDC, HBITMAP handle, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT) {
    Bitmap* bitmap = FindBitmap(handle);
    if (bitmap == nullptr || info == nullptr || bits == nullptr) return 0;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    if (header.biWidth != bitmap->width || std::abs(header.biHeight) != bitmap->height || !ValidDib(header)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int first = 0;
    int count = 0;
    if (!LineRange(*bitmap, start, lines, first, count)) return 0;
    DibLayout layout = LayoutOf(header, info->bmiColors);
    layout.height = count;
    // StoreBits below rewrites the whole section, so direct writes to lines outside the band would
    // be lost without this load.
    bitmap->LoadBits();
    cairo_surface_t* part = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(SurfaceRow(bitmap->surface, first)), CAIRO_FORMAT_RGB24, bitmap->width,
        count, cairo_image_surface_get_stride(bitmap->surface));
    DibToSurface(layout, bits, part, 0, count);
    cairo_surface_destroy(part);
    // The pixels changed through another surface, so the bitmap's own one has to be told.
    cairo_surface_mark_dirty(bitmap->surface);
    bitmap->StoreBits();
    return count;
}

BOOL GetBitmapDimensionEx(HBITMAP handle, LPSIZE size) {
    // An unknown handle leaves *size untouched; a known one reports zero dimensions, not its size
    // in pixels.
    if (FindBitmap(handle) == nullptr) return FALSE;
    *size = {0, 0};
    return TRUE;
}
