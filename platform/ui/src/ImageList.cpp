// Image lists: each picture a 32-bit colour bitmap and, in masked lists, a
// monochrome mask (1 transparent), drawn like an icon.
#include "platform/ui/ImageList.h"

#include "platform/ui/SystemColors.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <vector>

struct HIMAGELIST__ {
    int cx;
    int cy;
    UINT flags;
    bool system;
    std::vector<HBITMAP> images;
    std::vector<HBITMAP> masks;
};

namespace {

struct LiveLists {
    // Never destroyed: a thread still ending while the process exits lets go
    // of its lists here.
    static LiveLists& Instance() {
        static LiveLists* const lists = new LiveLists;
        return *lists;
    }
    std::mutex lock;
    std::set<HIMAGELIST> live;
};

HIMAGELIST FindList(HIMAGELIST list) {
    LiveLists& lists = LiveLists::Instance();
    std::lock_guard<std::mutex> guard(lists.lock);
    if (lists.live.count(list) != 0) return list;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

bool Masked(HIMAGELIST list) { return (list->flags & ILC_MASK) != 0; }

// A memory context with one bitmap selected for as long as it lives.
class SelectedBitmap {
public:
    explicit SelectedBitmap(HBITMAP bitmap)
        : m_dc(CreateCompatibleDC(nullptr)), m_previous(SelectObject(m_dc, bitmap)) {}
    ~SelectedBitmap() {
        SelectObject(m_dc, m_previous);
        DeleteDC(m_dc);
    }
    SelectedBitmap(const SelectedBitmap&) = delete;
    SelectedBitmap& operator=(const SelectedBitmap&) = delete;
    HDC dc() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

void Fill(HDC dc, int cx, int cy, COLORREF colour) {
    const RECT area{0, 0, cx, cy};
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

HBITMAP NewPicture(HIMAGELIST list) { return CreateBitmap(list->cx, list->cy, 1, 32, nullptr); }

// A mask of the list's size, all opaque.
HBITMAP NewMask(HIMAGELIST list) {
    const HBITMAP mask = CreateBitmap(list->cx, list->cy, 1, 1, nullptr);
    Fill(SelectedBitmap(mask).dc(), list->cx, list->cy, RGB(0, 0, 0));
    return mask;
}

BITMAP FactsOf(HBITMAP bitmap) {
    BITMAP facts{};
    GetObjectA(bitmap, sizeof facts, &facts);
    return facts;
}

int Append(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
    list->images.push_back(image);
    list->masks.push_back(Masked(list) ? mask : nullptr);
    if (!Masked(list) && mask != nullptr) DeleteObject(mask);
    return static_cast<int>(list->images.size()) - 1;
}

void Release(HIMAGELIST list, size_t index) {
    DeleteObject(list->images[index]);
    if (list->masks[index] != nullptr) DeleteObject(list->masks[index]);
}

// Cuts the bitmap into pictures of the list's width, each given its mask by
// makeMask(picture context, mask context, column of the source).
template <typename MakeMask>
int AddPictures(HIMAGELIST list, HBITMAP bitmap, MakeMask makeMask) {
    const BITMAP facts = FactsOf(bitmap);
    const int count = facts.bmWidth / list->cx;
    if (count <= 0) return -1;
    SelectedBitmap source(bitmap);
    int first = -1;
    for (int picture = 0; picture < count; ++picture) {
        const HBITMAP image = NewPicture(list);
        const HBITMAP mask = NewMask(list);
        {
            SelectedBitmap target(image);
            SelectedBitmap maskTarget(mask);
            BitBlt(target.dc(), 0, 0, list->cx, list->cy, source.dc(), picture * list->cx, 0, SRCCOPY);
            makeMask(target.dc(), maskTarget.dc(), picture * list->cx);
        }
        const int index = Append(list, image, mask);
        if (first < 0) first = index;
    }
    return first;
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int) {
    if (cx < 1 || cy < 1 || initial < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* list = new HIMAGELIST__{cx, cy, flags, false, {}, {}};
    list->images.reserve(static_cast<size_t>(initial));
    LiveLists& lists = LiveLists::Instance();
    std::lock_guard<std::mutex> guard(lists.lock);
    lists.live.insert(list);
    return list;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
    if (FindList(list) == nullptr || list->system) return FALSE;
    ImageList_Remove(list, -1);
    LiveLists& lists = LiveLists::Instance();
    {
        std::lock_guard<std::mutex> guard(lists.lock);
        lists.live.erase(list);
    }
    delete list;
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
    return FindList(list) != nullptr ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
    if (FindList(list) == nullptr || cx == nullptr || cy == nullptr) return FALSE;
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
    if (FindList(list) == nullptr || image == nullptr) return -1;
    return AddPictures(list, image, [&](HDC, HDC maskDc, int column) {
        if (mask != nullptr) BitBlt(maskDc, 0, 0, list->cx, list->cy, SelectedBitmap(mask).dc(), column, 0, SRCCOPY);
    });
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) {
    if (FindList(list) == nullptr || image == nullptr) return -1;
    return AddPictures(list, image, [&](HDC pictureDc, HDC maskDc, int) {
        for (int y = 0; y < list->cy; ++y)
            for (int x = 0; x < list->cx; ++x)
                if (GetPixel(pictureDc, x, y) == mask) {
                    SetPixel(maskDc, x, y, RGB(255, 255, 255));
                    SetPixel(pictureDc, x, y, RGB(0, 0, 0));
                }
    });
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
    if (FindList(list) == nullptr || index < -1 || index >= static_cast<int>(list->images.size())) return -1;
    const HBITMAP image = NewPicture(list);
    const HBITMAP mask = NewMask(list);
    bool drawn = false;
    {
        SelectedBitmap picture(image);
        SelectedBitmap maskPicture(mask);
        Fill(picture.dc(), list->cx, list->cy, RGB(0, 0, 0));
        Fill(maskPicture.dc(), list->cx, list->cy, RGB(255, 255, 255));
        drawn = DrawIconEx(picture.dc(), 0, 0, icon, list->cx, list->cy, 0, nullptr, DI_IMAGE) &&
                DrawIconEx(maskPicture.dc(), 0, 0, icon, list->cx, list->cy, 0, nullptr, DI_MASK);
    }
    if (!drawn) {
        DeleteObject(image);
        DeleteObject(mask);
        return -1;
    }
    if (index == -1) return Append(list, image, mask);
    Release(list, static_cast<size_t>(index));
    list->images[static_cast<size_t>(index)] = image;
    list->masks[static_cast<size_t>(index)] = Masked(list) ? mask : nullptr;
    if (!Masked(list)) DeleteObject(mask);
    return index;
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
    if (FindList(list) == nullptr || index < -1 || index >= static_cast<int>(list->images.size())) return FALSE;
    const size_t first = index == -1 ? 0 : static_cast<size_t>(index);
    const size_t end = index == -1 ? list->images.size() : first + 1;
    for (size_t each = first; each < end; ++each) Release(list, each);
    list->images.erase(list->images.begin() + static_cast<std::ptrdiff_t>(first),
                       list->images.begin() + static_cast<std::ptrdiff_t>(end));
    list->masks.erase(list->masks.begin() + static_cast<std::ptrdiff_t>(first),
                      list->masks.begin() + static_cast<std::ptrdiff_t>(end));
    return TRUE;
}

HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT) {
    if (FindList(list) == nullptr || index < 0 || index >= static_cast<int>(list->images.size())) return nullptr;
    const HBITMAP ownMask = list->masks[static_cast<size_t>(index)];
    const HBITMAP mask = ownMask != nullptr ? ownMask : NewMask(list);
    ICONINFO info{TRUE, 0, 0, mask, list->images[static_cast<size_t>(index)]};
    const HICON icon = CreateIconIndirect(&info);
    if (ownMask == nullptr) DeleteObject(mask);
    return icon;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
    if (FindList(list) == nullptr || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
    const HBITMAP mask = list->masks[static_cast<size_t>(index)];
    SelectedBitmap image(list->images[static_cast<size_t>(index)]);
    if ((style & ILD_MASK) != 0) {
        if (mask == nullptr) return FALSE;
        return BitBlt(dc, x, y, list->cx, list->cy, SelectedBitmap(mask).dc(), 0, 0, SRCCOPY);
    }
    if (mask == nullptr) return BitBlt(dc, x, y, list->cx, list->cy, image.dc(), 0, 0, SRCCOPY);
    const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
    BitBlt(dc, x, y, list->cx, list->cy, SelectedBitmap(mask).dc(), 0, 0, SRCAND);
    SetTextColor(dc, text);
    SetBkColor(dc, back);
    return BitBlt(dc, x, y, list->cx, list->cy, image.dc(), 0, 0, SRCINVERT);
}

HBITMAP CreateMappedBitmap(HINSTANCE instance, INT_PTR id, UINT, LPCOLORMAP colorMap, int mapCount) {
    const HBITMAP loaded = LoadBitmapA(instance, MAKEINTRESOURCEA(id));
    if (loaded == nullptr) return nullptr;
    const BITMAP facts = FactsOf(loaded);
    const HBITMAP mapped = CreateBitmap(facts.bmWidth, facts.bmHeight, 1, 32, nullptr);
    {
        SelectedBitmap source(loaded);
        SelectedBitmap target(mapped);
        BitBlt(target.dc(), 0, 0, facts.bmWidth, facts.bmHeight, source.dc(), 0, 0, SRCCOPY);
        for (int y = 0; y < facts.bmHeight; ++y)
            for (int x = 0; x < facts.bmWidth; ++x) {
                const COLORREF pixel = GetPixel(target.dc(), x, y);
                const COLORMAP* begin = colorMap;
                const COLORMAP* end = colorMap == nullptr ? begin : begin + std::max(mapCount, 0);
                const COLORMAP* found = std::find_if(begin, end, [&](const COLORMAP& each) { return each.from == pixel; });
                if (found != end) SetPixel(target.dc(), x, y, found->to);
            }
    }
    DeleteObject(loaded);
    return mapped;
}

CImageList::~CImageList() { DeleteImageList(); }

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
    return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

BOOL CImageList::Attach(HIMAGELIST list) {
    if (list == nullptr || m_hImageList != nullptr) return FALSE;
    m_hImageList = list;
    return TRUE;
}

HIMAGELIST CImageList::Detach() {
    HIMAGELIST list = m_hImageList;
    m_hImageList = nullptr;
    return list;
}

BOOL CImageList::DeleteImageList() {
    if (m_hImageList == nullptr) return FALSE;
    return ImageList_Destroy(Detach());
}

namespace {

// One shape of a system picture, on a 16 x 16 grid.
struct PictureShape {
    int kind;
    RECT area;
    COLORREF fill;
    bool framed;
};

constexpr COLORREF folderYellow = RGB(255, 204, 0);
constexpr COLORREF paper = RGB(255, 255, 255);
const PictureShape systemShapes[] = {
    {0, {1, 2, 7, 5}, folderYellow, true},          {0, {1, 4, 15, 14}, folderYellow, true},
    {1, {1, 2, 7, 5}, folderYellow, true},          {1, {1, 4, 15, 14}, folderYellow, true},
    {1, {3, 7, 16, 14}, RGB(255, 230, 120), true},  {2, {3, 1, 13, 15}, paper, true},
    {3, {1, 2, 15, 14}, paper, true},               {3, {1, 2, 15, 5}, RGB(0, 0, 128), false},
    {4, {3, 1, 13, 15}, paper, true},               {4, {5, 5, 11, 6}, RGB(0, 0, 0), false},
    {4, {5, 8, 11, 9}, RGB(0, 0, 0), false},        {4, {5, 11, 11, 12}, RGB(0, 0, 0), false},
    {5, {3, 1, 13, 15}, paper, true},               {5, {5, 5, 11, 11}, RGB(0, 128, 0), false},
    {6, {2, 3, 14, 14}, RGB(160, 100, 40), true},   {6, {2, 7, 14, 9}, RGB(96, 56, 16), false},
};
constexpr int systemPictureCount = 7;

RECT Scaled(const RECT& area, int size) {
    return {area.left * size / 16, area.top * size / 16, area.right * size / 16, area.bottom * size / 16};
}

HIMAGELIST MakeSystemList(int size) {
    HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, systemPictureCount, 0);
    list->system = true;
    const HBRUSH frame = CreateSolidBrush(RGB(0, 0, 0));
    for (int kind = 0; kind < systemPictureCount; ++kind) {
        const HBITMAP image = NewPicture(list);
        const HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
        {
            SelectedBitmap picture(image);
            SelectedBitmap maskPicture(mask);
            Fill(picture.dc(), size, size, RGB(0, 0, 0));
            Fill(maskPicture.dc(), size, size, RGB(255, 255, 255));
            const HBRUSH opaque = CreateSolidBrush(RGB(0, 0, 0));
            for (const PictureShape& shape : systemShapes) {
                if (shape.kind != kind) continue;
                const RECT area = Scaled(shape.area, size);
                const HBRUSH fill = CreateSolidBrush(shape.fill);
                FillRect(picture.dc(), &area, fill);
                DeleteObject(fill);
                if (shape.framed) FrameRect(picture.dc(), &area, frame);
                FillRect(maskPicture.dc(), &area, opaque);
            }
            DeleteObject(opaque);
        }
        Append(list, image, mask);
    }
    DeleteObject(frame);
    return list;
}

}  // namespace

extern "C" HIMAGELIST VNSystemImageList(BOOL small) {
    static const HIMAGELIST large = MakeSystemList(32);
    static const HIMAGELIST smallList = MakeSystemList(16);
    return small ? smallList : large;
}
