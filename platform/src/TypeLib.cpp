// Type libraries read from a module's "TYPELIB" resource, and their registration.
#include "platform/TypeLib.h"

#include "platform/Module.h"
#include "platform/Registry.h"
#include "platform/Text.h"

#include "OleText.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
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

std::string Hexadecimal(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
    return text;
}

std::string VersionKey(WORD major, WORD minor) { return Hexadecimal(major) + "." + Hexadecimal(minor); }

char AsciiLower(char16_t ch) {
    return ch >= u'A' && ch <= u'Z' ? static_cast<char>(ch - u'A' + 'a') : static_cast<char>(ch);
}

// Names of a library are ASCII; they are compared without regard to case.
bool SameName(LPCOLESTR given, const std::string& name) {
    if (given == nullptr) return false;
    size_t i = 0;
    for (; given[i] != 0; ++i) {
        if (i >= name.size() || given[i] > 0x7F ||
            AsciiLower(given[i]) != AsciiLower(static_cast<unsigned char>(name[i])))
            return false;
    }
    return i == name.size();
}

// The caller's buffer takes the library's spelling; the lengths are equal.
void WriteSpelling(LPOLESTR buffer, const std::string& name) {
    for (size_t i = 0; i < name.size(); ++i) buffer[i] = static_cast<unsigned char>(name[i]);
}

BSTR BstrOf(const std::string& text) { return OleTextToBstr(text); }

// A reference to one of the library's types from a signature; the references
// of implemented types keep their owner and position instead.
constexpr HREFTYPE kTypeReference = 0x80000000;

// MEMBERIDs of an enumeration's constants, in order.
constexpr MEMBERID kFirstConstant = 0x40000000;

class TypeLibrary;

// What the layer does not serve: the out pointer, when given, is null.
template <class T>
HRESULT NotServed(T** out) {
    if (out != nullptr) *out = nullptr;
    return E_NOTIMPL;
}

// A FUNCDESC with everything its pointers reach, freed as one.
struct FunctionBlock {
    FUNCDESC function{};
    std::vector<ELEMDESC> parameters;
    // The types that VT_PTR entries point at: one per parameter and the result.
    std::vector<TYPEDESC> pointed;
};

struct VariableBlock {
    VARDESC variable{};
    VARIANT value{};
};

