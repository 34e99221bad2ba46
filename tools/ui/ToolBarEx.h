// CToolBarEx: a tool bar that keeps the colours of 256-colour button bitmaps,
// follows the system's 3-D colours and hosts combo boxes in place of buttons.
#pragma once

#include "tools/VNTools.h"

#include "platform/String.h"
#include "platform/ui/ComboBoxEx.h"
#include "platform/ui/ToolBar.h"

class VNTOOLS_API CToolBarEx : public CToolBar {
public:
    CToolBarEx() = default;

    virtual BOOL LoadToolBar256(UINT id);
    virtual BOOL LoadToolBar256(LPCTSTR name);
    // The button with command id becomes a slot of width size holding box,
    // created with style and that id, as high as size with its list.
    bool CreateComboBox(CComboBox* box, UINT id, DWORD style, int size);
    bool CreateComboBox(CComboBoxEx* box, UINT id, DWORD style, int size);

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    // Loads the bar's bitmap again with the present 3-D colours; 0 when it
    // cannot be used.
    BOOL ReloadToolBar();
    void OnSysColorChange();

    // The tool-bar resource's name: an integer id or m_strResourceName.
    LPCTSTR m_lpszResourceName = nullptr;

private:
    template <class Box>
    bool PlaceComboBox(Box* box, UINT id, DWORD style, int size);

    CString m_strResourceName;
};
