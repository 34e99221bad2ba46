// The framework's string table and its prompts.
#include "platform/ui/Prompts.h"

#include "platform/Module.h"

VN_STRING_TABLE({AFX_IDS_ALLFILTER, "All Files (*.*)"}, {AFX_IDP_FAILED_TO_LAUNCH_HELP, "Failed to launch help."})

namespace {

HMODULE FrameworkModule()
{
    static const char marker = 0;
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, &marker,
                       &module);
    return module;
}

}  // namespace

CString AfxFrameworkString(UINT id)
{
    char text[512] = "";
    LoadStringA(FrameworkModule(), id, text, sizeof(text));
    return CString(text);
}

int AfxMessageBox(UINT prompt, UINT type, UINT helpId)
{
    return AfxMessageBox(AfxFrameworkString(prompt), type, helpId == static_cast<UINT>(-1) ? prompt : helpId);
}
