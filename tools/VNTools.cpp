// The tools header's table and the library's start-up as a framework extension
// module: a module record made at load and ended at unload, and the link objects
// that put a library's strings into the client's resource search.
#include "tools/VNTools.h"


#include <algorithm>
#include <list>

#include "platform/Module.h"
#include "platform/ResourceChain.h"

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

// The library's one module record, initialised when the library is loaded and
// terminated when it is unloaded (the job of DllMain on the home platform).
class ExtensionModule {
public:
    ExtensionModule() : m_module(ModuleOfThisLibrary())
    {
        // Made first, the search outlives this record at unload.
        AfxResourceSearch();
    }
    ExtensionModule(const ExtensionModule&) = delete;
    ExtensionModule& operator=(const ExtensionModule&) = delete;

    // One more link of this library in the framework's resource search; the
    // links leave the search with this record at unload.
    void JoinResourceSearch() { m_links.emplace_back(m_module); }

private:
    HMODULE ModuleOfThisLibrary() const
    {
        HMODULE module = nullptr;
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(this), &module);
        return module;
    }

    HMODULE m_module;
    std::list<CDynLinkLibrary> m_links;
};

ExtensionModule g_toolsModule;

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
    g_toolsModule.JoinResourceSearch();
}

bool LoadResourceString(UINT id, CString& text)
{
    const std::vector<HINSTANCE> search = AfxResourceSearch();
    return std::any_of(search.begin(), search.end(), [&](HINSTANCE module) { return LoadModuleString(module, id, text); });
}
