// The pixels of a cursor for the display: the layer's own cursors by their
// number, module cursors read through their masks (AND clear, XOR white).
#include "DisplayBackend.h"

#include "platform/ui/Gdi.h"
#include "platform/ui/Input.h"

namespace {

// Reads a monochrome or colour bitmap pixel by pixel: true where it is not black.
std::vector<bool> Lit(HBITMAP bitmap, int width, int height, int top)
{
    std::vector<bool> lit;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    for (int y = top; y < top + height; ++y)
        for (int x = 0; x < width; ++x)
            lit.push_back((GetPixel(dc, x, y) & 0xFFFFFF) != 0);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return lit;
}

}  // namespace

CursorPicture PictureOfCursor(HCURSOR cursor)
{
    CursorPicture picture;
    picture.handle = cursor;
    picture.systemId = SystemCursorId(cursor);
    ICONINFO info{};
    if (picture.systemId != 0 || !GetIconInfo(cursor, &info))
        return picture;
    BITMAP mask{};
    GetObjectA(info.hbmMask, sizeof mask, &mask);
    picture.width = mask.bmWidth;
    picture.height = info.hbmColor != nullptr ? mask.bmHeight : mask.bmHeight / 2;
    picture.hotspot = POINT{static_cast<LONG>(info.xHotspot), static_cast<LONG>(info.yHotspot)};
    const std::vector<bool> clear = Lit(info.hbmMask, picture.width, picture.height, 0);
    const std::vector<bool> flip = info.hbmColor != nullptr ? Lit(info.hbmColor, picture.width, picture.height, 0)
                                                            : Lit(info.hbmMask, picture.width, picture.height, picture.height);
    for (size_t at = 0; at < clear.size(); ++at) {
        // Clear where AND keeps the screen and XOR leaves it; inverted pixels show black.
        picture.visible.push_back(!clear[at] || flip[at]);
        picture.white.push_back(!clear[at] && flip[at]);
    }
    DeleteObject(info.hbmMask);
    if (info.hbmColor != nullptr)
        DeleteObject(info.hbmColor);
    return picture;
}
