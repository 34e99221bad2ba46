#include "tools/SystemShell.h"

namespace {

constexpr const char* PROPERTIES_VERB = "properties";

} // namespace

CSystemShell::CSystemShell() = default;

CSystemShell::~CSystemShell() = default;

bool CSystemShell::ShowFileProperties(CString path, CWnd* window)
{
    return InvokeVerb(path, PROPERTIES_VERB, window);
}

bool CSystemShell::InvokeVerb(CString, CString, CWnd*)
{
    return false;
}
