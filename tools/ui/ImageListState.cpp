#include "tools/ui/ImageListState.h"

#include "platform/ResourceChain.h"
#include "platform/ui/SystemColors.h"

#include <algorithm>

namespace {

// In the order they are added: empty, then the boxes.
constexpr int stateBitmaps[] = {28024, 28020, 28021, 28022, 28023, 28026, 28025, 28033, 28027};
constexpr COLORREF transparent = RGB(255, 0, 255);

// A state value as list and tree items hold it in their state-image bits.
DWORD StateValue(int image) { return static_cast<DWORD>(image) << 12; }

}  // namespace

CImageListState::CImageListState() {
    Create(16, 16, ILC_COLOR32 | ILC_MASK, 5, 1);
    Setup();
}

CImageListState::~CImageListState() = default;

void CImageListState::Setup() {
    COLORMAP colours[] = {{RGB(0, 0, 0), GetSysColor(COLOR_WINDOWTEXT)},
                          {RGB(255, 255, 255), GetSysColor(COLOR_WINDOW)},
                          {RGB(128, 128, 128), GetSysColor(COLOR_GRAYTEXT)},
                          {RGB(192, 192, 192), GetSysColor(COLOR_BTNFACE)}};
    int images[std::size(stateBitmaps)];
    for (size_t index = 0; index < std::size(stateBitmaps); ++index) {
        const LPCSTR name = MAKEINTRESOURCEA(stateBitmaps[index]);
        const HBITMAP bitmap = CreateMappedBitmap(AfxFindResourceHandle(name, RT_BITMAP), stateBitmaps[index], 0,
                                                  colours, static_cast<int>(std::size(colours)));
        images[index] = ImageList_AddMasked(m_hImageList, bitmap, transparent);
        DeleteObject(bitmap);
    }
    m_dwTreeUnchecked = StateValue(images[1]);
    m_dwTreeChecked = StateValue(images[2]);
    m_dwTreeUncheckedDisabled = StateValue(images[3]);
    m_dwTreeCheckedDisabled = StateValue(images[4]);
    m_dwListUnchecked = StateValue(images[1] + 1);
    m_dwListChecked = StateValue(images[2] + 1);
    m_dwListUncheckedDisabled = StateValue(images[3] + 1);
    m_dwListCheckedDisabled = StateValue(images[4] + 1);
    m_dwListUncheckedFace = StateValue(images[5] + 1);
    m_dwListCheckedFace = StateValue(images[6] + 1);
    m_dwListUncheckedDisabledFace = StateValue(images[7] + 1);
    m_dwListCheckedDisabledFace = StateValue(images[8] + 1);
}

bool CImageListState::IsOneOf(DWORD bits, std::initializer_list<DWORD CImageListState::*> values) const {
    return bits != 0 && std::any_of(values.begin(), values.end(),
                                    [&](DWORD CImageListState::*value) { return this->*value == bits; });
}
