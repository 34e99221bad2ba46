// The tools header's table and the library's start-up as a framework extension
// module: a module record made at load and ended at unload, and the link objects
// that put a library's strings into the client's resource search.
#include "tools/VNTools.h"


#include <algorithm>
#include <list>

#include "platform/Module.h"

const char* const g_lpszToolsConstants[VNC_COUNT] = {
    "%d",
    "<WINDIR>",
    "<WINSYSDIR>",
    "<COMMONFILES>",
    "<PROGRAMFILES>",
    "<CURRENTDIR>",
    "<MYDOCUMENTS>",
    "<TEMP>",
    "Software\\Microsoft\\Windows\\CurrentVersion",
    "ProgramFilesDir",
    "CommonFilesDir",
    "tmp",
    "sys",
    "bat",
    "exe",
    "dll",
    "ocx",
    "ico",
    "vxd",
    "pdr",
    "mdp",
    "386",
    "ttf",
    "ttc",
    "fon",
    "DllRegisterServer",
    "DllUnregisterServer",
    "/REGSERVER",
    "/UNREGSERVER",
    "VNHelpPopupWnd",
    "ftp://",
    "/\\<>:?*|\"",
};

namespace {

// A link object: one library in the resource search, owned by the chain.
struct DynLinkLibrary {
    HMODULE module;
};

// The libraries searched after the program, in link order.
std::list<DynLinkLibrary>& ResourceChain()
{
    static std::list<DynLinkLibrary> chain;
    return chain;
}

// The library's one module record, initialised when the library is loaded and
// terminated when it is unloaded (the job of DllMain on the home platform).
class ExtensionModule {
public:
    ExtensionModule() : m_module(ModuleOfThisLibrary())
    {
        // Made first, the chain outlives this record at unload.
        ResourceChain();
    }
    ~ExtensionModule()
    {
        ResourceChain().remove_if([this](const DynLinkLibrary& link) { return link.module == m_module; });
    }
    ExtensionModule(const ExtensionModule&) = delete;
    ExtensionModule& operator=(const ExtensionModule&) = delete;

    HMODULE Module() const { return m_module; }

private:
    HMODULE ModuleOfThisLibrary() const
    {
        HMODULE module = nullptr;
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(this), &module);
        return module;
    }

    HMODULE m_module;
};

const ExtensionModule g_toolsModule;

// Room for the longest character that a cut at the buffer's end may leave out.
constexpr int CHARACTER_FUDGE = 4;

bool LoadModuleString(HMODULE module, UINT id, CString& text)
{
    int copied = 0;
    for (int size = 256;; size *= 2) {
        copied = LoadStringA(module, id, text.GetBuffer(size), size);
        if (copied < size - CHARACTER_FUDGE)
            break;
    }
    text.ReleaseBuffer(copied);
    return copied > 0;
}

} // namespace

void VNToolsInit()
{
    ResourceChain().push_back(DynLinkLibrary{g_toolsModule.Module()});
}

bool LoadResourceString(UINT id, CString& text)
{
    if (LoadModuleString(nullptr, id, text))
        return true;
    return std::any_of(ResourceChain().begin(), ResourceChain().end(),
                       [&](const DynLinkLibrary& link) { return LoadModuleString(link.module, id, text); });
}
