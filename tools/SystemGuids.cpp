// CSystem: GUIDs and their texts, the file that serves a class, type-library
// checks and resources of a library.
#include "tools/System.h"

#include "platform/Module.h"
#include "platform/Text.h"
#include "platform/TypeLib.h"

#include <string>

namespace {

constexpr DWORD kTypeLibraryMissing = static_cast<DWORD>(-3);
constexpr DWORD kTypeLibraryNotLoadable = static_cast<DWORD>(-9);
constexpr DWORD kNoClassImplements = static_cast<DWORD>(-10);
constexpr DWORD kClassNotRegisteredToFile = static_cast<DWORD>(-11);

std::u16string WideOf(const CString& text) {
    const int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::u16string wide(static_cast<size_t>(size > 0 ? size : 1), u'\0');
    if (size > 0) MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<LPWSTR>(wide.data()), size);
    wide.pop_back();
    return wide;
}

// The implemented interfaces of a class are walked in order; a referenced type
// that cannot be had ends the whole search (Broken).
enum class ImplementsAnswer { Yes, No, Broken };

ImplementsAnswer ClassImplements(ITypeInfo* type, const TYPEATTR& attributes, const GUID& interfaceId) {
    for (UINT index = 0; index < attributes.cImplTypes; ++index) {
        HREFTYPE reference = 0;
        ITypeInfo* implemented = nullptr;
        if (FAILED(type->GetRefTypeOfImplType(index, &reference)) ||
            FAILED(type->GetRefTypeInfo(reference, &implemented)))
            return ImplementsAnswer::Broken;
        TYPEATTR* implementedAttributes = nullptr;
        bool found = false;
        if (SUCCEEDED(implemented->GetTypeAttr(&implementedAttributes))) {
            found = implementedAttributes->guid == interfaceId;
            implemented->ReleaseTypeAttr(implementedAttributes);
        }
        implemented->Release();
        if (found) return ImplementsAnswer::Yes;
    }
    return ImplementsAnswer::No;
}

// The class of the library that implements the interface; false when there is
// none or the walk broke off (broken tells which).
bool FindImplementingClass(ITypeLib* library, const GUID& interfaceId, GUID& classId, bool& broken) {
    broken = false;
    for (UINT index = 0; index < library->GetTypeInfoCount(); ++index) {
        ITypeInfo* type = nullptr;
        if (FAILED(library->GetTypeInfo(index, &type))) continue;
        TYPEATTR* attributes = nullptr;
        ImplementsAnswer answer = ImplementsAnswer::No;
        if (SUCCEEDED(type->GetTypeAttr(&attributes))) {
            if (attributes->typekind == TKIND_COCLASS) answer = ClassImplements(type, *attributes, interfaceId);
            classId = attributes->guid;
            type->ReleaseTypeAttr(attributes);
        }
        type->Release();
        if (answer != ImplementsAnswer::No) {
            broken = answer == ImplementsAnswer::Broken;
            return !broken;
        }
    }
    return false;
}

}  // namespace

CVNPath CSystem::GetNewGUID() {
    GUID guid;
    UuidCreate(&guid);
    return GetGUIDStringFromGUID(guid);
}

CVNPath CSystem::GetGUIDStringFromGUID(GUID guid) {
    RPC_CSTR text = nullptr;
    if (UuidToStringA(&guid, &text) != RPC_S_OK) return CVNPath();
    CVNPath result(reinterpret_cast<const char*>(text));
    RpcStringFreeA(&text);
    result.MakeUpper();
    return result;
}

bool CSystem::IsValidGUID(CVNPath text) {
    GUID guid;
    return UuidFromStringA(reinterpret_cast<RPC_CSTR>(text.GetBuffer(0)), &guid) == RPC_S_OK;
}

CVNPath CSystem::GetFilePathFromGUID(CVNPath guid) {
    const CVNPath key = CVNPath("CLSID\\{") + guid.RemoveCurlyBrackets() + "}\\InprocServer32";
    return QueryRegistryValueString(HKEY_CLASSES_ROOT, key, "", "");
}

bool CSystem::IsGUIDFileRegistered(CVNPath guid, CVNPath file) {
    const CVNPath registered = GetFilePathFromGUID(guid);
    const bool matches = file.IsEmpty() ? !registered.IsEmpty()
                                        : registered.CompareNoCase(file) == 0 ||
                                              registered.ShortPathToLongPath().CompareNoCase(file) == 0;
    if (!matches) SetLastSystemError(kClassNotRegisteredToFile);
    return matches;
}

bool CSystem::DoesTypeLibSupportInterface(CVNPath typeLibrary, GUID interfaceId, bool checkRegistered,
                                          CVNPath* classId) {
    if (!DoesFileExist(typeLibrary)) {
        SetLastSystemError(kTypeLibraryMissing);
        return false;
    }
    ITypeLib* library = nullptr;
    if (FAILED(LoadTypeLibEx(WideOf(typeLibrary).c_str(), REGKIND_NONE, &library))) {
        SetLastSystemError(kTypeLibraryNotLoadable);
        return false;
    }
    GUID classGuid = GUID_NULL;
    bool broken = false;
    const bool found = FindImplementingClass(library, interfaceId, classGuid, broken);
    library->Release();
    if (!found) {
        if (!broken) SetLastSystemError(kNoClassImplements);
        return false;
    }
    const CVNPath classText = GetGUIDStringFromGUID(classGuid);
    if (classId != nullptr) *classId = classText;
    return !checkRegistered || IsGUIDFileRegistered(classText, typeLibrary);
}

bool CSystem::DoesResIdExistInLibrary(CVNPath library, LPCSTR name, LPCSTR type) {
    HMODULE module = LoadLibraryExA(library, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) return false;
    const bool found = FindResourceA(module, name, type) != nullptr;
    FreeLibrary(module);
    return found;
}
