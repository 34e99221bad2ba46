// Bitmaps, icons and cursors read from resources and picture files.
#include "platform/ui/Images.h"

#include "GdiObjects.h"

#include "platform/Errors.h"
#include "platform/FileBytes.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int defaultIconSize = 32;
constexpr size_t infoHeaderSize = 40;
constexpr size_t fileHeaderSize = 14;
constexpr size_t directoryHeaderSize = 6;
// A group entry ends in a 16-bit resource id at byte 12.
constexpr size_t groupEntrySize = 14;
// A file entry ends in a 32-bit offset at byte 12 instead, which makes it two bytes longer.
constexpr size_t fileEntrySize = 16;

using Bytes = std::vector<BYTE>;

// A DIB in memory (header, palette, bits), checked against its size.
struct DibView {
    BITMAPINFOHEADER header;
    // This and bits point into the buffer given to ReadDib, so a view must not outlive that
    // buffer.
    const BYTE* palette;
    int paletteSize;
    const BYTE* bits;
    size_t stride;
};

// The rows are passed apart from biHeight because an icon's header counts its mask rows too. Only
// that many rows are checked here; IconFromImage checks the mask itself. On false the view may be
// partly filled and must not be used.
bool ReadDib(const BYTE* data, size_t size, int rows, DibView& view) {
    if (size < infoHeaderSize) return false;
    std::memcpy(&view.header, data, sizeof(BITMAPINFOHEADER));
    const BITMAPINFOHEADER& header = view.header;
    const int depth = header.biBitCount;
    // The width limit keeps the stride calculation within an int: 0x8000 pixels of 32 bits are
    // 1048576 bits.
    if (header.biSize < infoHeaderSize || header.biSize > size || header.biWidth <= 0 || header.biWidth > 0x8000 ||
        header.biHeight == 0 || std::abs(header.biHeight) > 0x10000 || header.biCompression != BI_RGB ||
        (depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32))
        return false;
    // A count of 0, or one too large for the depth, means the full table: 16 entries at 4 bits,
    // 256 at 8. Depths of 24 and 32 have no table here, whatever biClrUsed says.
    view.paletteSize = depth <= 8 ? (header.biClrUsed != 0 && header.biClrUsed <= (1u << depth)
                                         ? static_cast<int>(header.biClrUsed)
                                         : 1 << depth)
                                  : 0;
    view.palette = data + header.biSize;
    // Rows are padded to whole groups of 32 bits: 10 pixels of 24 bits are 240 bits, which round
    // up to 8 groups or 32 bytes.
    view.stride = static_cast<size_t>((header.biWidth * depth + 31) / 32 * 4);
    view.bits = view.palette + static_cast<size_t>(view.paletteSize) * 4;
    const size_t needed = static_cast<size_t>(view.bits - data) + view.stride * static_cast<size_t>(rows);
    return needed <= size;
}

// A BITMAPINFO of the view's picture with height rows (bottom-up).
Bytes InfoOf(const DibView& view, int height, int depth, const BYTE* palette, int paletteSize) {
    // The last 4 bytes make room for the one colour that BITMAPINFO itself declares, so the buffer
    // is never smaller than that type even without a palette.
    Bytes info(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(paletteSize) * 4 + 4);
    BITMAPINFOHEADER header = view.header;
    // The source header may be longer than 40 bytes. Only the first 40 are copied, and the size
    // must say so, since the palette is looked for right behind it.
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biHeight = height;
    header.biBitCount = static_cast<WORD>(depth);
    header.biClrUsed = static_cast<DWORD>(paletteSize);
    header.biSizeImage = 0;
    std::memcpy(info.data(), &header, sizeof header);
    if (paletteSize > 0) std::memcpy(info.data() + sizeof header, palette, static_cast<size_t>(paletteSize) * 4);
    return info;
}

