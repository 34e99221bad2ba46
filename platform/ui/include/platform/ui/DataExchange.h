// Dialog data exchange: moving values between a dialog's controls and its
// members in DoDataExchange, and checking them.
//
//     void CThing::DoDataExchange(CDataExchange* exchange)
//     {
//         DDX_Text(exchange, IDC_NAME, m_name);
//         DDV_MaxChars(exchange, m_name, 20);
//         DDX_Check(exchange, IDC_ALL, m_all);
//     }
//
// A value that does not convert or check tells the user, gives its control
// the focus and stops the exchange (Fail throws a CUserException, which
// UpdateData catches and answers FALSE).
#pragma once

#include "platform/Exception.h"
#include "platform/String.h"
#include "platform/ui/Types.h"

class CWnd;

// Stops an operation the user was told about already.
class CUserException : public CException {
public:
    CUserException() = default;
};

[[noreturn]] void AfxThrowUserException();

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

    // The control with id, remembered as the one to give the focus on failure.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Tells nothing more; focuses the last prepared control and throws.
    [[noreturn]] void Fail();
    // The last prepared control, null before the first.
    HWND LastControl() const { return m_lastControl; }

private:
    HWND m_lastControl = nullptr;
    bool m_lastIsEdit = false;
};

void DDX_Text(CDataExchange* exchange, int id, CString& value);
void DDX_Text(CDataExchange* exchange, int id, int& value);
void DDX_Text(CDataExchange* exchange, int id, UINT& value);
void DDX_Text(CDataExchange* exchange, int id, long& value);
void DDX_Text(CDataExchange* exchange, int id, double& value);
// A check box: 0, 1 or 2 (indeterminate).
void DDX_Check(CDataExchange* exchange, int id, int& value);
// The group of radio buttons starting at id: the index of the checked one, -1 for none.
void DDX_Radio(CDataExchange* exchange, int id, int& value);
void DDX_LBIndex(CDataExchange* exchange, int id, int& index);
void DDX_CBIndex(CDataExchange* exchange, int id, int& index);
void DDX_LBString(CDataExchange* exchange, int id, CString& value);
void DDX_CBString(CDataExchange* exchange, int id, CString& value);
// Attaches control to the dialog's control id the first time.
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);

// Also sets the limit on the control (an edit, or a combo box's) when the dialog fills it.
void DDV_MaxChars(CDataExchange* exchange, const CString& value, int count);
void DDV_MinMaxInt(CDataExchange* exchange, int value, int minimum, int maximum);
void DDV_MinMaxUInt(CDataExchange* exchange, UINT value, UINT minimum, UINT maximum);
void DDV_MinMaxDouble(CDataExchange* exchange, const double& value, double minimum, double maximum);
