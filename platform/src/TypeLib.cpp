// Type libraries read from a module's "TYPELIB" resource, and their registration.
#include "platform/TypeLib.h"

#include "platform/Module.h"
#include "platform/Registry.h"
#include "platform/Text.h"

#include "OleText.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

namespace {

std::string Utf8Of(LPCOLESTR wide) {
    if (wide == nullptr) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(size > 0 ? size : 1), '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
    text.resize(text.size() - 1);
    return text;
}

std::string BracedGuid(REFGUID guid) {
    OLECHAR wide[39];
    StringFromGUID2(guid, wide, 39);
    return Utf8Of(wide);
}

std::string VersionKey(WORD major, WORD minor) {
    char text[16];
    std::snprintf(text, sizeof text, "%x.%x", major, minor);
    return text;
}

class TypeLibrary;

class TypeInformation final : public ITypeInfo {
public:
    TypeInformation(TypeLibrary* library, UINT index);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override;
    HRESULT GetTypeAttr(TYPEATTR** attributes) override;
    HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* reference) override;
    HRESULT GetRefTypeInfo(HREFTYPE reference, ITypeInfo** info) override;
    HRESULT GetContainingTypeLib(ITypeLib** library, UINT* index) override;
    void ReleaseTypeAttr(TYPEATTR* attributes) override { delete attributes; }

private:
    ~TypeInformation() = default;
    const TypeDescription& Description() const;

    std::atomic<ULONG> references_{1};
    TypeLibrary* library_;
    UINT index_;
};

class TypeLibrary final : public ITypeLib {
public:
    TypeLibrary(HMODULE module, const TypeLibraryDescription* description)
        : module_(module), description_(description) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_ITypeLib) return E_NOINTERFACE;
        *object = static_cast<ITypeLib*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    UINT GetTypeInfoCount() override { return static_cast<UINT>(description_->types.size()); }
    HRESULT GetTypeInfo(UINT index, ITypeInfo** info) override {
        if (info == nullptr) return E_INVALIDARG;
        *info = nullptr;
        if (index >= GetTypeInfoCount()) return TYPE_E_ELEMENTNOTFOUND;
        *info = new TypeInformation(this, index);
        return S_OK;
    }
    HRESULT GetTypeInfoType(UINT index, TYPEKIND* kind) override {
        if (kind == nullptr) return E_INVALIDARG;
        if (index >= GetTypeInfoCount()) return TYPE_E_ELEMENTNOTFOUND;
        *kind = description_->types[index].kind;
        return S_OK;
    }
    HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) override {
        if (info == nullptr) return E_INVALIDARG;
        *info = nullptr;
        for (UINT index = 0; index < GetTypeInfoCount(); ++index)
            if (description_->types[index].guid == guid) return GetTypeInfo(index, info);
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT GetLibAttr(TLIBATTR** attributes) override {
        if (attributes == nullptr) return E_INVALIDARG;
        *attributes = new TLIBATTR{description_->guid, description_->lcid, SYS_WIN32, description_->majorVersion,
                                   description_->minorVersion, 0};
        return S_OK;
    }
    HRESULT GetDocumentation(INT index, BSTR* name, BSTR* text, DWORD* helpContext, BSTR* helpFile) override {
        if (index < -1 || index >= static_cast<INT>(GetTypeInfoCount())) return TYPE_E_ELEMENTNOTFOUND;
        const char* own = index == -1 ? description_->name : description_->types[static_cast<size_t>(index)].name;
        if (name) *name = OleTextToBstr(own != nullptr ? own : "");
        if (text) *text = nullptr;
        if (helpContext) *helpContext = 0;
        if (helpFile) *helpFile = nullptr;
        return S_OK;
    }
    void ReleaseTLibAttr(TLIBATTR* attributes) override { delete attributes; }

    const TypeLibraryDescription& Description() const { return *description_; }

private:
    ~TypeLibrary() { FreeLibrary(module_); }

    std::atomic<ULONG> references_{1};
    HMODULE module_;
    const TypeLibraryDescription* description_;
};

TypeInformation::TypeInformation(TypeLibrary* library, UINT index) : library_(library), index_(index) {
    library_->AddRef();
}

const TypeDescription& TypeInformation::Description() const { return library_->Description().types[index_]; }

HRESULT TypeInformation::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_ITypeInfo) return E_NOINTERFACE;
    *object = static_cast<ITypeInfo*>(this);
    AddRef();
    return S_OK;
}

ULONG TypeInformation::Release() {
    const ULONG left = --references_;
    if (left == 0) {
        library_->Release();
        delete this;
    }
    return left;
}