class TypeInformation final : public ITypeInfo {
public:
    TypeInformation(TypeLibrary* library, UINT index);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override;
    HRESULT GetTypeAttr(TYPEATTR** attributes) override;
    HRESULT GetTypeComp(ITypeComp** binder) override { return NotServed(binder); }
    HRESULT GetFuncDesc(UINT index, FUNCDESC** function) override;
    HRESULT GetVarDesc(UINT index, VARDESC** variable) override;
    HRESULT GetNames(MEMBERID member, BSTR* names, UINT maxNames, UINT* count) override;
    HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* reference) override;
    HRESULT GetImplTypeFlags(UINT index, INT* flags) override;
    HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* members) override;
    HRESULT Invoke(PVOID, MEMBERID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
    HRESULT GetDocumentation(MEMBERID member, BSTR* name, BSTR* text, DWORD* helpContext, BSTR* helpFile) override;
    HRESULT GetDllEntry(MEMBERID, INVOKEKIND, BSTR* module, BSTR* name, WORD*) override {
        NotServed(module);
        return NotServed(name);
    }
    HRESULT GetRefTypeInfo(HREFTYPE reference, ITypeInfo** info) override;
    HRESULT AddressOfMember(MEMBERID, INVOKEKIND, PVOID* address) override { return NotServed(address); }
    HRESULT CreateInstance(IUnknown*, REFIID, PVOID* object) override { return NotServed(object); }
    HRESULT GetMops(MEMBERID, BSTR* marshalling) override { return NotServed(marshalling); }
    HRESULT GetContainingTypeLib(ITypeLib** library, UINT* index) override;
    void ReleaseTypeAttr(TYPEATTR* attributes) override { delete attributes; }
    void ReleaseFuncDesc(FUNCDESC* function) override { delete reinterpret_cast<FunctionBlock*>(function); }
    void ReleaseVarDesc(VARDESC* variable) override;

private:
    ~TypeInformation() = default;
    const TypeDescription& Description() const;
    // The function that names the member: the property get when there is one.
    const FunctionDescription* FindFunction(MEMBERID member) const;
    const FunctionDescription* FindFunction(LPCOLESTR name) const;
    TYPEDESC TypeOf(const TypeReference& type, TYPEDESC& pointed) const;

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
    HRESULT GetTypeComp(ITypeComp** binder) override { return NotServed(binder); }
    HRESULT GetDocumentation(INT index, BSTR* name, BSTR* text, DWORD* helpContext, BSTR* helpFile) override {
        if (index < -1 || index >= static_cast<INT>(GetTypeInfoCount())) return TYPE_E_ELEMENTNOTFOUND;
        if (index == -1) return Document(description_->name, description_->help, name, text, helpContext, helpFile);
        const TypeDescription& type = description_->types[static_cast<size_t>(index)];
        return Document(type.name, type.help, name, text, helpContext, helpFile);
    }
    HRESULT IsName(LPOLESTR name, ULONG, BOOL* found) override {
        if (name == nullptr || found == nullptr) return E_INVALIDARG;
        *found = FALSE;
        ForEachName(name, [&](UINT, MEMBERID, const std::string& spelling) {
            WriteSpelling(name, spelling);
            *found = TRUE;
            return false;
        });
        return S_OK;
    }
    HRESULT FindName(LPOLESTR name, ULONG, ITypeInfo** infos, MEMBERID* members, USHORT* count) override {
        if (name == nullptr || infos == nullptr || members == nullptr || count == nullptr) return E_INVALIDARG;
        const USHORT wanted = *count;
        *count = 0;
        if (wanted == 0) return S_OK;
        ForEachName(name, [&](UINT type, MEMBERID member, const std::string& spelling) {
            WriteSpelling(name, spelling);
            infos[*count] = new TypeInformation(this, type);
            members[*count] = member;
            return ++*count < wanted;
        });
        return S_OK;
    }
    void ReleaseTLibAttr(TLIBATTR* attributes) override { delete attributes; }

    const TypeLibraryDescription& Description() const { return *description_; }

    static HRESULT Document(const std::string& ownName, const std::string& help, BSTR* name, BSTR* text,
                            DWORD* helpContext, BSTR* helpFile) {
        if (name) *name = BstrOf(ownName);
        if (text) *text = help.empty() ? nullptr : BstrOf(help);
        if (helpContext) *helpContext = 0;
        if (helpFile) *helpFile = nullptr;
        return S_OK;
    }

    // The index of the type of that name, if the library has one.
    std::optional<UINT> TypeNamed(const std::string& name) const {
        for (UINT index = 0; index < GetTypeCount(); ++index)
            if (description_->types[index].name == name) return index;
        return std::nullopt;
    }

private:
    ~TypeLibrary() { FreeLibrary(module_); }
    UINT GetTypeCount() const { return static_cast<UINT>(description_->types.size()); }

    // Calls visit(type, member, spelling) for each type and member of that
    // name, types first within each type, until it answers false.
    template <class Visit>
    void ForEachName(LPCOLESTR name, Visit visit) const {
        for (UINT index = 0; index < GetTypeCount(); ++index) {
            const TypeDescription& type = description_->types[index];
            if (SameName(name, type.name) && !visit(index, MEMBERID_NIL, type.name)) return;
            std::optional<MEMBERID> last;
            for (const FunctionDescription& function : type.functions) {
                // A property's get and put are one member.
                if (last == function.id || !SameName(name, function.name)) continue;
                last = function.id;
                if (!visit(index, function.id, function.name)) return;
            }
            for (size_t i = 0; i < type.constants.size(); ++i) {
                if (SameName(name, type.constants[i].name) &&
                    !visit(index, kFirstConstant + static_cast<MEMBERID>(i), type.constants[i].name))
                    return;
            }
        }
    }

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

WORD VtableSize(TYPEKIND kind) {
    // A dispatch interface's table is IDispatch's: IUnknown's three and four.
    constexpr WORD kDispatchMethods = 7;
    return kind == TKIND_DISPATCH ? static_cast<WORD>(kDispatchMethods * sizeof(void*)) : 0;
}

HRESULT TypeInformation::GetTypeAttr(TYPEATTR** attributes) {
    if (attributes == nullptr) return E_INVALIDARG;
    const TypeDescription& type = Description();
    const TypeLibraryDescription& library = library_->Description();
    const bool isEnumeration = type.kind == TKIND_ENUM;
    *attributes = new TYPEATTR{type.guid,
                               library.lcid,
                               0,
                               MEMBERID_NIL,
                               MEMBERID_NIL,
                               nullptr,
                               static_cast<ULONG>(isEnumeration ? sizeof(LONG) : sizeof(void*)),
                               type.kind,
                               static_cast<WORD>(type.functions.size()),
                               static_cast<WORD>(type.constants.size()),
                               static_cast<WORD>(type.implemented.size()),
                               VtableSize(type.kind),
                               static_cast<WORD>(isEnumeration ? sizeof(LONG) : sizeof(void*)),
                               type.flags,
                               library.majorVersion,
                               library.minorVersion,
                               TYPEDESC{{nullptr}, VT_EMPTY},
                               IDLDESC{0, 0}};
    return S_OK;
}

// An enumeration is named as itself, an interface through a pointer to it.
TYPEDESC TypeInformation::TypeOf(const TypeReference& type, TYPEDESC& pointed) const {
    TYPEDESC described{};
    described.vt = type.vt;
    const std::optional<UINT> named = type.name.empty() ? std::nullopt : library_->TypeNamed(type.name);
    if (!named) return described;
    TYPEDESC reference{};
    reference.hreftype = kTypeReference | *named;
    reference.vt = VT_USERDEFINED;
    if (library_->Description().types[*named].kind == TKIND_ENUM) return reference;
    pointed = reference;
    described.lptdesc = &pointed;
    described.vt = VT_PTR;
    return described;
}

HRESULT TypeInformation::GetFuncDesc(UINT index, FUNCDESC** function) {
    if (function == nullptr) return E_INVALIDARG;
    *function = nullptr;
    const std::vector<FunctionDescription>& functions = Description().functions;
    if (index >= functions.size()) return TYPE_E_ELEMENTNOTFOUND;
    const FunctionDescription& described = functions[index];
    auto block = std::make_unique<FunctionBlock>();
    const size_t count = described.parameters.size();
    block->parameters.resize(count);
    block->pointed.resize(count + 1);
    SHORT optional = 0;
    for (size_t i = 0; i < count; ++i) {
        const ParameterDescription& parameter = described.parameters[i];
        ELEMDESC& element = block->parameters[i];
        element.tdesc = TypeOf(parameter.type, block->pointed[i]);
        element.paramdesc = PARAMDESC{nullptr, parameter.flags};
        if (parameter.flags & PARAMFLAG_FOPT) ++optional;
    }
    FUNCDESC& desc = block->function;
    desc.memid = described.id;
    desc.lprgelemdescParam = count == 0 ? nullptr : block->parameters.data();
    desc.funckind = FUNC_DISPATCH;
    desc.invkind = described.kind;
    desc.callconv = CC_STDCALL;
    desc.cParams = static_cast<SHORT>(count);
    desc.cParamsOpt = optional;
    desc.elemdescFunc.tdesc = TypeOf(described.result, block->pointed[count]);
    desc.elemdescFunc.paramdesc = PARAMDESC{nullptr, PARAMFLAG_NONE};
    desc.wFuncFlags = described.flags;
    *function = &block.release()->function;
    return S_OK;
}

HRESULT TypeInformation::GetVarDesc(UINT index, VARDESC** variable) {
    if (variable == nullptr) return E_INVALIDARG;
    *variable = nullptr;
    const std::vector<ConstantDescription>& constants = Description().constants;
    if (index >= constants.size()) return TYPE_E_ELEMENTNOTFOUND;
    auto block = std::make_unique<VariableBlock>();
    block->value.vt = VT_I4;
    block->value.lVal = constants[index].value;
    VARDESC& desc = block->variable;
    desc.memid = kFirstConstant + static_cast<MEMBERID>(index);
    desc.lpvarValue = &block->value;
    desc.elemdescVar.tdesc.vt = VT_I4;
    desc.elemdescVar.paramdesc = PARAMDESC{nullptr, PARAMFLAG_NONE};
    desc.varkind = VAR_CONST;
    *variable = &block.release()->variable;
    return S_OK;
}

void TypeInformation::ReleaseVarDesc(VARDESC* variable) { delete reinterpret_cast<VariableBlock*>(variable); }

const FunctionDescription* TypeInformation::FindFunction(MEMBERID member) const {
    const FunctionDescription* found = nullptr;
    for (const FunctionDescription& function : Description().functions) {
        if (function.id != member) continue;
        if (function.kind == INVOKE_PROPERTYGET) return &function;
        if (found == nullptr) found = &function;
    }
    return found;
}

const FunctionDescription* TypeInformation::FindFunction(LPCOLESTR name) const {
    for (const FunctionDescription& function : Description().functions)
        if (SameName(name, function.name)) return FindFunction(function.id);
    return nullptr;
}

HRESULT TypeInformation::GetNames(MEMBERID member, BSTR* names, UINT maxNames, UINT* count) {
    if (names == nullptr || count == nullptr) return E_INVALIDARG;
    *count = 0;
    std::vector<std::string> found;
    if (const FunctionDescription* function = FindFunction(member)) {
        found.push_back(function->name);
        const bool namesValue = function->kind != INVOKE_PROPERTYPUT && function->kind != INVOKE_PROPERTYPUTREF;
        const size_t named = function->parameters.size() - (namesValue || function->parameters.empty() ? 0 : 1);
        for (size_t i = 0; i < named; ++i) found.push_back(function->parameters[i].name);
    } else {
        const std::vector<ConstantDescription>& constants = Description().constants;
        const MEMBERID position = member - kFirstConstant;
        if (position < 0 || static_cast<size_t>(position) >= constants.size()) return TYPE_E_ELEMENTNOTFOUND;
        found.push_back(constants[static_cast<size_t>(position)].name);
    }
    for (; *count < maxNames && *count < found.size(); ++*count) names[*count] = BstrOf(found[*count]);
    return S_OK;
}

// A reference names the type and the position of the implemented type in it.
HRESULT TypeInformation::GetRefTypeOfImplType(UINT index, HREFTYPE* reference) {
    if (reference == nullptr) return E_INVALIDARG;
    if (index >= Description().implemented.size()) return TYPE_E_ELEMENTNOTFOUND;
    *reference = (index_ << 16) | index;
    return S_OK;
}

HRESULT TypeInformation::GetImplTypeFlags(UINT index, INT* flags) {
    if (flags == nullptr) return E_INVALIDARG;
    if (index >= Description().implemented.size()) return TYPE_E_ELEMENTNOTFOUND;
    *flags = Description().implemented[index].flags;
    return S_OK;
}

HRESULT TypeInformation::GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* members) {
    if (names == nullptr || members == nullptr || count == 0) return E_INVALIDARG;
    std::fill(members, members + count, MEMBERID_NIL);
    HRESULT result = S_OK;
    const FunctionDescription* function = FindFunction(names[0]);
    if (function != nullptr) {
        members[0] = function->id;
    } else {
        const std::vector<ConstantDescription>& constants = Description().constants;
        const auto constant = std::find_if(constants.begin(), constants.end(), [&](const ConstantDescription& c) {
            return SameName(names[0], c.name);
        });
        if (constant == constants.end()) return DISP_E_UNKNOWNNAME;
        members[0] = kFirstConstant + static_cast<MEMBERID>(constant - constants.begin());
    }
    for (UINT i = 1; i < count; ++i) {
        const std::vector<ParameterDescription> none;
        const std::vector<ParameterDescription>& parameters = function ? function->parameters : none;
        const auto parameter = std::find_if(parameters.begin(), parameters.end(), [&](const ParameterDescription& p) {
            return !p.name.empty() && SameName(names[i], p.name);
        });
        if (parameter == parameters.end())
            result = DISP_E_UNKNOWNNAME;
        else
            members[i] = static_cast<MEMBERID>(parameter - parameters.begin());
    }
    return result;
}

