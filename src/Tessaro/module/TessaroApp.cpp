#include "TessaroApp.h"

#include "TypeLibrary.h"

#include "layout/LayoutManager.h"
#include "model/CABEngine.h"

#include "platform/Module.h"

#include <langinfo.h>

#include <string>

namespace {

// The library is described when it is first loaded, which the application
// object below does.
const TypeLibrarySource kTypeLibrarySource = &EngineTypeLibrary;

}  // namespace

VN_RESOURCE_TABLE({"TYPELIB", MAKEINTRESOURCEA(1), &kTypeLibrarySource, sizeof kTypeLibrarySource,
                   static_cast<WORD>(kTypeLibraryLanguage)})

namespace {

// Module paths here are longer than the platform's MAX_PATH.
constexpr DWORD kModulePathSize = 4096;

std::string OwnFile() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&kTypeLibrarySource), &module);
    std::string path(kModulePathSize, '\0');
    const DWORD length = GetModuleFileNameA(module, path.data(), kModulePathSize);
    path.resize(length < kModulePathSize ? length : 0);
    return path;
}

// The library in the module's own file, with no help folder; a registry that
// cannot take it leaves the engine working all the same.
void RegisterOwnTypeLibrary() {
    const _bstr_t file(OwnFile().c_str());
    ITypeLib* library = nullptr;
    if (FAILED(LoadTypeLibEx(file, REGKIND_NONE, &library)))
        return;
    RegisterTypeLib(library, file, nullptr);
    library->Release();
}

}  // namespace

CTessaroApp::CTessaroApp() { InitInstance(); }

CTessaroApp::~CTessaroApp() { ExitInstance(); }

BOOL CTessaroApp::InitInstance() {
    for (COleObjectFactory* factory : {&CCABEngine::factory, &CLayoutManager::factory})
        factory->Register();
    m_savedLocale = nl_langinfo(NL_LOCALE_NAME(LC_CTYPE));
    RegisterOwnTypeLibrary();
    return TRUE;
}

// Nothing to restore: the locale was never changed.
int CTessaroApp::ExitInstance() { return 0; }

// The framework's application object of the module.
const CTessaroApp theApp;
