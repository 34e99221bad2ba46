// The engine's type library read through ITypeLib and ITypeInfo declared as
// a client declares them from the platform's documentation, apart from the
// layer's own declaration: every member in its documented slot. The members
// the layer serves answer what the layer's own declaration reads; the others
// answer E_NOTIMPL with their out pointers null.
#include "Tessaro40Client.h"

#include "platform/Files.h"
#include "platform/TypeInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace documented {

struct TypeComp;
struct TypeLib;

struct TypeInfo : IUnknown {
    virtual HRESULT GetTypeAttr(TYPEATTR** attributes) = 0;
    virtual HRESULT GetTypeComp(TypeComp** binder) = 0;
    virtual HRESULT GetFuncDesc(UINT index, FUNCDESC** function) = 0;
    virtual HRESULT GetVarDesc(UINT index, VARDESC** variable) = 0;
    virtual HRESULT GetNames(MEMBERID member, BSTR* names, UINT maxNames, UINT* count) = 0;
    virtual HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* reference) = 0;
    virtual HRESULT GetImplTypeFlags(UINT index, INT* flags) = 0;
    virtual HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* members) = 0;
    virtual HRESULT Invoke(PVOID instance, MEMBERID member, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                           EXCEPINFO* exception, UINT* argumentError) = 0;
    virtual HRESULT GetDocumentation(MEMBERID member, BSTR* name, BSTR* text, DWORD* helpContext, BSTR* helpFile) = 0;
    virtual HRESULT GetDllEntry(MEMBERID member, INVOKEKIND kind, BSTR* module, BSTR* name, WORD* ordinal) = 0;
    virtual HRESULT GetRefTypeInfo(HREFTYPE reference, TypeInfo** info) = 0;
    virtual HRESULT AddressOfMember(MEMBERID member, INVOKEKIND kind, PVOID* address) = 0;
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, PVOID* object) = 0;
    virtual HRESULT GetMops(MEMBERID member, BSTR* marshalling) = 0;
    virtual HRESULT GetContainingTypeLib(TypeLib** library, UINT* index) = 0;
    virtual void ReleaseTypeAttr(TYPEATTR* attributes) = 0;
    virtual void ReleaseFuncDesc(FUNCDESC* function) = 0;
    virtual void ReleaseVarDesc(VARDESC* variable) = 0;

protected:
    ~TypeInfo() = default;
};

struct TypeLib : IUnknown {
    virtual UINT GetTypeInfoCount() = 0;
    virtual HRESULT GetTypeInfo(UINT index, TypeInfo** info) = 0;
    virtual HRESULT GetTypeInfoType(UINT index, TYPEKIND* kind) = 0;
    virtual HRESULT GetTypeInfoOfGuid(REFGUID guid, TypeInfo** info) = 0;
    virtual HRESULT GetLibAttr(TLIBATTR** attributes) = 0;
    virtual HRESULT GetTypeComp(TypeComp** binder) = 0;
    virtual HRESULT GetDocumentation(INT index, BSTR* name, BSTR* text, DWORD* helpContext, BSTR* helpFile) = 0;
    virtual HRESULT IsName(LPOLESTR name, ULONG hash, BOOL* found) = 0;
    virtual HRESULT FindName(LPOLESTR name, ULONG hash, TypeInfo** infos, MEMBERID* members, USHORT* count) = 0;
    virtual void ReleaseTLibAttr(TLIBATTR* attributes) = 0;

protected:
    ~TypeLib() = default;
};

}  // namespace documented