HRESULT TypeInformation::GetDocumentation(MEMBERID member, BSTR* name, BSTR* text, DWORD* helpContext,
                                          BSTR* helpFile) {
    const TypeDescription& type = Description();
    if (member == MEMBERID_NIL) return TypeLibrary::Document(type.name, type.help, name, text, helpContext, helpFile);
    if (const FunctionDescription* function = FindFunction(member))
        return TypeLibrary::Document(function->name, function->help, name, text, helpContext, helpFile);
    const MEMBERID position = member - kFirstConstant;
    if (position < 0 || static_cast<size_t>(position) >= type.constants.size()) return TYPE_E_ELEMENTNOTFOUND;
    const ConstantDescription& constant = type.constants[static_cast<size_t>(position)];
    return TypeLibrary::Document(constant.name, constant.help, name, text, helpContext, helpFile);
}

HRESULT TypeInformation::GetRefTypeInfo(HREFTYPE reference, ITypeInfo** info) {
    if (info == nullptr) return E_INVALIDARG;
    *info = nullptr;
    const std::vector<TypeDescription>& types = library_->Description().types;
    if (reference & kTypeReference) {
        const UINT index = reference & ~kTypeReference;
        return index < types.size() ? library_->GetTypeInfo(index, info) : TYPE_E_ELEMENTNOTFOUND;
    }
    const UINT owner = reference >> 16;
    const UINT position = reference & 0xFFFF;
    if (owner >= types.size() || position >= types[owner].implemented.size()) return TYPE_E_ELEMENTNOTFOUND;
    return library_->GetTypeInfoOfGuid(types[owner].implemented[position].guid, info);
}

