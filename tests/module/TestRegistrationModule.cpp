// A library with a type library, a resource and the registration entry points,
// which register its class to its own file as a server does.
#include "module/TestRegistrationModule.h"

#include "platform/Module.h"
#include "platform/Registry.h"
#include "platform/TypeLib.h"

#include <cstdlib>
#include <string>

namespace {

const TypeLibraryDescription library{
    LIBID_TestRegistration,
    "TestRegistration",
    1,
    0,
    0,
    {
        {TKIND_COCLASS, CLSID_TestWidget, "TestWidget", {IID_ITestWidget}, TYPEFLAG_FCANCREATE},
        {TKIND_COCLASS, CLSID_TestBroken, "TestBroken", {IID_ITestGone, IID_ITestLate}, TYPEFLAG_FCANCREATE},
        {TKIND_DISPATCH, IID_ITestWidget, "ITestWidget", {}, 0},
        {TKIND_DISPATCH, IID_ITestLate, "ITestLate", {}, 0},
    }};
const TypeLibraryDescription& DescribeLibrary() { return library; }
const TypeLibrarySource source = &DescribeLibrary;

const char resourceBytes[] = "resource";

std::string ClassKey() {
    OLECHAR wide[39];
    StringFromGUID2(CLSID_TestWidget, wide, 39);
    return "CLSID\\" + std::string(wide, wide + 38) + "\\InprocServer32";
}

std::string OwnFile() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&library), &module);
    char path[4096] = "";
    GetModuleFileNameA(module, path, sizeof path);
    return path;
}

bool RegistrationFails() { return std::getenv(TEST_REGISTRATION_FAILS) != nullptr; }

}  // namespace

VN_RESOURCE_TABLE({"TYPELIB", MAKEINTRESOURCEA(1), &source, sizeof source},
                  {TEST_RESOURCE_TYPE, MAKEINTRESOURCEA(TEST_RESOURCE_ID), resourceBytes, sizeof resourceBytes})

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer() {
    if (RegistrationFails()) return E_FAIL;
    const std::string file = OwnFile();
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, ClassKey().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return E_FAIL;
    RegSetValueExA(key, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(file.c_str()),
                   static_cast<DWORD>(file.size() + 1));
    RegCloseKey(key);
    ITypeLib* typeLibrary = nullptr;
    const std::u16string wideFile(file.begin(), file.end());
    return LoadTypeLibEx(wideFile.c_str(), REGKIND_REGISTER, &typeLibrary) == S_OK ? (typeLibrary->Release(), S_OK)
                                                                                   : E_FAIL;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer() {
    if (RegistrationFails()) return E_FAIL;
    RegDeleteKeyA(HKEY_CLASSES_ROOT, ClassKey().c_str());
    return UnRegisterTypeLib(LIBID_TestRegistration, 1, 0, 0, SYS_WIN32);
}
