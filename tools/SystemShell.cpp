#include "tools/SystemShell.h"

#include "platform/Errors.h"
#include "platform/ShellDialogs.h"

namespace {

constexpr const char* PROPERTIES_VERB = "properties";

} // namespace

CSystemShell::CSystemShell() = default;

CSystemShell::~CSystemShell() = default;

bool CSystemShell::ShowFileProperties(CString path, CWnd* window)
{
    return InvokeVerb(path, PROPERTIES_VERB, window);
}

bool CSystemShell::InvokeVerb(CString path, CString verb, CWnd* window)
{
    // Leaves no state behind, whatever happens.
    DWORD lastError = GetLastError();
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof(info);
    info.hwnd = VNOwnerWindow(window);
    info.lpVerb = verb;
    info.lpFile = path;
    info.nShow = 1;  // SW_SHOWNORMAL
    bool done = ShellExecuteExA(&info) != FALSE;
    SetLastError(lastError);
    return done;
}