HRESULT TypeInformation::GetContainingTypeLib(ITypeLib** library, UINT* index) {
    if (library != nullptr) {
        *library = library_;
        library_->AddRef();
    }
    if (index != nullptr) *index = index_;
    return S_OK;
}

// The module's description; nullptr when it has none or cannot make it.
const TypeLibraryDescription* ModuleTypeLibrary(HMODULE module) {
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(1), "TYPELIB");
    if (resource == nullptr || SizeofResource(module, resource) != sizeof(TypeLibrarySource)) return nullptr;
    const auto* source = static_cast<const TypeLibrarySource*>(LockResource(LoadResource(module, resource)));
    try {
        return &(*source)();
    } catch (...) {
        return nullptr;
    }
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

// Dispatch interfaces are marshalled as IDispatch; dual and automation
// interfaces by the automation marshaller from their description.
std::optional<CLSID> MarshallerOf(TYPEKIND kind, WORD flags) {
    if (kind == TKIND_DISPATCH) return CLSID_PSDispatch;
    if (kind == TKIND_INTERFACE && (flags & (TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION)) != 0)
        return CLSID_PSOAInterface;
    return std::nullopt;
}

std::string FolderOfPath(const std::string& path) {
    const size_t last = path.find_last_of("\\/");
    return last == std::string::npos ? std::string() : path.substr(0, last);
}