HRESULT TypeInformation::GetTypeAttr(TYPEATTR** attributes) {
    if (attributes == nullptr) return E_INVALIDARG;
    const TypeDescription& type = Description();
    const TypeLibraryDescription& library = library_->Description();
    *attributes = new TYPEATTR{type.guid, library.lcid, type.kind, 0, 0, static_cast<WORD>(type.implemented.size()),
                               type.flags, library.majorVersion, library.minorVersion};
    return S_OK;
}

// A reference names the type and the position of the implemented type in it.
HRESULT TypeInformation::GetRefTypeOfImplType(UINT index, HREFTYPE* reference) {
    if (reference == nullptr) return E_INVALIDARG;
    if (index >= Description().implemented.size()) return TYPE_E_ELEMENTNOTFOUND;
    *reference = (index_ << 16) | index;
    return S_OK;
}

HRESULT TypeInformation::GetRefTypeInfo(HREFTYPE reference, ITypeInfo** info) {
    if (info == nullptr) return E_INVALIDARG;
    *info = nullptr;
    const std::vector<TypeDescription>& types = library_->Description().types;
    const UINT owner = reference >> 16;
    const UINT position = reference & 0xFFFF;
    if (owner >= types.size() || position >= types[owner].implemented.size()) return TYPE_E_ELEMENTNOTFOUND;
    return library_->GetTypeInfoOfGuid(types[owner].implemented[position], info);
}

HRESULT TypeInformation::GetContainingTypeLib(ITypeLib** library, UINT* index) {
    if (library != nullptr) {
        *library = library_;
        library_->AddRef();
    }
    if (index != nullptr) *index = index_;
    return S_OK;
}

const TypeLibraryDescription* ModuleTypeLibrary(HMODULE module) {
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(1), "TYPELIB");
    if (resource == nullptr || SizeofResource(module, resource) != sizeof(TypeLibraryDescription)) return nullptr;
    return static_cast<const TypeLibraryDescription*>(LockResource(LoadResource(module, resource)));
}

bool HoldsText(const std::string& key, const char* name, const std::string& value) {
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS)
        return false;
    std::string stored(value.size() + 1, '\0');
    DWORD type = REG_NONE;
    DWORD size = static_cast<DWORD>(stored.size());
    const bool same = RegQueryValueExA(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(stored.data()), &size) ==
                          ERROR_SUCCESS &&
                      type == REG_SZ && size == stored.size() && stored.compare(0, value.size(), value) == 0;
    RegCloseKey(handle);
    return same;
}

// A registration already in place is left unwritten: every write is a
// transaction of the store, and modules register at every load.
bool SetKeyText(const std::string& key, const char* name, const std::string& value) {
    if (HoldsText(key, name, value))
        return true;
    HKEY handle = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &handle, nullptr) != ERROR_SUCCESS)
        return false;
    const LONG status = RegSetValueExA(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                       static_cast<DWORD>(value.size() + 1));
    RegCloseKey(handle);
    return status == ERROR_SUCCESS;
}

// Deletes a key with everything below it.
LONG DeleteTree(HKEY parent, const std::string& name) {
    HKEY key = nullptr;
    LONG status = RegOpenKeyExA(parent, name.c_str(), 0, KEY_ALL_ACCESS, &key);
    if (status != ERROR_SUCCESS) return status;
    char child[1024];
    while (status == ERROR_SUCCESS && RegEnumKeyA(key, 0, child, sizeof child) == ERROR_SUCCESS)
        status = DeleteTree(key, child);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? RegDeleteKeyA(parent, name.c_str()) : status;
}

std::vector<std::string> ChildNames(const std::string& keyName) {
    std::vector<std::string> names;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, keyName.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    char child[1024];
    for (DWORD index = 0; RegEnumKeyA(key, index, child, sizeof child) == ERROR_SUCCESS; ++index)
        names.emplace_back(child);
    RegCloseKey(key);
    return names;
}

// The default value of a key as text; empty when there is none.
std::string KeyText(const std::string& keyName) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, keyName.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    DWORD size = 0;
    std::string text;
    if (RegQueryValueExA(key, nullptr, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
        text.resize(size);
        if (RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()), &size) !=
            ERROR_SUCCESS)
            size = 0;
        text.resize(std::min<size_t>(size, text.size()));
        text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    }
    RegCloseKey(key);
    return text;
}

bool IsRegisteredInterface(const TypeDescription& type) {
    return type.kind == TKIND_DISPATCH ||
           (type.kind == TKIND_INTERFACE && (type.flags & (TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION)) != 0);
}

