#include "tools/ui/VNHyperLink.h"

#include "platform/ComClient.h"
#include "platform/ResourceChain.h"
#include "platform/ShellDialogs.h"
#include "platform/Text.h"
#include "platform/ui/DC.h"
#include "platform/ui/Images.h"
#include "platform/ui/WebBrowser.h"

namespace {

constexpr UINT_PTR tipToolId = 1004;
constexpr DWORD launched = 33;

// Static styles 3 to 11 and 14 to 18 are icons, bitmaps, frames and
// rectangles: their whole client area is the link.
bool IsFramedType(DWORD style)
{
    DWORD type = style & 0xFF;
    return (type >= 3 && type <= 11) || (type >= 14 && type <= 18);
}

constexpr DWORD edgeStyles = WS_EX_STATICEDGE | WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME;

// The library's cursors are found through the framework's resource search.
HCURSOR LoadLibraryCursor(UINT id)
{
    LPCSTR name = MAKEINTRESOURCEA(id);
    return LoadCursorA(AfxFindResourceHandle(name, RT_GROUP_CURSOR), name);
}

// The empty-text variant the browser's optional arguments take.
VARIANT EmptyText()
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = _com_util::ConvertStringToBSTR("");
    return value;
}

}  // namespace

CVNHyperLink::CVNHyperLink(CString url, CString tip, DWORD style)
    : m_strURL(url), m_dwStyle(style), m_strPendingTip(tip)
{
}

const msg::MessageMap& CVNHyperLink::Messages()
{
    static const auto map = msg::map<CVNHyperLink>(
        CStatic::Messages(), msg::onMouse(WM_MOUSEMOVE, &CVNHyperLink::OnMouseMove),
        msg::onMouse(WM_LBUTTONDOWN, &CVNHyperLink::OnLButtonDown),
        msg::onMouse(WM_LBUTTONUP, &CVNHyperLink::OnLButtonUp), msg::onPaint(&CVNHyperLink::OnPaint),
        msg::reflect(WM_CTLCOLORSTATIC, &CVNHyperLink::CtlColor));
    return map;
}

const msg::MessageMap& CVNHyperLink::GetMessageMap() const
{
    return Messages();
}

CString CVNHyperLink::GetURL()
{
    if (!m_strURL.IsEmpty())
        return m_strURL;
    CString text;
    GetWindowText(text);
    return text;
}

void CVNHyperLink::SetURL(CString url)
{
    if (!url.IsEmpty())
        m_strURL = url;
}

CString CVNHyperLink::GetTip()
{
    CString text;
    m_ToolTip.GetText(text, this, tipToolId);
    return text;
}

void CVNHyperLink::SetTip(CString tip)
{
    m_ToolTip.UpdateTipText(tip, this, tipToolId);
}

bool CVNHyperLink::GetUnderline()
{
    return m_bUnderline;
}

void CVNHyperLink::SetUnderline(bool underline)
{
    if (m_bUnderline == underline)
        return;
    m_bUnderline = underline;
    if (m_hWnd != nullptr) {
        Invalidate(TRUE);
        UpdateWindow();
    }
}

DWORD CVNHyperLink::LaunchURL()
{
    IWebBrowser2* browser = nullptr;
    // Without a registered browser the desktop opens the address.
    if (FAILED(CoCreateInstance(CLSID_InternetExplorer, nullptr,
                                CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER, IID_IWebBrowser2,
                                reinterpret_cast<void**>(&browser))))
        return VNOpenAddress(GetURL()) ? launched : 0;
    browser->put_Visible(VARIANT_TRUE);
    VARIANT flags;
    VariantInit(&flags);
    flags.vt = VT_I4;
    flags.lVal = 0;
    VARIANT targetFrame = EmptyText();
    VARIANT postData = EmptyText();
    VARIANT headers = EmptyText();
    BSTR url = _com_util::ConvertStringToBSTR(GetURL());
    HRESULT navigated = browser->Navigate(url, &flags, &targetFrame, &postData, &headers);
    SysFreeString(url);
    VariantClear(&targetFrame);
    VariantClear(&postData);
    VariantClear(&headers);
    DWORD result = 0;
    if (SUCCEEDED(navigated)) {
        SHANDLE_PTR window = 0;
        if (SUCCEEDED(browser->get_HWND(&window)) && window != 0)
            SetForegroundWindow(reinterpret_cast<HWND>(window));
        result = launched;
    }
    browser->Release();
    return result;
}

