#include "tools/ui/VNToolTipStaticFunc.h"

#include <algorithm>

namespace {

constexpr int headMargin = 2;
// Wrapped arguments start a little left of the argument column.
constexpr int wrapIndent = 3;

int NextSeparator(const CString& text, int start)
{
    for (int index = start; index < text.GetLength(); ++index)
        if (text[index] == ',' || text[index] == ')')
            return index;
    return -1;
}

}  // namespace

CVNToolTipStaticFunc::CVNToolTipStaticFunc()
{
    MakeStatusFont(m_fontBold, FW_BOLD);
}

BOOL CVNToolTipStaticFunc::Create(CString text, const POINT& pt, CWnd* parent, int highlight)
{
    m_nHighlight = highlight;
    return CVNToolTipStatic::Create(text, pt, parent);
}

void CVNToolTipStaticFunc::HighlightArgument(int argument)
{
    if (argument == m_nHighlight)
        return;
    m_nHighlight = argument;
    AutoSize();
    Invalidate(TRUE);
}

CSize CVNToolTipStaticFunc::Place(CDC* dc, const CString& text, int x, int y, BOOL measure)
{
    if (!measure)
        dc->TextOut(x, y, text);
    return dc->GetTextExtent(text);
}

void CVNToolTipStaticFunc::DrawTipText(CDC* dc, RECT* rect, BOOL measure)
{
    if (m_nHighlight == -1) {
        CVNToolTipStatic::DrawTipText(dc, rect, measure);
        return;
    }
    rect->bottom += 1;
    int x = rect->left;
    int y = rect->top;
    HGDIOBJ previous = dc->SelectObject(m_font);
    const CString text = GetTipText();
    const int open = text.Find('(');
    const CString head = (open >= 0 ? text.Left(open) : text) + "(";
    x += headMargin + Place(dc, head, x + headMargin, y, measure).cx;
    const int column = x;
    // The head counts too, so a signature without arguments is not cut.
    int widest = column;
    const CString rest = open >= 0 ? text.Mid(open + 1) : text;
    int start = 0;
    for (int argument = 0, cut = NextSeparator(rest, 0); cut != -1; ++argument, cut = NextSeparator(rest, start)) {
        const CString piece = rest.Mid(start, cut - start);
        if (argument == m_nHighlight)
            dc->SelectObject(m_fontBold);
        const CSize size = dc->GetTextExtent(piece);
        if (x + size.cx > rect->right) {
            x = column - wrapIndent;
            y += size.cy;
            rect->bottom += size.cy;
        }
        Place(dc, piece, x, y, measure);
        dc->SelectObject(m_font);
        x += size.cx;
        x += Place(dc, rest.Mid(cut, 1), x, y, measure).cx;
        widest = std::max(widest, x);
        start = cut + 1;
    }
    rect->right = widest + headMargin;
    dc->SelectObject(previous);
}