// Makes one half of an icon, either its mask or its colours, from rows that lie bottom-up. The
// bits and palette are given apart from the view because the mask has its own; only the width and
// the remaining header fields come from the view. The caller deletes the bitmap.
HBITMAP BitmapOf(const DibView& view, int height, const BYTE* bits, int depth, const BYTE* palette, int paletteSize,
                 bool monochrome) {
    const HBITMAP bitmap = CreateBitmap(view.header.biWidth, height, 1, monochrome ? 1 : 32, nullptr);
    const Bytes info = InfoOf(view, height, depth, palette, paletteSize);
    SetDIBits(nullptr, bitmap, 0, static_cast<UINT>(height), bits, reinterpret_cast<const BITMAPINFO*>(info.data()),
              DIB_RGB_COLORS);
    return bitmap;
}

HBITMAP DecodeDib(const BYTE* data, size_t size, UINT flags);

// LR_LOADMAP3DCOLORS: the dark, middle and light greys of a picture become
// the system's 3-D colours.
COLORREF MappedGrey(COLORREF colour) {
    const struct {
        COLORREF grey;
        int system;
    } greys[] = {{RGB(128, 128, 128), COLOR_3DSHADOW}, {RGB(192, 192, 192), COLOR_3DFACE}, {RGB(223, 223, 223), COLOR_3DLIGHT}};
    // Only exact matches are mapped; a grey of 127 stays as it is.
    for (const auto& each : greys)
        if (colour == each.grey) return GetSysColor(each.system);
    return colour;
}

void MapSystemGreys(HBITMAP bitmap) {
    BITMAP facts{};
    // BitmapFromDib passes on the result of DecodeDib untested, so null is allowed here. A
    // monochrome bitmap has no greys to map.
    if (bitmap == nullptr || GetObjectA(bitmap, sizeof facts, &facts) == 0 || facts.bmBitsPixel == 1) return;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    for (int y = 0; y < facts.bmHeight; ++y)
        for (int x = 0; x < facts.bmWidth; ++x) {
            const COLORREF pixel = GetPixel(dc, x, y);
            const COLORREF mapped = MappedGrey(pixel);
            if (mapped != pixel) SetPixel(dc, x, y, mapped);
        }
    SelectObject(dc, previous);
    DeleteDC(dc);
}

// A picture with a colour table has the greys of its table mapped; one
// without has its pixels mapped.
HBITMAP BitmapFromDib(const BYTE* data, size_t size, UINT flags) {
    DibView view;
    BITMAPINFOHEADER header{};
    // Data too short for a header also goes this way, and DecodeDib refuses it.
    if ((flags & LR_LOADMAP3DCOLORS) == 0 || size < infoHeaderSize) return DecodeDib(data, size, flags);
    std::memcpy(&header, data, sizeof header);
    if (!ReadDib(data, size, std::abs(header.biHeight), view)) return nullptr;
    if (view.paletteSize == 0) {
        const HBITMAP bitmap = DecodeDib(data, size, flags);
        MapSystemGreys(bitmap);
        return bitmap;
    }
    // The table is changed in a copy because data may be the resource itself, which must keep its
    // own colours for later loads.
    Bytes copy(data, data + size);
    // The view points into the original, so the table's offset is carried over to the copy.
    BYTE* table = copy.data() + (view.palette - data);
    for (int entry = 0; entry < view.paletteSize; ++entry) {
        BYTE* quad = table + 4 * entry;
        // Table entries are stored blue, green, red, while RGB takes red first.
        const COLORREF mapped = MappedGrey(RGB(quad[2], quad[1], quad[0]));
        quad[0] = GetBValue(mapped);
        quad[1] = GetGValue(mapped);
        quad[2] = GetRValue(mapped);
    }
    return DecodeDib(copy.data(), copy.size(), flags);
}