namespace {

namespace T = Tessaro40;

struct Releaser {
    void operator()(IUnknown* object) const { object->Release(); }
};
template <class Interface>
using Held = std::unique_ptr<Interface, Releaser>;

// Takes over the reference an out pointer received.
template <class Interface>
class Out {
public:
    explicit Out(Held<Interface>& held) : m_held(held) {}
    ~Out() { m_held.reset(m_raw); }
    operator Interface**() { return &m_raw; }

private:
    Held<Interface>& m_held;
    Interface* m_raw = nullptr;
};

std::string TakeText(BSTR text) {
    const std::string ascii(text, text + (text ? SysStringLen(text) : 0));
    SysFreeString(text);
    return ascii;
}

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

template <class Library>
Held<Library> LoadEngineLibrary() {
    char path[4096] = "";
    GetFullPathNameA(TESSARO40_MODULE, sizeof path, path, nullptr);
    Held<Library> library;
    EXPECT_EQ(LoadTypeLibEx(Wide(path).c_str(), REGKIND_NONE, reinterpret_cast<ITypeLib**>(static_cast<Library**>(Out(library)))),
              S_OK);
    return library;
}

template <class Info>
std::string NameOf(Info* info, MEMBERID member) {
    BSTR name = nullptr;
    EXPECT_EQ(info->GetDocumentation(member, &name, nullptr, nullptr, nullptr), S_OK);
    return TakeText(name);
}

// A member's line: its DISPID, its kind and its names, the member's first.
template <class Info>
std::string FunctionLine(Info* info, UINT index) {
    FUNCDESC* function = nullptr;
    if (info->GetFuncDesc(index, &function) != S_OK) return "no function " + std::to_string(index);
    const MEMBERID id = function->memid;
    std::string line = std::to_string(id) + " kind " + std::to_string(function->invkind);
    std::vector<BSTR> names(static_cast<size_t>(function->cParams) + 1);
    info->ReleaseFuncDesc(function);
    UINT count = 0;
    EXPECT_EQ(info->GetNames(id, names.data(), static_cast<UINT>(names.size()), &count), S_OK);
    for (UINT i = 0; i < count; ++i) line += " " + TakeText(names[i]);
    return line;
}

template <class Info>
std::string ConstantLine(Info* info, UINT index) {
    VARDESC* constant = nullptr;
    if (info->GetVarDesc(index, &constant) != S_OK) return "no constant " + std::to_string(index);
    const MEMBERID id = constant->memid;
    const std::string line = std::to_string(constant->lpvarValue->lVal) + " " + NameOf(info, id);
    info->ReleaseVarDesc(constant);
    return line;
}

// The library read the same way through either declaration: each type's
// name and kind, its implemented types, its members and its constants.
template <class Library, class Info>
std::vector<std::string> Listing(Library* library) {
    std::vector<std::string> lines;
    for (UINT index = 0; index < library->GetTypeInfoCount(); ++index) {
        Held<Info> info;
        if (library->GetTypeInfo(index, Out(info)) != S_OK) return lines;
        TYPEATTR* attributes = nullptr;
        if (info->GetTypeAttr(&attributes) != S_OK) return lines;
        const TYPEATTR type = *attributes;
        info->ReleaseTypeAttr(attributes);
        lines.push_back(NameOf(info.get(), MEMBERID_NIL) + " kind " + std::to_string(type.typekind));
        for (UINT i = 0; i < type.cImplTypes; ++i) {
            HREFTYPE reference = 0;
            INT flags = 0;
            Held<Info> implemented;
            EXPECT_EQ(info->GetRefTypeOfImplType(i, &reference), S_OK);
            EXPECT_EQ(info->GetImplTypeFlags(i, &flags), S_OK);
            EXPECT_EQ(info->GetRefTypeInfo(reference, Out(implemented)), S_OK);
            if (implemented) lines.push_back("  implements " + NameOf(implemented.get(), MEMBERID_NIL));
        }
        for (UINT i = 0; i < type.cFuncs; ++i) lines.push_back("  " + FunctionLine(info.get(), i));
        for (UINT i = 0; i < type.cVars; ++i) lines.push_back("  " + ConstantLine(info.get(), i));
    }
    return lines;
}

// A value no member of the layer leaves in an out pointer.
template <class Pointer>
Pointer Unset() {
    return reinterpret_cast<Pointer>(static_cast<uintptr_t>(0x5A5A5A50));
}

// The members of a type that the layer does not serve.
void ExpectNotServed(documented::TypeInfo* info, MEMBERID member) {
    auto* binder = Unset<documented::TypeComp*>();
    EXPECT_EQ(info->GetTypeComp(&binder), E_NOTIMPL);
    EXPECT_EQ(binder, nullptr);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    _variant_t result;
    EXPECT_EQ(info->Invoke(nullptr, member, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), E_NOTIMPL);
    BSTR module = Unset<BSTR>();
    BSTR name = Unset<BSTR>();
    WORD ordinal = 0;
    EXPECT_EQ(info->GetDllEntry(member, INVOKE_FUNC, &module, &name, &ordinal), E_NOTIMPL);
    EXPECT_EQ(module, nullptr);
    EXPECT_EQ(name, nullptr);
    PVOID address = Unset<PVOID>();
    EXPECT_EQ(info->AddressOfMember(member, INVOKE_FUNC, &address), E_NOTIMPL);
    EXPECT_EQ(address, nullptr);
    PVOID object = Unset<PVOID>();
    EXPECT_EQ(info->CreateInstance(nullptr, IID_IDispatch, &object), E_NOTIMPL);
    EXPECT_EQ(object, nullptr);
    BSTR marshalling = Unset<BSTR>();
    EXPECT_EQ(info->GetMops(member, &marshalling), E_NOTIMPL);
    EXPECT_EQ(marshalling, nullptr);
}

// Each type found again by its identifier and by its name, each member by
// its name; the containing library gives back the type's place.
void ExpectFoundAgain(documented::TypeLib* library, documented::TypeInfo* info, UINT index) {
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
    const TYPEATTR type = *attributes;
    info->ReleaseTypeAttr(attributes);
    TYPEKIND kind = TKIND_MAX;
    EXPECT_EQ(library->GetTypeInfoType(index, &kind), S_OK);
    EXPECT_EQ(kind, type.typekind);
    BSTR name = nullptr;
    EXPECT_EQ(library->GetDocumentation(static_cast<INT>(index), &name, nullptr, nullptr, nullptr), S_OK);
    const std::string typeName = TakeText(name);
    EXPECT_EQ(NameOf(info, MEMBERID_NIL), typeName);

    Held<documented::TypeInfo> byGuid;
    ASSERT_EQ(library->GetTypeInfoOfGuid(type.guid, Out(byGuid)), S_OK);
    Held<documented::TypeLib> container;
    UINT place = 0;
    ASSERT_EQ(byGuid->GetContainingTypeLib(Out(container), &place), S_OK);
    EXPECT_EQ(container.get(), library);
    EXPECT_EQ(place, index);

    std::u16string wide = Wide(typeName);
    BOOL found = FALSE;
    EXPECT_EQ(library->IsName(wide.data(), 0, &found), S_OK);
    EXPECT_TRUE(found);
    for (UINT i = 0; i < type.cFuncs; ++i) {
        FUNCDESC* function = nullptr;
        ASSERT_EQ(info->GetFuncDesc(i, &function), S_OK);
        const MEMBERID id = function->memid;
        info->ReleaseFuncDesc(function);
        std::u16string member = Wide(NameOf(info, id));
        LPOLESTR names[] = {member.data()};
        MEMBERID named = MEMBERID_NIL;
        EXPECT_EQ(info->GetIDsOfNames(names, 1, &named), S_OK) << typeName;
        EXPECT_EQ(named, id) << typeName;
        documented::TypeInfo* holders[1] = {};
        MEMBERID members[1] = {};
        USHORT count = 1;
        EXPECT_EQ(library->FindName(member.data(), 0, holders, members, &count), S_OK);
        EXPECT_EQ(count, 1);
        if (count == 1) holders[0]->Release();
        ExpectNotServed(info, id);
    }
}

TEST(EngineTypeLibrarySlots, EveryDocumentedSlotAnswersAndTheServedOnesReadTheLibrary) {
    const Held<documented::TypeLib> library = LoadEngineLibrary<documented::TypeLib>();
    ASSERT_TRUE(library);
    TLIBATTR* attributes = nullptr;
    ASSERT_EQ(library->GetLibAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->guid, T::LIBID_Tessaro40);
    EXPECT_EQ(attributes->wMajorVerNum, 4);
    EXPECT_EQ(attributes->wMinorVerNum, 0);
    library->ReleaseTLibAttr(attributes);
    auto* binder = Unset<documented::TypeComp*>();
    EXPECT_EQ(library->GetTypeComp(&binder), E_NOTIMPL);
    EXPECT_EQ(binder, nullptr);
    BSTR name = nullptr;
    EXPECT_EQ(library->GetDocumentation(-1, &name, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(TakeText(name), "Tessaro40");

    for (UINT index = 0; index < library->GetTypeInfoCount(); ++index) {
        Held<documented::TypeInfo> info;
        ASSERT_EQ(library->GetTypeInfo(index, Out(info)), S_OK);
        ExpectFoundAgain(library.get(), info.get(), index);
    }

    const Held<ITypeLib> asTheLayerDeclaresIt = LoadEngineLibrary<ITypeLib>();
    ASSERT_TRUE(asTheLayerDeclaresIt);
    const std::vector<std::string> listing = Listing<documented::TypeLib, documented::TypeInfo>(library.get());
    EXPECT_EQ(listing, (Listing<ITypeLib, ITypeInfo>(asTheLayerDeclaresIt.get())));
    EXPECT_GT(listing.size(), 400u);
}

// The description an object hands out is read the same way, and leads to the
// library that holds it.
TEST(EngineTypeLibrarySlots, AnObjectsDescriptionLeadsToItsLibraryThroughTheDocumentedSlots) {
    const IDispatchPtr engine = CreateFromModule(T::CLSID_XCABEngine);
    ASSERT_TRUE(engine);
    Held<documented::TypeInfo> info;
    ASSERT_EQ(engine->GetTypeInfo(0, 0x409, reinterpret_cast<ITypeInfo**>(static_cast<documented::TypeInfo**>(Out(info)))),
              S_OK);
    ASSERT_TRUE(info);
    EXPECT_EQ(FunctionLine(info.get(), 0), "1 kind 2 XCABEngine");
    Held<documented::TypeLib> library;
    UINT index = 0;
    ASSERT_EQ(info->GetContainingTypeLib(Out(library), &index), S_OK);
    ASSERT_TRUE(library);
    BSTR name = nullptr;
    EXPECT_EQ(library->GetDocumentation(static_cast<INT>(index), &name, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(TakeText(name), "IXCABEngine");
    ExpectNotServed(info.get(), 1);
}

}  // namespace