std::string FolderOfPath(const std::string& path) {
    const size_t last = path.find_last_of("\\/");
    return last == std::string::npos ? std::string() : path.substr(0, last);
}

}  // namespace

HRESULT LoadTypeLibEx(LPCOLESTR file, REGKIND kind, ITypeLib** library) {
    if (file == nullptr || library == nullptr) return E_INVALIDARG;
    *library = nullptr;
    const std::string path = Utf8Of(file);
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) return TYPE_E_CANTLOADLIBRARY;
    const TypeLibraryDescription* description = ModuleTypeLibrary(module);
    if (description == nullptr) {
        FreeLibrary(module);
        return TYPE_E_CANTLOADLIBRARY;
    }
    *library = new TypeLibrary(module, description);
    if (kind == REGKIND_NONE) return S_OK;
    const HRESULT registered = RegisterTypeLib(*library, file, nullptr);
    if (FAILED(registered)) {
        (*library)->Release();
        *library = nullptr;
    }
    return registered;
}

HRESULT LoadTypeLib(LPCOLESTR file, ITypeLib** library) { return LoadTypeLibEx(file, REGKIND_DEFAULT, library); }

HRESULT RegisterTypeLib(ITypeLib* library, LPCOLESTR fullPath, LPCOLESTR helpFolder) {
    if (library == nullptr || fullPath == nullptr) return E_INVALIDARG;
    TLIBATTR* attributes = nullptr;
    if (FAILED(library->GetLibAttr(&attributes))) return E_INVALIDARG;
    const std::string libraryId = BracedGuid(attributes->guid);
    const std::string version = VersionKey(attributes->wMajorVerNum, attributes->wMinorVerNum);
    library->ReleaseTLibAttr(attributes);

    BSTR name = nullptr;
    library->GetDocumentation(-1, &name, nullptr, nullptr, nullptr);
    const std::string libraryName = Utf8Of(name);
    SysFreeString(name);
    const std::string path = Utf8Of(fullPath);
    const std::string versionKey = "TypeLib\\" + libraryId + "\\" + version;
    bool written = SetKeyText(versionKey, nullptr, libraryName) && SetKeyText(versionKey + "\\0\\win32", nullptr, path) &&
                   SetKeyText(versionKey + "\\FLAGS", nullptr, "0") &&
                   SetKeyText(versionKey + "\\HELPDIR", nullptr, helpFolder ? Utf8Of(helpFolder) : FolderOfPath(path));
    for (UINT index = 0; written && index < library->GetTypeInfoCount(); ++index) {
        ITypeInfo* info = nullptr;
        TYPEATTR* type = nullptr;
        if (FAILED(library->GetTypeInfo(index, &info)) || FAILED(info->GetTypeAttr(&type))) continue;
        TypeDescription description{type->typekind, type->guid, nullptr, {}, type->wTypeFlags};
        info->ReleaseTypeAttr(type);
        info->Release();
        if (!IsRegisteredInterface(description)) continue;
        BSTR typeName = nullptr;
        library->GetDocumentation(static_cast<INT>(index), &typeName, nullptr, nullptr, nullptr);
        const std::string interfaceKey = "Interface\\" + BracedGuid(description.guid);
        written = SetKeyText(interfaceKey, nullptr, Utf8Of(typeName)) &&
                  SetKeyText(interfaceKey + "\\ProxyStubClsid32", nullptr, BracedGuid(CLSID_PSOAInterface)) &&
                  SetKeyText(interfaceKey + "\\TypeLib", nullptr, libraryId) &&
                  SetKeyText(interfaceKey + "\\TypeLib", "Version", version);
        SysFreeString(typeName);
    }
    return written ? S_OK : TYPE_E_REGISTRYACCESS;
}

HRESULT UnRegisterTypeLib(REFGUID library, WORD majorVersion, WORD minorVersion, LCID, SYSKIND) {
    const std::string libraryId = BracedGuid(library);
    const std::string libraryKey = "TypeLib\\" + libraryId;
    if (DeleteTree(HKEY_CLASSES_ROOT, libraryKey + "\\" + VersionKey(majorVersion, minorVersion)) != ERROR_SUCCESS)
        return TYPE_E_REGISTRYACCESS;
    for (const std::string& interfaceId : ChildNames("Interface"))
        if (lstrcmpiA(KeyText("Interface\\" + interfaceId + "\\TypeLib").c_str(), libraryId.c_str()) == 0)
            DeleteTree(HKEY_CLASSES_ROOT, "Interface\\" + interfaceId);
    if (ChildNames(libraryKey).empty()) RegDeleteKeyA(HKEY_CLASSES_ROOT, libraryKey.c_str());
    return S_OK;
}
