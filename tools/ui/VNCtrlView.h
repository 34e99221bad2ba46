// CVNCtrlView: a view that hosts one child control over its whole client
// area. The control is made with the view (a visible child, id 1) and sized
// with it; the view itself paints nothing. A click into the control answers
// the activation without making the view the frame's active view, and menus
// popped up over the view are updated through the main frame's commands.
#pragma once

#include "tools/ui/VNView.h"

class VNTOOLS_API CVNCtrlView : public CVNView {
    DECLARE_DYNCREATE(CVNCtrlView)
public:
    CVNCtrlView() = default;

    void OnDraw(CDC* dc) override;
    // The default processing: the view paints nothing of its own.
    virtual void OnPaint();

    int OnCreate(LPCREATESTRUCT create);
    void OnSize(UINT type, int cx, int cy);
    int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu);

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    // The hosted control's window object, or nullptr when there is none.
    virtual CWnd* GetHostedControl() { return nullptr; }
    // Makes the hosted control's window; TRUE when there is no control.
    virtual BOOL CreateHostedControl(DWORD style, const RECT& rect, UINT id);
};

// What the views over one kind of control share: the control (made by the
// view, or supplied by a derived view) and whether the view deletes it.
template <class Control>
class VNTOOLS_API CVNHostingView : public CVNCtrlView {
public:
    ~CVNHostingView() override
    {
        if (m_bOwnControl)
            delete m_pControl;
    }

protected:
    CVNHostingView(bool ownControl, Control* control) : m_pControl(control), m_bOwnControl(ownControl) {}

    CWnd* GetHostedControl() override { return m_pControl; }
    BOOL CreateHostedControl(DWORD style, const RECT& rect, UINT id) override
    {
        return m_pControl == nullptr || m_pControl->Create(style, rect, this, id);
    }

    Control* m_pControl;
    bool m_bOwnControl;
};