HBITMAP DecodeDib(const BYTE* data, size_t size, UINT flags) {
    DibView view;
    if (size < infoHeaderSize) return nullptr;
    BITMAPINFOHEADER header;
    std::memcpy(&header, data, sizeof header);
    if (!ReadDib(data, size, std::abs(header.biHeight), view)) return nullptr;
    const int height = std::abs(view.header.biHeight);
    // A DIB section keeps the picture's depth, palette and row order, including the sign of
    // biHeight. Without the flag the result is a 1-bit or 32-bit bitmap and SetDIBits converts the
    // pixels.
    if ((flags & LR_CREATEDIBSECTION) != 0) {
        const Bytes info = InfoOf(view, view.header.biHeight, view.header.biBitCount, view.palette, view.paletteSize);
        void* bits = nullptr;
        const HBITMAP section =
            CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
        // Width, depth and row order are the same on both sides, so the strides agree and one copy
        // takes all the rows.
        if (section != nullptr) std::memcpy(bits, view.bits, view.stride * static_cast<size_t>(height));
        return section;
    }
    // SetDIBits counts lines bottom-up; a top-down DIB is turned over by its sign.
    const bool monochrome = view.header.biBitCount == 1 || (flags & LR_MONOCHROME) != 0;
    // The bitmap takes the height without its sign; the header made below keeps the sign for
    // SetDIBits.
    const HBITMAP bitmap = CreateBitmap(view.header.biWidth, height, 1, monochrome ? 1 : 32, nullptr);
    const Bytes info = InfoOf(view, view.header.biHeight, view.header.biBitCount, view.palette, view.paletteSize);
    SetDIBits(nullptr, bitmap, 0, static_cast<UINT>(height), view.bits, reinterpret_cast<const BITMAPINFO*>(info.data()),
              DIB_RGB_COLORS);
    return bitmap;
}

// One picture of a directory, as the group (or file) lists it.
struct PictureEntry {
    int width;
    int height;
    // Stays 0 for cursors read from a file, where the directory holds the hot spot in that place.
    int depth;
    // File indexes count from 1, so that 0 can mean no picture.
    int id;  // the resource id, or the index in a file
};

// A 48 by 32 picture is 16 away from a wanted 32 by 32.
int Distance(const PictureEntry& entry, int width, int height) {
    return std::abs(entry.width - width) + std::abs(entry.height - height);
}

// The nearest size wins, then the greater depth, then the earlier entry. For 32 by 32, among 16 by
// 16 at 32 bits, 32 by 32 at 4 bits and 32 by 32 at 8 bits, the last is taken: the first is 32
// away, and the other two tie at 0. An empty list gives 0.
int BestOf(const std::vector<PictureEntry>& entries, int width, int height) {
    const PictureEntry* best = nullptr;
    for (const PictureEntry& entry : entries)
        if (best == nullptr || Distance(entry, width, height) < Distance(*best, width, height) ||
            (Distance(entry, width, height) == Distance(*best, width, height) && entry.depth > best->depth))
            best = &entry;
    return best != nullptr ? best->id : 0;
}

// A header of the wrong kind gives an empty list, which NearestIdInGroup turns into id 0.
std::vector<PictureEntry> GroupEntries(const BYTE* directory, size_t size, bool icon) {
    std::vector<PictureEntry> entries;
    if (size < directoryHeaderSize || LoadLe16(directory) != 0 || LoadLe16(directory + 2) != (icon ? 1 : 2))
        return entries;
    const size_t count = LoadLe16(directory + 4);
    // Entries that do not fit whole are left out: with a count of 3 in 40 bytes, two entries end
    // at 34 and are read, but the third would end at 48.
    for (size_t index = 0; index < count && directoryHeaderSize + (index + 1) * groupEntrySize <= size; ++index) {
        const BYTE* entry = directory + directoryHeaderSize + index * groupEntrySize;
        // An icon's sides are single bytes in which 0 stands for 256. A cursor's are 16 bits wide,
        // and its height counts picture and mask together, so 64 is halved to 32.
        if (icon)
            entries.push_back({entry[0] != 0 ? entry[0] : 256, entry[1] != 0 ? entry[1] : 256, LoadLe16(entry + 6),
                               LoadLe16(entry + 12)});
        else
            entries.push_back({LoadLe16(entry), LoadLe16(entry + 2) / 2, LoadLe16(entry + 6), LoadLe16(entry + 12)});
    }
    return entries;
}

// Each side is filled in by itself: 0 by 16 becomes 32 by 16. Without the flag a 0 stays, and when
// both are 0 the callers take the first picture.
void DesiredSize(int& width, int& height, UINT flags) {
    if (width == 0 && (flags & LR_DEFAULTSIZE) != 0) width = defaultIconSize;
    if (height == 0 && (flags & LR_DEFAULTSIZE) != 0) height = defaultIconSize;
}

