// CVNHyperLink: a static text that looks and behaves like a link. It changes
// colour under the mouse, shows a hand cursor and a tooltip, takes the focus
// with Tab and is triggered by a click or the Space bar, which opens its
// address in a web browser window. With VNHLS_MARKEDLINK only the part of
// the text behind an '@' marker is the link ("@@" is a literal '@').
#pragma once

#include "tools/VNTools.h"

#include "platform/String.h"
#include "platform/ui/DC.h"
#include "platform/ui/Font.h"
#include "platform/ui/Static.h"
#include "platform/ui/ToolTipCtrl.h"

constexpr DWORD VNHLS_MARKEDLINK = 0x1;

// The link colours.
constexpr COLORREF VNHL_COLOR_UNVISITED = 0xFF0000;
constexpr COLORREF VNHL_COLOR_HOVER = 0xA00000;
constexpr COLORREF VNHL_COLOR_PRESSED = 0x800080;

// The library's cursors over a link: the hand, and the hand while a launch runs.
constexpr UINT IDC_VNHL_LINK = 28030;
constexpr UINT IDC_VNHL_LAUNCHING = 28031;

class VNTOOLS_API CVNHyperLink : public CStatic {
public:
    CVNHyperLink(CString url = CString(), CString tip = CString(), DWORD style = 0);

    virtual CString GetURL();
    // An empty address is ignored.
    virtual void SetURL(CString url);
    virtual CString GetTip();
    virtual void SetTip(CString tip);
    virtual bool GetUnderline();
    virtual void SetUnderline(bool underline);
    // 33 when the browser took the address, 0 when it failed.
    virtual DWORD LaunchURL();
    virtual void OnClick();
    virtual void AdjustHitTestRect();
    virtual UINT GetTextFormat();
    virtual bool HitTest(CPoint point);
    // True when the whole client area counts as the link.
    virtual bool ControlHasBorder();
    // Draws the focus frame while the control has the focus, else erases it.
    virtual void DrawFocusRect();
    // The text to show; answers the byte offset of the link part, or -1.
    virtual int GetDisplayText(CString& text);
    virtual BOOL CreateUnderlinedFont(CFont* font);

    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* message) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    COLORREF GetLinkColor() const { return m_crLink; }
    bool IsVisited() const { return m_bVisited; }
    CRect GetHitTestRect() const { return m_rcHit; }

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnPaint();
    LRESULT CtlColor(WPARAM dc, LPARAM control);

    // The address a click opens; empty: the window text.
    CString m_strURL;

private:
    void PaintMarkedLink(CDC& dc);
    void UseCursor(UINT id);

    DWORD m_dwStyle;
    CRect m_rcHit;
    HCURSOR m_hLinkCursor = nullptr;
    COLORREF m_crLink = VNHL_COLOR_UNVISITED;
    CToolTipCtrl m_ToolTip;
    bool m_bVisited = false;
    bool m_bUnderline = true;
    CString m_strPendingTip;
    // The underlined font the reflected colour message selected last.
    CFont m_underlinedFont;
};
