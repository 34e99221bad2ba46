// CDialogResizing: a placeable dialog the user can size. Its controls follow
// the dialog's edges by the anchor flags the owner gives them, the window
// keeps a minimum tracking size, and a size grip sits in the bottom-right
// corner while it is not maximized.
#pragma once

#include "tools/ui/DialogPlaceable.h"

#include "platform/Collections.h"

// Anchors of SetControlInfo: how a control follows a change of the client size.
constexpr DWORD RESIZE_MOVEX = 0x01;
constexpr DWORD RESIZE_MOVEY = 0x02;
constexpr DWORD RESIZE_MOVEX_HALF = 0x04;
constexpr DWORD RESIZE_MOVEY_HALF = 0x08;
constexpr DWORD RESIZE_SIZEX = 0x10;
constexpr DWORD RESIZE_SIZEY = 0x20;

class VNTOOLS_API CDialogResizing : public CDialogPlaceable {
public:
    // size: the window's outer size (0 keeps the template's); minSize: the
    // smallest the user may make it (0 is the size it opens with).
    CDialogResizing(UINT templateId, CWnd* parent, CPoint position, CSize size, bool maximized, CSize minSize,
                    bool sizeGrip);
    CDialogResizing(LPCTSTR templateName, CWnd* parent, CPoint position, CSize size, bool maximized,
                    CSize minSize, bool sizeGrip);

    void SetSize(CSize size) { m_size = size; }
    void SetMinSize(CSize size) { m_sizeMin = size; }
    void GetSize(CSize& size) const { size = m_size; }
    void GetNormalSize(CSize& size) const { size = m_sizeNormal; }
    void GetMinSize(CSize& size) const { size = m_sizeMin; }
    bool GetMaximizedState() const { return m_bMaximizedNow; }

    // Before the dialog is created; anchors 0 is not kept.
    void SetControlInfo(DWORD controlId, DWORD anchors);
    // Moves or stretches one control by the change of the client size; false
    // when the dialog has no such control.
    virtual bool AdjustControl(DWORD controlId, DWORD anchors, CSize delta);

    BOOL OnInitDialog() override;

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    void OnSize(UINT type, int cx, int cy);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnPaint();
    LRESULT OnNcHitTest(CPoint point);

    bool m_bSizeGrip;
    CSize m_size;
    CSize m_sizeNormal;
    bool m_bMaximizedNow = false;
    bool m_bOpenMaximized;
    CSize m_sizeMin;
    int m_nLastClientWidth = 0;
    int m_nLastClientHeight = 0;
    CRect m_rectGrip;
    CDWordArray m_dwArrayControlIds;
    CDWordArray m_dwArrayAnchors;

private:
    void RememberSize();
    bool GripShown() const { return m_bSizeGrip && !m_bMaximizedNow; }
    static CSize GripSize();
};