// Builds an icon or cursor from a DIB whose colour rows are followed by the rows of a 1-bit mask.
// The picture keeps its stored size; nothing is scaled.
HICON IconFromImage(const BYTE* data, size_t size, bool icon, POINT hotspot) {
    DibView view;
    if (size < infoHeaderSize) return nullptr;
    BITMAPINFOHEADER header;
    std::memcpy(&header, data, sizeof header);
    // The header counts both parts, so a biHeight of 64 means 32 colour rows and 32 mask rows.
    const int height = header.biHeight / 2;
    if (header.biHeight <= 0 || height == 0 || !ReadDib(data, size, height, view)) return nullptr;
    // The mask has one bit a pixel, padded like other rows: 48 pixels take 8 bytes.
    const size_t maskStride = static_cast<size_t>((view.header.biWidth + 31) / 32 * 4);
    const BYTE* maskBits = view.bits + view.stride * static_cast<size_t>(height);
    // ReadDib has checked the colour rows only, so the mask behind them needs its own check before
    // it is read.
    if (static_cast<size_t>(maskBits - data) + maskStride * static_cast<size_t>(height) > size) return nullptr;
    // Entry 0 is black and entry 1 white, so the mask bits reach the monochrome bitmap unchanged.
    static const BYTE blackWhite[8] = {0, 0, 0, 0, 255, 255, 255, 0};
    ICONINFO info{icon ? TRUE : FALSE, static_cast<DWORD>(hotspot.x), static_cast<DWORD>(hotspot.y),
                  BitmapOf(view, height, maskBits, 1, blackWhite, 2, true),
                  BitmapOf(view, height, view.bits, view.header.biBitCount, view.palette, view.paletteSize, false)};
    const HICON made = CreateIconIndirect(&info);
    // CreateIconIndirect makes its own copies, so both bitmaps are still ours to delete, whether
    // it succeeded or not.
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    return made;
}

bool ReadWholeFile(LPCSTR path, Bytes& bytes) {
    FileBytes file;
    if (!file.Open(path)) return false;
    // Tested before the buffer is allocated; the limit is 64 MB.
    if (file.Size() > 0x4000000) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    bytes.resize(static_cast<size_t>(file.Size()));
    return file.Read(0, bytes.data(), bytes.size());
}

HICON IconFromFile(const Bytes& file, bool icon, int width, int height, UINT flags) {
    std::vector<PictureEntry> entries;
    if (file.size() < directoryHeaderSize || LoadLe16(file.data()) != 0 || LoadLe16(file.data() + 2) != (icon ? 1 : 2))
        return nullptr;
    const size_t count = LoadLe16(file.data() + 4);
    for (size_t index = 0; index < count && directoryHeaderSize + (index + 1) * fileEntrySize <= file.size(); ++index) {
        const BYTE* entry = file.data() + directoryHeaderSize + index * fileEntrySize;
        // Bytes 6 and 7 are the depth for an icon but the hot spot's y for a cursor. With all
        // depths 0, cursors of equal distance are decided by their order in the file.
        entries.push_back({entry[0] != 0 ? entry[0] : 256, entry[1] != 0 ? entry[1] : 256,
                           icon ? LoadLe16(entry + 6) : 0, static_cast<int>(index) + 1});
    }
    DesiredSize(width, height, flags);
    // With no size asked for, the first picture is taken; BestOf would look for the one nearest to
    // 0 by 0, which is the smallest.
    const int chosen = width == 0 && height == 0 && !entries.empty() ? 1 : BestOf(entries, width, height);
    if (chosen == 0) return nullptr;
    const BYTE* entry = file.data() + directoryHeaderSize + static_cast<size_t>(chosen - 1) * fileEntrySize;
    const size_t size = LoadLe32(entry + 8);
    const size_t offset = LoadLe32(entry + 12);
    // Written as a subtraction because offset + size could wrap where size_t has 32 bits. The
    // first test keeps the subtraction itself from going below 0.
    if (offset > file.size() || size > file.size() - offset) return nullptr;
    // In a file the hot spot is in the directory entry; in a resource it stands before the image,
    // where CreateIconFromResourceEx reads it.
    const POINT hotspot = icon ? POINT{0, 0} : POINT{LoadLe16(entry + 4), LoadLe16(entry + 6)};
    return IconFromImage(file.data() + offset, size, icon, hotspot);
}

