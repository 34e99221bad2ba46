// Creation of in-process objects through the class registration of the
// registry store.
#include "platform/Com.h"
#include "platform/InprocServer.h"
#include "platform/Module.h"
#include "platform/Registry.h"

#include "ComInit.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::string ServerKeyOf(REFCLSID clsid) {
    char text[80];
    std::snprintf(text, sizeof text, "CLSID\\{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}\\InprocServer32",
                  static_cast<unsigned>(clsid.Data1), clsid.Data2, clsid.Data3, clsid.Data4[0], clsid.Data4[1],
                  clsid.Data4[2], clsid.Data4[3], clsid.Data4[4], clsid.Data4[5], clsid.Data4[6], clsid.Data4[7]);
    return text;
}

// The module the class's registration names; empty when there is none.
std::string InprocServerOf(REFCLSID clsid) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, ServerKeyOf(clsid).c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return {};
    DWORD type = REG_NONE;
    DWORD size = 0;
    std::vector<char> text;
    LONG result = RegQueryValueExA(key, nullptr, nullptr, &type, nullptr, &size);
    if (result == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
        text.resize(size + 1);
        result = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &size);
    }
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || text.empty())
        return {};
    text[std::min<size_t>(size, text.size() - 1)] = '\0';
    return text.data();
}

// Each server module is loaded once and kept, as objects of it may live on.
HMODULE LoadServer(const std::string& path) {
    static std::mutex lock;
    static std::map<std::string, HMODULE> loaded;
    std::lock_guard guard(lock);
    HMODULE& module = loaded[path];
    if (module == nullptr)
        module = LoadLibraryA(path.c_str());
    return module;
}

}  // namespace

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, LPVOID, REFIID iid, LPVOID* object) {
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (!IsComInitialized())
        return CO_E_NOTINITIALIZED;
    if ((context & CLSCTX_INPROC_SERVER) == 0)
        return REGDB_E_CLASSNOTREG;
    const std::string path = InprocServerOf(clsid);
    if (path.empty())
        return REGDB_E_CLASSNOTREG;
    HMODULE module = LoadServer(path);
    if (module == nullptr)
        return HRESULT_FROM_WIN32(GetLastError());
    auto getClassObject = reinterpret_cast<DllGetClassObjectFunction>(GetProcAddress(module, "DllGetClassObject"));
    if (getClassObject == nullptr)
        return CO_E_ERRORINDLL;
    return getClassObject(clsid, iid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object) {
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT result = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<LPVOID*>(&factory));
    if (FAILED(result))
        return result;
    result = factory->CreateInstance(outer, iid, object);
    factory->Release();
    return result;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
    if (clsid == nullptr)
        return E_INVALIDARG;
    *clsid = GUID_NULL;
    if (progId == nullptr || *progId == 0)
        return CO_E_CLASSSTRING;
    std::string key;
    for (LPCOLESTR unit = progId; *unit != 0; ++unit) {
        if (*unit >= 0x80)
            return CO_E_CLASSSTRING;  // program identifiers are ASCII names
        key += static_cast<char>(*unit);
    }
    key += "\\CLSID";
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS)
        return CO_E_CLASSSTRING;
    char text[64] = {};
    DWORD type = REG_NONE;
    DWORD size = sizeof text - 1;
    const LONG read = RegQueryValueExA(handle, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
    RegCloseKey(handle);
    if (read != ERROR_SUCCESS || type != REG_SZ)
        return CO_E_CLASSSTRING;
    OLECHAR wide[64] = {};
    for (size_t i = 0; text[i] != '\0'; ++i)
        wide[i] = static_cast<unsigned char>(text[i]);
    return SUCCEEDED(CLSIDFromString(wide, clsid)) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT OleRun(LPUNKNOWN object) { return object == nullptr ? E_INVALIDARG : S_OK; }
