#include "platform/ui/DataExchange.h"

#include "platform/Text.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Wnd.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

CString TextOf(HWND control)
{
    CString text;
    CWnd::FromHandle(control)->GetWindowText(text);
    return text;
}

// Tells the user what the value must be, then stops the exchange.
[[noreturn]] void Refuse(CDataExchange* exchange, const CString& message)
{
    AfxMessageBox(message, MB_ICONSTOP);
    exchange->Fail();
}

template <class Number>
bool ParseWhole(const CString& text, Number& value)
{
    LPCSTR begin = text;
    char* end = nullptr;
    errno = 0;
    long long parsed = std::strtoll(begin, &end, 10);
    while (end != nullptr && *end == ' ')
        ++end;
    if (end == begin || *end != '\0' || errno == ERANGE)
        return false;
    if (parsed < static_cast<long long>(std::numeric_limits<Number>::min()) ||
        parsed > static_cast<long long>(std::numeric_limits<Number>::max()))
        return false;
    value = static_cast<Number>(parsed);
    return true;
}

template <class Number>
void ExchangeWhole(CDataExchange* exchange, int id, Number& value, LPCSTR format)
{
    HWND control = exchange->PrepareEditCtrl(id);
    if (!exchange->m_bSaveAndValidate) {
        CString text;
        text.Format(format, value);
        ::SetWindowTextA(control, text);
        return;
    }
    if (!ParseWhole(TextOf(control), value))
        Refuse(exchange, "Enter a whole number.");
}

// The radio buttons of the group that begins with the first one.
std::vector<HWND> RadioGroup(HWND first)
{
    std::vector<HWND> group;
    for (HWND button = first; button != nullptr; button = ::GetWindow(button, GW_HWNDNEXT)) {
        if (button != first && (::GetWindowLongA(button, GWL_STYLE) & WS_GROUP))
            break;
        if (::SendMessageA(button, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
            group.push_back(button);
    }
    return group;
}

void ExchangeIndex(CDataExchange* exchange, int id, int& index, UINT getMessage, UINT setMessage)
{
    HWND control = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageA(control, getMessage, 0, 0));
    else
        ::SendMessageA(control, setMessage, static_cast<WPARAM>(index), 0);
}

}  // namespace

void AfxThrowUserException()
{
    throw CUserException();
}

CDataExchange::CDataExchange(CWnd* dialog, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog)
{
}

HWND CDataExchange::PrepareCtrl(int id)
{
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    m_lastControl = control;
    m_lastIsEdit = false;
    if (control == nullptr)
        Fail();  // no such control in the dialog: nothing can be exchanged
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    HWND control = PrepareCtrl(id);
    m_lastIsEdit = true;
    return control;
}