HANDLE FromFile(LPCSTR name, UINT type, int width, int height, UINT flags) {
    Bytes file;
    if (!ReadWholeFile(name, file)) return nullptr;
    // The DIB begins right behind the 14-byte file header, which is skipped once its BM mark has
    // been found.
    if (type == IMAGE_BITMAP)
        return file.size() > fileHeaderSize && file[0] == 'B' && file[1] == 'M'
                   ? BitmapFromDib(file.data() + fileHeaderSize, file.size() - fileHeaderSize, flags)
                   : nullptr;
    return IconFromFile(file, type == IMAGE_ICON, width, height, flags);
}

// The pointer leads into the loaded module and is not freed by the callers. The size is set only
// when the resource is found.
const BYTE* ResourceData(HINSTANCE instance, LPCSTR name, LPCSTR type, DWORD& size) {
    const HRSRC found = FindResourceA(instance, name, type);
    if (found == nullptr) return nullptr;
    size = SizeofResource(instance, found);
    return static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
}

// The id of the group's picture nearest the size, reading only the group's size bytes.
int NearestIdInGroup(const BYTE* directory, size_t size, bool icon, int width, int height, UINT flags) {
    DesiredSize(width, height, flags);
    const std::vector<PictureEntry> entries = GroupEntries(directory, size, icon);
    if (entries.empty()) return 0;
    // With no size asked for, the group's first picture is taken, as IconFromFile does.
    return width == 0 && height == 0 ? entries.front().id : BestOf(entries, width, height);
}

// A bitmap is one resource. An icon or cursor takes two steps: the group names the pictures, and
// the id chosen from it finds the image itself.
HANDLE FromResource(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags) {
    DWORD size = 0;
    if (type == IMAGE_BITMAP) {
        const BYTE* data = ResourceData(instance, name, RT_BITMAP, size);
        return data != nullptr ? BitmapFromDib(data, size, flags) : nullptr;
    }
    const bool icon = type == IMAGE_ICON;
    const BYTE* group = ResourceData(instance, name, icon ? RT_GROUP_ICON : RT_GROUP_CURSOR, size);
    if (group == nullptr) return nullptr;
    const int id = NearestIdInGroup(group, size, icon, width, height, flags);
    // NearestIdInGroup filled in only its own copies of the sides.
    DesiredSize(width, height, flags);
    if (id == 0) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    const BYTE* image = ResourceData(instance, MAKEINTRESOURCEA(id), icon ? RT_ICON : RT_CURSOR, size);
    return image != nullptr ? CreateIconFromResourceEx(image, size, icon, 0x30000, width, height, flags) : nullptr;
}

// A picture of ours for each system icon: a framed square.
HICON SystemIcon() {
    const int size = defaultIconSize;
    // Mask bits of 1 with colour bits of 0 leave the screen as it is, so the picture starts out
    // wholly transparent. One bit a pixel makes 128 bytes.
    std::vector<BYTE> mask(static_cast<size_t>(size * size / 8), 0xFF);
    std::vector<BYTE> xorBits(mask.size(), 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool inside = x >= 4 && x < 28 && y >= 4 && y < 28;
            const bool edge = x == 4 || x == 27 || y == 4 || y == 27;
            // Rows follow each other without padding because 32 pixels are exactly 4 bytes. For x
            // 10 and y 1 this is byte 42 / 8 = 5, with bit 0x80 >> 2 = 0x20.
            const size_t byte = static_cast<size_t>(y * size + x) / 8;
            const BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
            // Clearing the mask makes a pixel opaque. The edge then keeps its colour bit of 0 and
            // is black, and the inner pixels get 1 and are white.
            if (inside) mask[byte] = static_cast<BYTE>(mask[byte] & ~bit);
            if (inside && !edge) xorBits[byte] = static_cast<BYTE>(xorBits[byte] | bit);
        }
    std::vector<BYTE> both = mask;
    both.insert(both.end(), xorBits.begin(), xorBits.end());
    // Without a colour bitmap the mask has double height, with the mask in the upper half and the
    // colours in the lower. This is why both were joined in that order.
    ICONINFO info{TRUE, 0, 0, CreateBitmap(size, size * 2, 1, 1, both.data()), nullptr};
    const HICON made = CreateIconIndirect(&info);
    DeleteObject(info.hbmMask);
    return made;
}