// "major.minor" in hexadecimal.
std::optional<std::pair<WORD, WORD>> ParseVersion(const std::string& text) {
    unsigned major = 0;
    unsigned minor = 0;
    int used = 0;
    if (std::sscanf(text.c_str(), "%x.%x%n", &major, &minor, &used) != 2 || static_cast<size_t>(used) != text.size() ||
        major > 0xFFFF || minor > 0xFFFF)
        return std::nullopt;
    return std::pair{static_cast<WORD>(major), static_cast<WORD>(minor)};
}

// The registered version of that major number and that minor number, else
// the greatest minor number above it.
std::optional<std::string> RegisteredVersion(const std::string& libraryKey, WORD major, WORD minor) {
    std::optional<std::string> best;
    WORD bestMinor = 0;
    for (const std::string& name : ChildNames(libraryKey)) {
        const auto version = ParseVersion(name);
        if (!version || version->first != major || version->second < minor) continue;
        if (version->second == minor) return name;
        if (!best || version->second > bestMinor) {
            best = name;
            bestMinor = version->second;
        }
    }
    return best;
}

}  // namespace

std::string TypeDescriptionText(ITypeInfo* info, const TYPEDESC& type) {
    switch (type.vt) {
    case VT_PTR:
        return TypeDescriptionText(info, *type.lptdesc) + "*";
    case VT_USERDEFINED: {
        ITypeInfoPtr referenced;
        BSTR name = nullptr;
        if (FAILED(info->GetRefTypeInfo(type.hreftype, &referenced)) ||
            FAILED(referenced->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr)))
            return "?";
        const std::string text = Utf8Of(name);
        SysFreeString(name);
        return text;
    }
    case VT_VOID:
        return "void";
    case VT_I2:
        return "short";
    case VT_I4:
        return "long";
    case VT_R4:
        return "float";
    case VT_R8:
        return "double";
    case VT_DATE:
        return "DATE";
    case VT_BSTR:
        return "BSTR";
    case VT_BOOL:
        return "VARIANT_BOOL";
    case VT_VARIANT:
        return "VARIANT";
    case VT_DISPATCH:
        return "IDispatch*";
    case VT_UNKNOWN:
        return "IUnknown*";
    default:
        return "VARTYPE " + std::to_string(type.vt);
    }
}

