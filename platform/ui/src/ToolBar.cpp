#include "platform/ui/ToolBar.h"

#include "platform/ResourceChain.h"
#include "platform/ui/Images.h"

#include <cstring>
#include <vector>

namespace {

constexpr int separatorWidth = 8;
// A tool-bar resource: version 1, image width and height, count, then the ids.
constexpr size_t toolBarHeader = 8;
constexpr int buttonFrame = 7;

WORD WordAt(const BYTE* data, size_t offset)
{
    WORD value = 0;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

}  // namespace

CToolBar::~CToolBar()
{
    DestroyWindow();
    if (m_hbmImageWell != nullptr)
        DeleteObject(m_hbmImageWell);
}

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id)
{
    if (!CWnd::Create(TOOLBARCLASSNAME, nullptr, style, CRect(0, 0, 0, 0), parent, id))
        return FALSE;
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    SendMessage(TB_AUTOSIZE);
    return TRUE;
}

BOOL CToolBar::LoadToolBar(LPCTSTR name)
{
    HINSTANCE module = AfxFindResourceHandle(name, RT_TOOLBAR);
    HRSRC found = FindResourceA(module, name, RT_TOOLBAR);
    if (found == nullptr)
        return FALSE;
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    const size_t size = SizeofResource(module, found);
    if (data == nullptr || size < toolBarHeader || WordAt(data, 0) != 1)
        return FALSE;
    const int count = WordAt(data, 6);
    if (size < toolBarHeader + 2 * static_cast<size_t>(count))
        return FALSE;
    std::vector<UINT> ids;
    for (int index = 0; index < count; ++index)
        ids.push_back(WordAt(data, toolBarHeader + 2 * static_cast<size_t>(index)));
    const SIZE image{WordAt(data, 2), WordAt(data, 4)};
    SetSizes(SIZE{image.cx + buttonFrame, image.cy + buttonFrame}, image);
    return SetButtons(ids.data(), count) && LoadBitmap(name);
}

BOOL CToolBar::LoadBitmap(LPCTSTR name)
{
    return LoadImageWell(name, LR_LOADMAP3DCOLORS);
}

BOOL CToolBar::LoadImageWell(LPCTSTR name, UINT loadFlags)
{
    HINSTANCE module = AfxFindResourceHandle(name, RT_BITMAP);
    auto bitmap = static_cast<HBITMAP>(LoadImageA(module, name, IMAGE_BITMAP, 0, 0, loadFlags));
    if (bitmap == nullptr)
        return FALSE;
    if (!AddReplaceBitmap(bitmap)) {
        DeleteObject(bitmap);
        return FALSE;
    }
    m_hInstImageWell = module;
    return TRUE;
}

BOOL CToolBar::SetButtons(const UINT* ids, int count)
{
    while (GetCount() > 0)
        SendMessage(TB_DELETEBUTTON, 0);
    int image = 0;
    for (int index = 0; index < count; ++index) {
        TBBUTTON button{};
        button.fsState = TBSTATE_ENABLED;
        if (ids == nullptr || ids[index] == ID_SEPARATOR) {
            button.fsStyle = TBSTYLE_SEP;
            button.iBitmap = separatorWidth;
        } else {
            button.idCommand = static_cast<int>(ids[index]);
            button.iBitmap = image++;
        }
        if (!SendMessage(TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&button)))
            return FALSE;
    }
    return TRUE;
}

void CToolBar::SetSizes(SIZE button, SIZE image)
{
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(static_cast<WORD>(image.cx), static_cast<WORD>(image.cy)));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(static_cast<WORD>(button.cx), static_cast<WORD>(button.cy)));
    SendMessage(TB_AUTOSIZE);
}

BOOL CToolBar::AddReplaceBitmap(HBITMAP bitmap)
{
    if (m_hbmImageWell == nullptr) {
        TBADDBITMAP added{nullptr, reinterpret_cast<UINT_PTR>(bitmap)};
        if (SendMessage(TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&added)) == -1)
            return FALSE;
    } else {
        TBREPLACEBITMAP replaced{nullptr, reinterpret_cast<UINT_PTR>(m_hbmImageWell), nullptr,
                                 reinterpret_cast<UINT_PTR>(bitmap), 0};
        if (!SendMessage(TB_REPLACEBITMAP, 0, reinterpret_cast<LPARAM>(&replaced)))
            return FALSE;
        DeleteObject(m_hbmImageWell);
    }
    m_hbmImageWell = bitmap;
    Invalidate(TRUE);
    return TRUE;
}

int CToolBar::GetCount() const
{
    return static_cast<int>(SendMessage(TB_BUTTONCOUNT));
}

int CToolBar::CommandToIndex(UINT id) const
{
    return static_cast<int>(SendMessage(TB_COMMANDTOINDEX, id));
}

TBBUTTON CToolBar::Button(int index) const
{
    TBBUTTON button{};
    SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button));
    return button;
}

UINT CToolBar::GetItemID(int index) const
{
    const TBBUTTON button = Button(index);
    return button.fsStyle & TBSTYLE_SEP ? ID_SEPARATOR : static_cast<UINT>(button.idCommand);
}

void CToolBar::GetItemRect(int index, LPRECT rect) const
{
    SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect));
}

UINT CToolBar::GetButtonStyle(int index) const
{
    return Button(index).fsStyle;
}

void CToolBar::SetButtonStyle(int index, UINT style)
{
    TBBUTTONINFO info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_BYINDEX | TBIF_STYLE;
    info.fsStyle = static_cast<BYTE>(style);
    SendMessage(TB_SETBUTTONINFO, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
}

void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const
{
    const TBBUTTON button = Button(index);
    id = static_cast<UINT>(button.idCommand);
    style = button.fsStyle;
    image = button.iBitmap;
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image)
{
    TBBUTTONINFO info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_BYINDEX | TBIF_COMMAND | TBIF_STYLE | TBIF_IMAGE;
    info.idCommand = static_cast<int>(id);
    info.fsStyle = static_cast<BYTE>(style);
    info.iImage = image;
    SendMessage(TB_SETBUTTONINFO, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
}