// The pictures of the message box's icons: a sign in a shape, drawn on a
// transparent ground.
struct MessageIconLook {
    WORD id;
    bool triangle;  // else a disc
    COLORREF fill;
    COLORREF sign;
    const char* text;
};
constexpr MessageIconLook messageIconLooks[] = {
    {32513, false, RGB(255, 0, 0), RGB(255, 255, 255), "X"},   // error (hand)
    {32514, false, RGB(255, 255, 255), RGB(0, 0, 255), "?"},   // question
    {32515, true, RGB(255, 255, 0), RGB(0, 0, 0), "!"},        // warning (exclamation)
    {32516, false, RGB(255, 255, 255), RGB(0, 0, 255), "i"},   // information (asterisk)
};

// Draws with the pen and brush selected in the DC. MessageIcon calls it once for the mask and once
// for the colours, so that the two outlines match exactly.
void DrawMessageIconShape(HDC dc, bool triangle, int size) {
    if (triangle) {
        const POINT corners[] = {{size / 2, 1}, {size - 2, size - 3}, {1, size - 3}};
        Polygon(dc, corners, 3);
    } else {
        Ellipse(dc, 1, 1, size - 1, size - 1);
    }
}

HICON MessageIcon(const MessageIconLook& look) {
    const int size = defaultIconSize;
    const HBITMAP colour = CreateBitmap(size, size, 1, 32, nullptr);
    const HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ previousBitmap = SelectObject(dc, mask);
    // White is transparent in the mask; the black shape drawn over it becomes the opaque part.
    PatBlt(dc, 0, 0, size, size, WHITENESS);
    const HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    const HGDIOBJ previousPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    DrawMessageIconShape(dc, look.triangle, size);
    // This also releases the mask from the DC, so that it is free for CreateIconIndirect.
    SelectObject(dc, colour);
    // The ground must be black, since colours under a transparent mask are combined with the
    // screen and only black leaves it unchanged.
    PatBlt(dc, 0, 0, size, size, BLACKNESS);
    const HBRUSH fill = CreateSolidBrush(look.fill);
    // The black pen stays selected, so the shape gets a black outline. The brush to put back was
    // already kept above.
    SelectObject(dc, fill);
    DrawMessageIconShape(dc, look.triangle, size);
    LOGFONTA font{};
    font.lfHeight = -20;
    font.lfWeight = FW_BOLD;
    std::strcpy(font.lfFaceName, "MS Sans Serif");
    const HFONT bold = CreateFontIndirectA(&font);
    const HGDIOBJ previousFont = SelectObject(dc, bold);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, look.sign);
    // For the triangle the text is centred between 4 and 32, two pixels lower than for the disc,
    // where the shape is wider.
    RECT whole{0, look.triangle ? 4 : 0, size, size};
    DrawTextA(dc, look.text, -1, &whole, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The DC's first objects go back in before the font, brush and bitmaps are deleted, because an
    // object still selected cannot be deleted properly.
    SelectObject(dc, previousFont);
    SelectObject(dc, previousPen);
    SelectObject(dc, previousBrush);
    SelectObject(dc, previousBitmap);
    DeleteDC(dc);
    DeleteObject(bold);
    DeleteObject(fill);
    ICONINFO info{TRUE, 0, 0, mask, colour};
    const HICON made = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(colour);
    return made;
}

// The system's icon of an id: the message box's have their own pictures.
HICON SystemIconOf(LPCSTR name) {
    // LoadImageA comes here only with numeric names, so the pointer's value is compared and never
    // read through.
    for (const MessageIconLook& look : messageIconLooks)
        if (reinterpret_cast<ULONG_PTR>(name) == look.id) return MessageIcon(look);
    return SystemIcon();
}

