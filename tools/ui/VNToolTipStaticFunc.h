// CVNToolTipStaticFunc: a tip showing a function signature with one argument
// in bold; long argument lists wrap under the first argument.
#pragma once

#include "tools/ui/VNToolTipStatic.h"

class VNTOOLS_API CVNToolTipStaticFunc : public CVNToolTipStatic {
public:
    CVNToolTipStaticFunc();

    void DrawTipText(CDC* dc, RECT* rect, BOOL measure) override;
    using CVNToolTipStatic::Create;
    // highlight: the zero-based argument drawn in bold, -1 for none.
    virtual BOOL Create(CString text, const POINT& pt, CWnd* parent, int highlight);
    virtual void HighlightArgument(int argument);

    int GetHighlightedArgument() const { return m_nHighlight; }

private:
    // Draws (unless measuring) text at x, y; answers its extent.
    static CSize Place(CDC* dc, const CString& text, int x, int y, BOOL measure);

    int m_nHighlight = -1;
    CFont m_fontBold;
};