TypeDescription DescribeEnumeration(const EnumerationInfo& enumeration, REFGUID guid) {
    TypeDescription described{TKIND_ENUM, guid, enumeration.name, {}, 0};
    for (const EnumerationConstant& constant : enumeration.constants)
        described.constants.push_back({constant.name, constant.value});
    return described;
}

void CheckTypeLibrary(const TypeLibraryDescription& library) {
    const std::vector<TypeDescription>& types = library.types;
    auto named = [&](const std::string& name) {
        return std::any_of(types.begin(), types.end(), [&](const TypeDescription& type) { return type.name == name; });
    };
    auto check = [&](const TypeDescription& type, const FunctionDescription& function, const TypeReference& reference) {
        if (!reference.name.empty() && !named(reference.name))
            throw std::logic_error("type library " + library.name + ": " + type.name + "." + function.name +
                                   " names the type " + reference.name + ", which it does not have");
    };
    for (auto it = types.begin(); it != types.end(); ++it) {
        for (auto earlier = types.begin(); earlier != it; ++earlier) {
            if (earlier->name == it->name || earlier->guid == it->guid)
                throw std::logic_error("type library " + library.name + ": " + it->name + " repeats the name or "
                                       "identifier of " + earlier->name);
        }
        for (const FunctionDescription& function : it->functions) {
            check(*it, function, function.result);
            for (const ParameterDescription& parameter : function.parameters) check(*it, function, parameter.type);
        }
    }
}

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