// Shared pictures by module, name (numbers as themselves, texts in upper
// case) and kind.
class SharedPictures {
public:
    // Never destroyed: a thread still ending while the process exits may ask
    // for a picture.
    static SharedPictures& Instance() {
        static SharedPictures* const pictures = new SharedPictures;
        return *pictures;
    }
    // Calls load only when the picture is not yet known, and with the lock held, so two threads
    // asking at once get the same handle. Load must not call Find itself, because the mutex is not
    // recursive. Size and flags are not in the key: a later request gets the picture first loaded,
    // whatever size it asks for.
    template <class Load>
    HANDLE Find(HINSTANCE instance, LPCSTR name, UINT type, Load load) {
        // The number 101 and the text "#101" give the same key, as Windows takes both for the same
        // resource name.
        const std::string key = IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name))
                                                     : Upper(name);
        std::lock_guard<std::mutex> guard(m_lock);
        auto found = m_pictures.find({instance, key, type});
        if (found != m_pictures.end()) return found->second;
        const HANDLE loaded = load();
        // A failure is not kept, so the next request tries again.
        if (loaded == nullptr) return nullptr;
        // The map gives out this same handle for the rest of the process, so the object is marked
        // as stock.
        if (GdiObject* object = FindGdiObject(loaded)) object->stock = true;
        m_pictures.emplace(std::make_tuple(instance, key, type), loaded);
        return loaded;
    }

private:
    static std::string Upper(LPCSTR name) {
        std::string upper(name);
        // Without the cast, a char above 127 could be negative, which toupper does not allow.
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return upper;
    }
    std::mutex m_lock;
    std::map<std::tuple<HINSTANCE, std::string, UINT>, HANDLE> m_pictures;
};

}  // namespace

int LookupIconIdFromDirectoryEx(const BYTE* directory, BOOL icon, int width, int height, UINT flags) {
    if (directory == nullptr) return 0;
    // The group's own size is unknown here; 6 + 14 * count bytes are read.
    const size_t count = LoadLe16(directory + 4);
    // The size follows from the header's count, so the caller must pass a directory that holds all
    // the entries it counts.
    return NearestIdInGroup(directory, directoryHeaderSize + count * groupEntrySize, icon != FALSE, width, height,
                            flags);
}

// The wanted size and the flags are not used; the icon has the size of its image.
HICON CreateIconFromResourceEx(const BYTE* bits, DWORD size, BOOL icon, DWORD, int, int, UINT) {
    if (bits == nullptr) return nullptr;
    if (icon) return IconFromImage(bits, size, true, {0, 0});
    // A cursor resource starts with its hot spot, two 16-bit numbers, and the DIB follows after
    // these 4 bytes.
    if (size < 4) return nullptr;
    return IconFromImage(bits + 4, size - 4, false, {LoadLe16(bits), LoadLe16(bits + 2)});
}

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags) {
    if (name == nullptr || type > IMAGE_CURSOR) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Files come first, so that a null instance along with LR_LOADFROMFILE is not taken for a
    // request for a system picture.
    if ((flags & LR_LOADFROMFILE) != 0) return FromFile(name, type, width, height, flags);
    if (instance == nullptr && type == IMAGE_CURSOR) return LoadSystemCursor(name);
    // System icons are shared whether or not LR_SHARED is given. A null instance with a text name
    // goes on to the resources below.
    if (instance == nullptr && type == IMAGE_ICON && IS_INTRESOURCE(name))
        return SharedPictures::Instance().Find(nullptr, name, type, [name] { return SystemIconOf(name); });
    auto load = [&] { return FromResource(instance, name, type, width, height, flags); };
    if ((flags & LR_SHARED) != 0) return SharedPictures::Instance().Find(instance, name, type, load);
    const HANDLE loaded = load();
    // An error code that is already set is kept; this one only fills in when there is none.
    if (loaded == nullptr && GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return loaded;
}

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name) {
    // Without LR_SHARED each call makes a new bitmap, which the caller has to delete.
    return static_cast<HBITMAP>(LoadImageA(instance, name, IMAGE_BITMAP, 0, 0, 0));
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    // The icon is shared: further calls with the same instance and name return the same handle, so
    // callers must not destroy it.
    return static_cast<HICON>(LoadImageA(instance, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    // Shared in the same way when it comes from a module; with a null instance LoadSystemCursor
    // supplies it instead.
    return static_cast<HCURSOR>(LoadImageA(instance, name, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}
