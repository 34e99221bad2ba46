// The framework's string table and its prompts.
#include "platform/ui/Prompts.h"

#include "platform/Module.h"

VN_STRING_TABLE({AFX_IDP_FAILED_TO_LAUNCH_HELP, "Failed to launch help."})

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

int AfxMessageBox(UINT prompt, UINT type, UINT helpId)
{
    char text[512] = "";
    LoadStringA(FrameworkModule(), prompt, text, sizeof(text));
    return AfxMessageBox(text, type, helpId == static_cast<UINT>(-1) ? prompt : helpId);
}