void CVNHyperLink::OnClick()
{
    m_bVisited = true;
    m_crLink = VNHL_COLOR_PRESSED;
    Invalidate(TRUE);
    UpdateWindow();
    UseCursor(IDC_VNHL_LAUNCHING);
    if (GetCapture() == m_hWnd)
        ReleaseCapture();
    SetFocus();
    LaunchURL();
    UseCursor(IDC_VNHL_LINK);
    m_crLink = VNHL_COLOR_HOVER;
    Invalidate(TRUE);
    UpdateWindow();
}

void CVNHyperLink::AdjustHitTestRect()
{
    if (ControlHasBorder()) {
        GetClientRect(&m_rcHit);
    } else {
        CClientDC dc(this);
        HFONT font = GetFont();
        HGDIOBJ previous = font != nullptr ? dc.SelectObject(font) : nullptr;
        const UINT format = GetTextFormat();
        CString text;
        const int start = GetDisplayText(text);
        const CSize size = dc.GetTextExtent(text);
        CRect client;
        GetClientRect(&client);
        client.NormalizeRect();
        int left = 0;
        if (format & DT_CENTER)
            left = client.Width() / 2 - size.cx / 2;
        else if (format & DT_RIGHT)
            left = client.right - size.cx;
        int top = 0;
        if (format & DT_VCENTER)
            top = client.Height() / 2 - size.cy / 2;
        else if (format & DT_BOTTOM)
            top = client.bottom - size.cy;
        m_rcHit = CRect(left, top, left + size.cx, top + size.cy);
        if (start != -1)
            m_rcHit.left += dc.GetTextExtent(text.Left(start)).cx;
        if (previous != nullptr)
            dc.SelectObject(previous);
    }
    if (m_ToolTip.m_hWnd != nullptr)
        m_ToolTip.SetToolRect(this, tipToolId, &m_rcHit);
}

UINT CVNHyperLink::GetTextFormat()
{
    const DWORD style = GetStyle();
    UINT format = 0;
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    if ((style & 0x0C) == 0)
        format |= DT_WORDBREAK;
    if (style & SS_CENTER)
        format |= DT_CENTER;
    else if (style & SS_RIGHT)
        format |= DT_RIGHT;
    if (style & SS_CENTERIMAGE)
        format |= DT_VCENTER | DT_SINGLELINE;
    return format;
}

bool CVNHyperLink::HitTest(CPoint point)
{
    return m_rcHit.PtInRect(point);
}

bool CVNHyperLink::ControlHasBorder()
{
    return IsFramedType(GetStyle()) || (GetExStyle() & edgeStyles) != 0;
}

void CVNHyperLink::DrawFocusRect()
{
    if ((GetStyle() & WS_TABSTOP) == 0)
        return;
    CRect frame = m_rcHit;
    frame.InflateRect(2, 2);
    const POINT corners[] = {{frame.left, frame.top},
                             {frame.right, frame.top},
                             {frame.right, frame.bottom},
                             {frame.left, frame.bottom},
                             {frame.left, frame.top}};
    HPEN pen = nullptr;
    if (GetFocus() == this) {
        const LOGBRUSH brush{BS_SOLID, RGB(0, 0, 0), 0};
        pen = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &brush, 0, nullptr);
    } else {
        pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
    }
    CClientDC dc(this);
    const int previousMode = dc.SetBkMode(TRANSPARENT);
    HGDIOBJ previousPen = dc.SelectObject(pen);
    dc.Polyline(corners, 5);
    dc.SelectObject(previousPen);
    dc.SetBkMode(previousMode);
    DeleteObject(pen);
}

int CVNHyperLink::GetDisplayText(CString& text)
{
    GetWindowText(text);
    if ((m_dwStyle & VNHLS_MARKEDLINK) == 0)
        return -1;
    int index = 0;
    while (index < text.GetLength()) {
        if (text[index] != '@') {
            const auto* at = reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(text)) + index;
            index += static_cast<int>(_mbsinc(at) - at);
            continue;
        }
        text.Delete(index, 1);
        if (index < text.GetLength() && text[index] == '@') {
            ++index;
            continue;
        }
        return index;
    }
    return -1;
}

BOOL CVNHyperLink::CreateUnderlinedFont(CFont* font)
{
    HFONT current = GetFont();
    LOGFONT description{};
    if (current == nullptr || GetObjectA(current, sizeof(description), &description) == 0)
        return FALSE;
    description.lfUnderline = TRUE;
    font->DeleteObject();
    return font->CreateFontIndirect(&description);
}