HRESULT LoadRegTypeLib(REFGUID library, WORD majorVersion, WORD minorVersion, LCID lcid, ITypeLib** loaded) {
    if (loaded == nullptr) return E_INVALIDARG;
    *loaded = nullptr;
    const std::string libraryKey = "TypeLib\\" + BracedGuid(library);
    const std::optional<std::string> version = RegisteredVersion(libraryKey, majorVersion, minorVersion);
    if (!version) return TYPE_E_LIBNOTREGISTERED;
    const std::string versionKey = libraryKey + "\\" + *version;
    // The primary language is the identifier's low ten bits.
    constexpr LCID kPrimaryLanguage = 0x3FF;
    std::vector<std::string> locales{Hexadecimal(lcid), Hexadecimal(lcid & kPrimaryLanguage),
                                     Hexadecimal(LANG_NEUTRAL)};
    const std::vector<std::string> registered = ChildNames(versionKey);
    locales.insert(locales.end(), registered.begin(), registered.end());
    for (const std::string& locale : locales) {
        const std::string file = KeyText(versionKey + "\\" + locale + "\\win32");
        if (file.empty()) continue;
        std::vector<OLECHAR> path(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, file.c_str(), -1, nullptr, 0)));
        MultiByteToWideChar(CP_UTF8, 0, file.c_str(), -1, path.data(), static_cast<int>(path.size()));
        return LoadTypeLibEx(path.data(), REGKIND_NONE, loaded);
    }
    return TYPE_E_LIBNOTREGISTERED;
}

HRESULT RegisterTypeLib(ITypeLib* library, LPCOLESTR fullPath, LPCOLESTR helpFolder) {
    if (library == nullptr || fullPath == nullptr) return E_INVALIDARG;
    TLIBATTR* attributes = nullptr;
    if (FAILED(library->GetLibAttr(&attributes))) return E_INVALIDARG;
    const std::string libraryId = BracedGuid(attributes->guid);
    const std::string version = VersionKey(attributes->wMajorVerNum, attributes->wMinorVerNum);
    const std::string locale = Hexadecimal(attributes->lcid);
    library->ReleaseTLibAttr(attributes);

    BSTR name = nullptr;
    library->GetDocumentation(-1, &name, nullptr, nullptr, nullptr);
    const std::string libraryName = Utf8Of(name);
    SysFreeString(name);
    const std::string path = Utf8Of(fullPath);
    const std::string versionKey = "TypeLib\\" + libraryId + "\\" + version;
    bool written = SetKeyText(versionKey, nullptr, libraryName) &&
                   SetKeyText(versionKey + "\\" + locale + "\\win32", nullptr, path) &&
                   SetKeyText(versionKey + "\\FLAGS", nullptr, "0") &&
                   SetKeyText(versionKey + "\\HELPDIR", nullptr, helpFolder ? Utf8Of(helpFolder) : FolderOfPath(path));
    for (UINT index = 0; written && index < library->GetTypeInfoCount(); ++index) {
        ITypeInfo* info = nullptr;
        TYPEATTR* type = nullptr;
        if (FAILED(library->GetTypeInfo(index, &info))) continue;
        if (FAILED(info->GetTypeAttr(&type))) {
            info->Release();
            continue;
        }
        const GUID interfaceId = type->guid;
        const std::optional<CLSID> marshaller = MarshallerOf(type->typekind, type->wTypeFlags);
        info->ReleaseTypeAttr(type);
        info->Release();
        if (!marshaller) continue;
        BSTR typeName = nullptr;
        library->GetDocumentation(static_cast<INT>(index), &typeName, nullptr, nullptr, nullptr);
        const std::string interfaceKey = "Interface\\" + BracedGuid(interfaceId);
        written = SetKeyText(interfaceKey, nullptr, Utf8Of(typeName)) &&
                  SetKeyText(interfaceKey + "\\ProxyStubClsid32", nullptr, BracedGuid(*marshaller)) &&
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