void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_lastControl != nullptr) {
        ::SetFocus(m_lastControl);
        if (m_lastIsEdit)
            ::SendMessageA(m_lastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

void DDX_Text(CDataExchange* exchange, int id, CString& value)
{
    HWND control = exchange->PrepareEditCtrl(id);
    if (exchange->m_bSaveAndValidate)
        value = TextOf(control);
    else
        ::SetWindowTextA(control, value);
}

void DDX_Text(CDataExchange* exchange, int id, int& value)
{
    ExchangeWhole(exchange, id, value, "%d");
}

void DDX_Text(CDataExchange* exchange, int id, UINT& value)
{
    ExchangeWhole(exchange, id, value, "%u");
}

void DDX_Text(CDataExchange* exchange, int id, long& value)
{
    ExchangeWhole(exchange, id, value, "%ld");
}

void DDX_Text(CDataExchange* exchange, int id, double& value)
{
    HWND control = exchange->PrepareEditCtrl(id);
    if (!exchange->m_bSaveAndValidate) {
        CString text;
        text.Format("%.15g", value);
        ::SetWindowTextA(control, text);
        return;
    }
    CString text = TextOf(control);
    LPCSTR begin = text;
    char* end = nullptr;
    errno = 0;
    double parsed = std::strtod(begin, &end);
    while (end != nullptr && *end == ' ')
        ++end;
    if (end == begin || *end != '\0' || errno == ERANGE)
        Refuse(exchange, "Enter a number.");
    value = parsed;
}

void DDX_Check(CDataExchange* exchange, int id, int& value)
{
    HWND control = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageA(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* exchange, int id, int& value)
{
    std::vector<HWND> group = RadioGroup(exchange->PrepareCtrl(id));
    if (exchange->m_bSaveAndValidate)
        value = -1;
    for (size_t index = 0; index < group.size(); ++index) {
        if (exchange->m_bSaveAndValidate) {
            if (::SendMessageA(group[index], BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = static_cast<int>(index);
        } else {
            ::SendMessageA(group[index], BM_SETCHECK,
                           static_cast<int>(index) == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
}

void DDX_LBIndex(CDataExchange* exchange, int id, int& index)
{
    ExchangeIndex(exchange, id, index, LB_GETCURSEL, LB_SETCURSEL);
}

void DDX_CBIndex(CDataExchange* exchange, int id, int& index)
{
    ExchangeIndex(exchange, id, index, CB_GETCURSEL, CB_SETCURSEL);
}

void DDX_LBString(CDataExchange* exchange, int id, CString& value)
{
    HWND control = exchange->PrepareCtrl(id);
    if (!exchange->m_bSaveAndValidate) {
        ::SendMessageA(control, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(LPCSTR(value)));
        return;
    }
    value.Empty();
    auto selected = ::SendMessageA(control, LB_GETCURSEL, 0, 0);
    if (selected == LB_ERR)
        return;
    auto length = static_cast<int>(::SendMessageA(control, LB_GETTEXTLEN, static_cast<WPARAM>(selected), 0));
    ::SendMessageA(control, LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(value.GetBuffer(length)));
    value.ReleaseBuffer(length);
}

void DDX_CBString(CDataExchange* exchange, int id, CString& value)
{
    HWND control = exchange->PrepareEditCtrl(id);
    if (exchange->m_bSaveAndValidate) {
        value = TextOf(control);
        return;
    }
    if (::SendMessageA(control, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(LPCSTR(value))) ==
        CB_ERR)
        ::SetWindowTextA(control, value);
}

void DDX_Control(CDataExchange* exchange, int id, CWnd& control)
{
    if (control.m_hWnd == nullptr)
        control.SubclassWindow(exchange->PrepareCtrl(id));
}

void DDV_MaxChars(CDataExchange* exchange, const CString& value, int count)
{
    if (!exchange->m_bSaveAndValidate) {
        HWND control = exchange->LastControl();
        char className[16] = "";
        ::GetClassNameA(control, className, sizeof className);
        const bool combo = _stricmp(className, "ComboBox") == 0;
        ::SendMessageA(control, combo ? CB_LIMITTEXT : EM_LIMITTEXT, static_cast<WPARAM>(count), 0);
        return;
    }
    if (value.GetLength() > count) {
        CString message;
        message.Format("Enter at most %d characters.", count);
        Refuse(exchange, message);
    }
}

void DDV_MinMaxInt(CDataExchange* exchange, int value, int minimum, int maximum)
{
    if (exchange->m_bSaveAndValidate && (value < minimum || value > maximum)) {
        CString message;
        message.Format("Enter a whole number from %d to %d.", minimum, maximum);
        Refuse(exchange, message);
    }
}

void DDV_MinMaxUInt(CDataExchange* exchange, UINT value, UINT minimum, UINT maximum)
{
    if (exchange->m_bSaveAndValidate && (value < minimum || value > maximum)) {
        CString message;
        message.Format("Enter a whole number from %u to %u.", minimum, maximum);
        Refuse(exchange, message);
    }
}

void DDV_MinMaxDouble(CDataExchange* exchange, const double& value, double minimum, double maximum)
{
    if (exchange->m_bSaveAndValidate && (value < minimum || value > maximum)) {
        CString message;
        message.Format("Enter a number from %g to %g.", minimum, maximum);
        Refuse(exchange, message);
    }
}