void CVNHyperLink::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    ModifyStyle(0, SS_NOTIFY);
    CRect client;
    GetClientRect(&client);
    if (m_ToolTip.Create(this))
        m_ToolTip.AddTool(this, "", &client, tipToolId);
    if (!m_strPendingTip.IsEmpty()) {
        SetTip(m_strPendingTip);
        m_strPendingTip.Empty();
    }
    AdjustHitTestRect();
    m_hLinkCursor = LoadLibraryCursor(IDC_VNHL_LINK);
}

BOOL CVNHyperLink::PreTranslateMessage(MSG* message)
{
    if (m_ToolTip.m_hWnd != nullptr)
        m_ToolTip.RelayEvent(message);
    if (message->message == WM_KEYDOWN && message->wParam == VK_SPACE) {
        OnClick();
        return TRUE;
    }
    return CStatic::PreTranslateMessage(message);
}

LRESULT CVNHyperLink::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Invalidate(TRUE);
        return CStatic::DefWindowProc(message, wParam, lParam);
    case WM_SETTEXT:
    case WM_SETFONT:
    case WM_STYLECHANGED:
    case STM_SETICON:
    case STM_SETIMAGE: {
        const LRESULT result = CStatic::DefWindowProc(message, wParam, lParam);
        AdjustHitTestRect();
        return result;
    }
    default:
        return CStatic::DefWindowProc(message, wParam, lParam);
    }
}

void CVNHyperLink::OnMouseMove(UINT flags, CPoint point)
{
    COLORREF colour = 0;
    if (HitTest(point)) {
        SetCursor(m_hLinkCursor);
        ::SetCapture(m_hWnd);
        colour = (flags & MK_LBUTTON) ? VNHL_COLOR_PRESSED : VNHL_COLOR_HOVER;
    } else {
        colour = m_bVisited ? VNHL_COLOR_HOVER : VNHL_COLOR_UNVISITED;
        if (GetCapture() == m_hWnd)
            ReleaseCapture();
    }
    if (colour != m_crLink) {
        m_crLink = colour;
        Invalidate(TRUE);
    }
}

void CVNHyperLink::OnLButtonDown(UINT, CPoint)
{
}

void CVNHyperLink::OnLButtonUp(UINT, CPoint point)
{
    if (HitTest(point))
        OnClick();
}

void CVNHyperLink::OnPaint()
{
    if (m_dwStyle & VNHLS_MARKEDLINK) {
        CPaintDC dc(this);
        PaintMarkedLink(dc);
    } else {
        Default();
    }
    DrawFocusRect();
}

void CVNHyperLink::PaintMarkedLink(CDC& dc)
{
    HFONT font = GetFont();
    HGDIOBJ previousFont = font != nullptr ? dc.SelectObject(font) : nullptr;
    const COLORREF previousText = dc.SetTextColor(m_crLink);
    const COLORREF previousBack = dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
    CRect client;
    GetClientRect(&client);
    // The text is drawn on its background colour, as an opaque text would be.
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    CString text;
    const int start = GetDisplayText(text);
    const UINT format = GetTextFormat();
    if (start == -1) {
        dc.DrawText(text, &client, format);
    } else {
        dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
        dc.DrawText(text, &client, format | DT_NOPREFIX);
        CFont underlined;
        HGDIOBJ plain = nullptr;
        if (m_bUnderline && CreateUnderlinedFont(&underlined))
            plain = dc.SelectObject(underlined);
        dc.SetTextColor(m_crLink);
        CRect link = m_rcHit;
        dc.DrawText(text.Mid(start), &link, (format & ~(DT_CENTER | DT_RIGHT)) | DT_NOPREFIX);
        if (plain != nullptr)
            dc.SelectObject(plain);
    }
    dc.SetBkColor(previousBack);
    dc.SetTextColor(previousText);
    if (previousFont != nullptr)
        dc.SelectObject(previousFont);
}

LRESULT CVNHyperLink::CtlColor(WPARAM dc, LPARAM)
{
    auto context = reinterpret_cast<HDC>(dc);
    // The font the last paint used is no longer selected anywhere.
    if (m_bUnderline && CreateUnderlinedFont(&m_underlinedFont))
        ::SelectObject(context, m_underlinedFont);
    ::SetTextColor(context, m_crLink);
    ::SetBkColor(context, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
}

void CVNHyperLink::UseCursor(UINT id)
{
    m_hLinkCursor = LoadLibraryCursor(id);
    SetCursor(m_hLinkCursor);
}
