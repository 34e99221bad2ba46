#include "platform/ui/Dialog.h"

#include "platform/Module.h"
#include "platform/ResourceChain.h"
#include "platform/ui/WinThread.h"

#include "WindowCreation.h"

namespace {

LPCSTR const dialogResourceType = MAKEINTRESOURCEA(5);

bool IsKeyMessage(UINT message)
{
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

}  // namespace

CDialog::CDialog() = default;

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(MAKEINTRESOURCEA(templateId)), m_nIDHelp(templateId), m_pParentWnd(parent)
{
}

CDialog::CDialog(LPCTSTR templateName, CWnd* parent) : m_lpszTemplateName(templateName), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

const msg::MessageMap& CDialog::Messages()
{
    static const auto map = msg::map<CDialog>(CWnd::Messages(), msg::command(IDOK, &CDialog::OnOK),
                                              msg::command(IDCANCEL, &CDialog::OnCancel),
                                              msg::message(WM_INITDIALOG, &CDialog::HandleInitDialog));
    return map;
}

const msg::MessageMap& CDialog::GetMessageMap() const
{
    return Messages();
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE dialogTemplate, CWnd* parent)
{
    auto parsed = ParseDialogTemplate(dialogTemplate, SIZE_MAX);
    return parsed && InitModalIndirect(*parsed, parent);
}

BOOL CDialog::InitModalIndirect(const DialogTemplate& dialogTemplate, CWnd* parent)
{
    m_template = dialogTemplate;
    m_pParentWnd = parent;
    return TRUE;
}

const DialogTemplate* CDialog::FindTemplate()
{
    if (m_template)
        return &*m_template;
    if (m_lpszTemplateName == nullptr)
        return nullptr;
    // Templates of libraries that joined the resource search are found too.
    HMODULE module = AfxFindResourceHandle(m_lpszTemplateName, dialogResourceType);
    HRSRC resource = FindResourceA(module, m_lpszTemplateName, dialogResourceType);
    if (resource == nullptr)
        return nullptr;
    const void* data = LockResource(LoadResource(module, resource));
    m_template = ParseDialogTemplate(data, SizeofResource(module, resource));
    return m_template ? &*m_template : nullptr;
}

HWND CDialog::ParentForCreation(CWnd* parent) const
{
    if (parent != nullptr)
        return parent->m_hWnd;
    CWinApp* app = AfxGetApp();
    CWnd* main = app != nullptr ? app->GetMainWnd() : nullptr;
    return main != nullptr ? main->m_hWnd : nullptr;
}

BOOL CDialog::CreateIndirect(const DialogTemplate& dialogTemplate, CWnd* parent)
{
    m_pParentWnd = parent;
    WindowCreation creation(this);
    HWND dialog = CreateDialogFromTemplate(nullptr, dialogTemplate, ParentForCreation(parent), nullptr, 0);
    BOOL attached = creation.Finish(dialog);
    return attached && dialog != nullptr && m_hWnd == dialog;
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE dialogTemplate, CWnd* parent)
{
    auto parsed = ParseDialogTemplate(dialogTemplate, SIZE_MAX);
    return parsed && CreateIndirect(*parsed, parent);
}

BOOL CDialog::Create(LPCTSTR templateName, CWnd* parent)
{
    m_lpszTemplateName = templateName;
    const DialogTemplate* found = FindTemplate();
    return found != nullptr && CreateIndirect(*found, parent);
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    return Create(MAKEINTRESOURCEA(templateId), parent);
}

INT_PTR CDialog::DoModal()
{
    const DialogTemplate* found = FindTemplate();
    if (found == nullptr)
        return -1;
    DialogTemplate hidden = *found;
    hidden.style &= ~WS_VISIBLE;
    HWND parent = ParentForCreation(m_pParentWnd);
    HWND owner = parent != nullptr ? ::GetAncestor(parent, GA_ROOT) : nullptr;
    bool enableOwner = owner != nullptr && ::IsWindowEnabled(owner);
    if (enableOwner)
        ::EnableWindow(owner, FALSE);
    m_nModalResult = -1;
    INT_PTR result = -1;
    if (CreateIndirect(hidden, m_pParentWnd)) {
        DWORD flags = MLF_SHOWONIDLE | ((GetStyle() & DS_NOIDLEMSG) ? MLF_NOIDLEMSG : 0);
        if (!::IsDialogEnded(m_hWnd, &result))
            result = RunModalLoop(flags);
        if (m_hWnd != nullptr)
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    if (enableOwner) {
        ::EnableWindow(owner, TRUE);
        ::SetActiveWindow(owner);
    }
    DestroyWindow();
    return result;
}

BOOL CDialog::ContinueModal()
{
    INT_PTR result = 0;
    if (m_hWnd != nullptr && ::IsDialogEnded(m_hWnd, &result)) {
        m_nModalResult = static_cast<int>(result);
        return FALSE;
    }
    return CWnd::ContinueModal();
}

void CDialog::EndDialog(int result)
{
    if (m_hWnd != nullptr)
        ::EndDialog(m_hWnd, result);
    EndModalLoop(result);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    Default();
    CRect before;
    GetWindowRect(before);
    const BOOL focusDefault = OnInitDialog();
    // A top-level dialog its initialisation left where its template put it is
    // centred on its owner, as the framework does.
    CRect after;
    if (m_hWnd != nullptr && ::GetWindowRect(m_hWnd, after) && after == before &&
        !(GetStyle() & (WS_CHILD | DS_ABSALIGN)))
        CenterWindow();
    return focusDefault;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL save)
{
    CDataExchange exchange(this, save);
    try {
        DoDataExchange(&exchange);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

void CDialog::NextDlgCtrl() const
{
    SendMessage(WM_NEXTDLGCTL, 0, 0);
}

void CDialog::PrevDlgCtrl() const
{
    SendMessage(WM_NEXTDLGCTL, 1, 0);
}

void CDialog::GotoDlgCtrl(CWnd* control)
{
    if (control != nullptr)
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), TRUE);
}

void CDialog::SetDefID(UINT id)
{
    SendMessage(DM_SETDEFID, id);
}

DWORD CDialog::GetDefID() const
{
    return static_cast<DWORD>(SendMessage(DM_GETDEFID));
}

void CDialog::MapDialogRect(LPRECT rect) const
{
    ::MapDialogRect(m_hWnd, rect);
}

BOOL CDialog::PreTranslateMessage(MSG* message)
{
    if (m_hWnd == nullptr || !IsKeyMessage(message->message))
        return FALSE;
    if (message->hwnd != m_hWnd && !::IsChild(m_hWnd, message->hwnd))
        return FALSE;
    return ::IsDialogMessageA(m_hWnd, message);
}

BOOL CDialog::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info)
{
    if (CWnd::OnCmdMsg(id, code, extra, info))
        return TRUE;
    // Commands and their updates go on to the owner, then the application.
    if (code != CN_COMMAND && code != CN_UPDATE_COMMAND_UI)
        return FALSE;
    CWnd* owner = m_hWnd != nullptr ? FromHandlePermanent(::GetWindow(m_hWnd, GW_OWNER)) : nullptr;
    if (owner != nullptr && owner->OnCmdMsg(id, code, extra, info))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->OnCmdMsg(id, code, extra, info);
}
