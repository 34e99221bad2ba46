// The extended combo box ("ComboBoxEx32"): a combo box whose items carry an
// image of the control's image list, an indent, an overlay and a value; texts
// and images may be asked of the parent each time (CBEN_GETDISPINFO). The
// framework's CComboBoxEx over it.
#pragma once

#include "platform/ui/ComboBox.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Wnd.h"

inline constexpr char WC_COMBOBOXEXA[] = "ComboBoxEx32";
#define WC_COMBOBOXEX WC_COMBOBOXEXA

constexpr UINT CBEIF_TEXT = 0x01;
constexpr UINT CBEIF_IMAGE = 0x02;
constexpr UINT CBEIF_SELECTEDIMAGE = 0x04;
constexpr UINT CBEIF_OVERLAY = 0x08;
constexpr UINT CBEIF_INDENT = 0x10;
constexpr UINT CBEIF_LPARAM = 0x20;
constexpr UINT CBEIF_DI_SETITEM = 0x10000000;

constexpr int I_IMAGECALLBACK = -1;

struct COMBOBOXEXITEMA {
    UINT mask;
    INT_PTR iItem;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int iOverlay;
    int iIndent;
    LPARAM lParam;
};
using COMBOBOXEXITEM = COMBOBOXEXITEMA;
using PCOMBOBOXEXITEMA = COMBOBOXEXITEMA*;
using PCCOMBOBOXEXITEMA = const COMBOBOXEXITEMA*;

struct NMCOMBOBOXEXA {
    NMHDR hdr;
    COMBOBOXEXITEMA ceItem;
};
using NMCOMBOBOXEX = NMCOMBOBOXEXA;
using PNMCOMBOBOXEX = NMCOMBOBOXEXA*;

constexpr UINT CBEM_INSERTITEMA = WM_USER + 1;
constexpr UINT CBEM_SETIMAGELIST = WM_USER + 2;
constexpr UINT CBEM_GETIMAGELIST = WM_USER + 3;
constexpr UINT CBEM_GETITEMA = WM_USER + 4;
constexpr UINT CBEM_SETITEMA = WM_USER + 5;
constexpr UINT CBEM_DELETEITEM = CB_DELETESTRING;
constexpr UINT CBEM_GETCOMBOCONTROL = WM_USER + 6;
constexpr UINT CBEM_GETEDITCONTROL = WM_USER + 7;
constexpr UINT CBEM_INSERTITEM = CBEM_INSERTITEMA;
constexpr UINT CBEM_GETITEM = CBEM_GETITEMA;
constexpr UINT CBEM_SETITEM = CBEM_SETITEMA;

constexpr UINT CBEN_FIRST = 0U - 800U;
constexpr UINT CBEN_GETDISPINFOA = CBEN_FIRST - 0;
constexpr UINT CBEN_INSERTITEM = CBEN_FIRST - 1;
constexpr UINT CBEN_DELETEITEM = CBEN_FIRST - 2;
constexpr UINT CBEN_GETDISPINFO = CBEN_GETDISPINFOA;

class CComboBoxEx : public CComboBox {
public:
    CComboBoxEx() = default;
    ~CComboBoxEx() override;

    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The new item's index, or -1.
    int InsertItem(const COMBOBOXEXITEM* item) { return Int(CBEM_INSERTITEM, 0, reinterpret_cast<LPARAM>(item)); }
    // The owner-drawn deletion hook stays reachable beside the item deletion.
    using CComboBox::DeleteItem;
    // The number of items left, or CB_ERR.
    int DeleteItem(int index) { return Int(CBEM_DELETEITEM, static_cast<WPARAM>(index)); }
    BOOL GetItem(COMBOBOXEXITEM* item) { return Int(CBEM_GETITEM, 0, reinterpret_cast<LPARAM>(item)); }
    BOOL SetItem(const COMBOBOXEXITEM* item) { return Int(CBEM_SETITEM, 0, reinterpret_cast<LPARAM>(item)); }
    HIMAGELIST SetImageList(HIMAGELIST list);
    HIMAGELIST GetImageList() const;
    // The inner combo box, as an object this one keeps.
    CComboBox* GetComboBoxCtrl() const;

private:
    mutable CComboBox m_comboBox;

    int Int(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return static_cast<int>(SendMessage(message, wParam, lParam));
    }
};
