// CVNToolTipStatic: a light pop-up tip that shows a text in the tooltip
// colours, sizes itself to the text inside the work area and closes on the
// next click or Escape the host relays to it.
#pragma once

#include "tools/VNTools.h"

#include "platform/String.h"
#include "platform/ui/DC.h"
#include "platform/ui/Font.h"
#include "platform/ui/Wnd.h"

class VNTOOLS_API CVNToolTipStatic : public CWnd {
public:
    CVNToolTipStatic();

    virtual CString GetTipText();
    virtual void SetTipText(const char* text);
    using CWnd::Create;
    // A pop-up at the screen point pt, owned by parent's window.
    virtual BOOL Create(CString text, const POINT& pt, CWnd* parent);
    // Closes the tip on a mouse press or Escape.
    virtual void RelayEvent(MSG* message);
    virtual void DrawTipText(CDC* dc, RECT* rect, BOOL measure);
    virtual void AutoSize();

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    int OnCreate(LPCREATESTRUCT create);
    BOOL OnEraseBkgnd(HDC dc);
    void OnPaint();

    // The status-bar font of the system, in the given weight.
    static void MakeStatusFont(CFont& font, LONG weight);

    CFont m_font;
};
