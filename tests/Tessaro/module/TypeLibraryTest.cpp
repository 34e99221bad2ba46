// The engine describes itself: every object it hands out answers, member by
// member, what its interface in the module's type library says, and the
// library answers what the engine's reference promises.
#include "Tessaro40Client.h"

#include "support/TempFolder.h"

#include "platform/Files.h"
#include "platform/TypeLib.h"

#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace T = Tessaro40;

std::string Text(BSTR text) {
    std::string ascii;
    for (UINT i = 0; text != nullptr && i < SysStringLen(text); ++i) ascii += static_cast<char>(text[i]);
    return ascii;
}

ITypeLibPtr EngineLibrary() {
    char path[4096] = "";
    GetFullPathNameA(TESSARO40_MODULE, sizeof path, path, nullptr);
    const std::string file = path;
    const std::u16string wide(file.begin(), file.end());
    ITypeLibPtr library;
    EXPECT_EQ(LoadTypeLibEx(wide.c_str(), REGKIND_NONE, &library), S_OK);
    return library;
}

std::string NameOf(ITypeInfo* info, MEMBERID member) {
    BSTR name = nullptr;
    EXPECT_EQ(info->GetDocumentation(member, &name, nullptr, nullptr, nullptr), S_OK);
    const std::string text = Text(name);
    SysFreeString(name);
    return text;
}

// A member as the library describes it: its name and, by invocation kind,
// its number of parameters.
struct Described {
    std::string name;
    std::map<INVOKEKIND, SHORT> parameters;
};

std::map<MEMBERID, Described> DescribedMembers(ITypeInfo* info) {
    TYPEATTR* attributes = nullptr;
    EXPECT_EQ(info->GetTypeAttr(&attributes), S_OK);
    const WORD count = attributes->cFuncs;
    info->ReleaseTypeAttr(attributes);
    std::map<MEMBERID, Described> members;
    for (UINT index = 0; index < count; ++index) {
        FUNCDESC* function = nullptr;
        EXPECT_EQ(info->GetFuncDesc(index, &function), S_OK);
        Described& member = members[function->memid];
        member.name = NameOf(info, function->memid);
        member.parameters[function->invkind] = function->cParams;
        info->ReleaseFuncDesc(function);
    }
    return members;
}

WORD FlagsOf(INVOKEKIND kind) {
    switch (kind) {
    case INVOKE_FUNC:
        return DISPATCH_METHOD;
    case INVOKE_PROPERTYGET:
        return DISPATCH_PROPERTYGET;
    default:
        return DISPATCH_PROPERTYPUT;
    }
}

// Invokes with count arguments, each left out: a call that takes that many
// arguments refuses a missing required one, or runs; one that does not
// refuses the count.
HRESULT InvokeWith(IDispatch* object, DISPID member, INVOKEKIND kind, SHORT count) {
    std::vector<VARIANT> arguments(static_cast<size_t>(count));
    for (VARIANT& argument : arguments) {
        argument.vt = VT_ERROR;
        argument.scode = DISP_E_PARAMNOTFOUND;
    }
    DISPPARAMS parameters{arguments.data(), nullptr, static_cast<UINT>(count), 0};
    _variant_t result;
    EXCEPINFO exception{};
    UINT argumentError = 0;
    const HRESULT answer =
        object->Invoke(member, IID_NULL, 0, FlagsOf(kind), &parameters, &result, &exception, &argumentError);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return answer;
}

std::optional<DISPID> IdOfName(IDispatch* object, const std::string& name) {
    std::u16string wide(name.begin(), name.end());
    LPOLESTR names[] = {wide.data()};
    DISPID id = DISPID_UNKNOWN;
    return object->GetIDsOfNames(IID_NULL, names, 1, 0, &id) == S_OK ? std::optional<DISPID>(id) : std::nullopt;
}

// Members the objects answer that their interfaces leave out of the library.
const std::map<std::string, std::set<std::string>> kAnsweredOutsideTheLibrary = {
    {"IComponentRefs", {"AddByName"}},
    {"IFileGroupRefs", {"AddByName"}},
    {"ICABProperties", {"Remove", "Report"}},
    {"IARPInfo", {"XCABEngine", "Parent", "CABFile", "Report"}},
    {"IMediaInfo", {"XCABEngine", "Parent", "CABFile", "Report"}},
    {"ISetupTypes", {"Report"}},
    {"ISetupType", {"Report"}},
    {"IRegistrySets", {"Report"}},
    {"IRegistrySet", {"Report"}},
    {"IRegistryKeys", {"Report"}},
    {"IRegistryKey", {"Report"}},
    {"IRegistryValues", {"Report"}},
    {"IRegistryValue", {"Report"}},
    {"ICABShellFolders", {"Report"}},
    {"ICABShellFolder", {"Report"}},
    {"IShortcuts", {"Report"}},
    {"IShortcut", {"Report"}},
    {"ITextSubs", {"Report"}},
    {"ITextSub", {"Report"}},
    {"ICABProperty", {"Report"}},
    {"IPlatformInfo", {"Report"}},
};

class EngineTypeLibrary : public TempTreeTest {
protected:
    void SetUp() override {
        TempTreeTest::SetUp();
        library = EngineLibrary();
        ASSERT_TRUE(library);
        for (UINT index = 0; index < library->GetTypeInfoCount(); ++index) {
            ITypeInfoPtr info;
            library->GetTypeInfo(index, &info);
            for (const auto& [id, member] : DescribedMembers(info)) everyName.insert(member.name);
        }
    }

    // Compares the object's IDispatch with its interface's description, both
    // ways: each member of the library by name, DISPID and number of
    // parameters; each name of the library the object knows, in the library.
    void ExpectDescribed(IDispatch* object, REFIID iid) {
        ASSERT_NE(object, nullptr);
        IUnknownPtr asked;
        EXPECT_EQ(object->QueryInterface(iid, reinterpret_cast<void**>(&asked)), S_OK);
        ITypeInfoPtr info;
        ASSERT_EQ(library->GetTypeInfoOfGuid(iid, &info), S_OK);
        const std::string face = NameOf(info, MEMBERID_NIL);
        SCOPED_TRACE(face);
        ITypeInfoPtr answered;
        ASSERT_EQ(object->GetTypeInfo(0, 0x409, &answered), S_OK);
        EXPECT_EQ(NameOf(answered, MEMBERID_NIL), face);

        const std::map<MEMBERID, Described> members = DescribedMembers(info);
        for (const auto& [id, member] : members) {
            SCOPED_TRACE(member.name);
            EXPECT_EQ(IdOfName(object, member.name), id);
            for (const auto& [kind, count] : member.parameters) {
                SCOPED_TRACE(kind);
                EXPECT_EQ(InvokeWith(object, id, kind, count + 1), DISP_E_BADPARAMCOUNT);
                if (count > 0) {
                    EXPECT_NE(InvokeWith(object, id, kind, count), DISP_E_BADPARAMCOUNT);
                }
            }
        }
        const auto outside = kAnsweredOutsideTheLibrary.find(face);
        for (const std::string& name : everyName) {
            const std::optional<DISPID> id = IdOfName(object, name);
            const bool described = id && members.count(*id) && members.at(*id).name == name;
            const bool answeredOutside = outside != kAnsweredOutsideTheLibrary.end() && outside->second.count(name);
            EXPECT_EQ(id.has_value(), described || answeredOutside) << name;
            EXPECT_FALSE(described && answeredOutside) << name;
        }
        checked.insert(face);
    }

    ITypeLibPtr library;
    std::set<std::string> everyName;
    std::set<std::string> checked;
};

IDispatchPtr Get(IDispatch* object, DISPID member, const _variant_t& index = vtMissing) {
    return ObjectOf(index.vt == VT_ERROR ? ComGet(object, member) : ComGet(object, member, index));
}

IDispatchPtr Call(IDispatch* object, DISPID member, const _variant_t& argument) {
    return ObjectOf(ComMethod(object, member, argument));
}

TEST_F(EngineTypeLibrary, EveryObjectAnswersWhatItsInterfaceDescribes) {
    const std::string source = MakeFile("source.txt", 5);

    const IDispatchPtr engine = CreateFromModule(T::CLSID_XCABEngine);
    ExpectDescribed(engine, T::IID_IXCABEngine);
    ExpectDescribed(Get(engine, T::IXCABEngine::Error), T::IID_ICABError);
    const IDispatchPtr cabinet = ObjectOf(ComMethod(engine, T::IXCABEngine::NewCAB));
    ExpectDescribed(cabinet, T::IID_ICABFile);
    ExpectDescribed(Get(cabinet, T::ICABFile::Report), T::IID_IReport);

    const IDispatchPtr components = Get(cabinet, T::ICABFile::Components);
    ExpectDescribed(components, T::IID_IComponents);
    const IDispatchPtr component = Call(components, T::IComponents::Add, "Program");
    ExpectDescribed(component, T::IID_IComponent);
    ExpectDescribed(Get(component, T::IComponent::SubComponents), T::IID_IComponents);
    ExpectDescribed(Get(component, T::IComponent::RequiredComponents), T::IID_IComponentRefs);
    const IDispatchPtr properties = Get(component, T::IComponent::CABProperties);
    ExpectDescribed(properties, T::IID_ICABProperties);
    ExpectDescribed(Call(properties, T::ICABProperties::Add, "Colour"), T::IID_ICABProperty);

    const IDispatchPtr groups = Get(cabinet, T::ICABFile::FileGroups);
    ExpectDescribed(groups, T::IID_IFileGroups);
    const IDispatchPtr group = Call(groups, T::IFileGroups::Add, "Files");
    ExpectDescribed(group, T::IID_IFileGroup);
    ExpectDescribed(Get(component, T::IComponent::FileGroups), T::IID_IFileGroupRefs);
    const IDispatchPtr files = Get(group, T::IFileGroup::Files);
    ExpectDescribed(files, T::IID_IFileItems);
    ExpectDescribed(ObjectOf(ComMethod(files, T::IFileItems::Add, "a.txt", source.c_str())), T::IID_IFileItem);
    ExpectDescribed(ObjectOf(ComMethod(group, T::IFileGroup::FindFiles, "*.*", 1)), T::IID_IFileItems);

    ExpectDescribed(Get(cabinet, T::ICABFile::Languages), T::IID_ILanguages);
    const IDispatchPtr setupTypes = Get(cabinet, T::ICABFile::SetupTypes);
    ExpectDescribed(setupTypes, T::IID_ISetupTypes);
    ExpectDescribed(Call(setupTypes, T::ISetupTypes::Add, "Typical"), T::IID_ISetupType);
    const IDispatchPtr sets = Get(cabinet, T::ICABFile::RegistrySets);
    ExpectDescribed(sets, T::IID_IRegistrySets);
    const IDispatchPtr set = Call(sets, T::IRegistrySets::Add, "Settings");
    ExpectDescribed(set, T::IID_IRegistrySet);
    const IDispatchPtr keys = Get(set, T::IRegistrySet::HKLMKeys);
    ExpectDescribed(keys, T::IID_IRegistryKeys);
    const IDispatchPtr key = Call(keys, T::IRegistryKeys::Add, "Software\\Example");
    ExpectDescribed(key, T::IID_IRegistryKey);
    const IDispatchPtr values = Get(key, T::IRegistryKey::Values);
    ExpectDescribed(values, T::IID_IRegistryValues);
    ExpectDescribed(Call(values, T::IRegistryValues::Add, "Path"), T::IID_IRegistryValue);
    const IDispatchPtr folders = Get(cabinet, T::ICABFile::ShellFolders);
    ExpectDescribed(folders, T::IID_ICABShellFolders);
    const IDispatchPtr desktop = Get(folders, T::ICABShellFolders::Item, "Desktop");
    ExpectDescribed(desktop, T::IID_ICABShellFolder);
    const IDispatchPtr shortcuts = Get(desktop, T::ICABShellFolder::Shortcuts);
    ExpectDescribed(shortcuts, T::IID_IShortcuts);
    ExpectDescribed(Call(shortcuts, T::IShortcuts::Add, "Example"), T::IID_IShortcut);
    const IDispatchPtr substitutions = Get(cabinet, T::ICABFile::TextSubs);
    ExpectDescribed(substitutions, T::IID_ITextSubs);
    ExpectDescribed(Call(substitutions, T::ITextSubs::Add, "<Name>"), T::IID_ITextSub);
    ExpectDescribed(Get(cabinet, T::ICABFile::ARPInfo), T::IID_IARPInfo);
    ExpectDescribed(Get(cabinet, T::ICABFile::MediaInfo), T::IID_IMediaInfo);
    ExpectDescribed(Get(cabinet, T::ICABFile::PlatformInfo), T::IID_IPlatformInfo);

    const IDispatchPtr manager = CreateFromModule(T::CLSID_LayoutManager);
    ExpectDescribed(manager, T::IID_ILayoutManager);
    ExpectDescribed(Get(manager, T::ILayoutManager::Error), T::IID_ICABError);
    const IDispatchPtr layout = ObjectOf(
        ComMethod(manager, T::ILayoutManager::NewLayout, Home("disk").c_str(), T::layoutSingle));
    ExpectDescribed(layout, T::IID_ILayout);
    const IDispatchPtr disks = Get(layout, T::ILayout::Disks);
    ExpectDescribed(disks, T::IID_IDiskImages);
    const IDispatchPtr disk = Get(disks, T::IDiskImages::Item, _variant_t(static_cast<SHORT>(1)));
    ExpectDescribed(disk, T::IID_IDiskImage);
    ExpectDescribed(Get(disk, T::IDiskImage::Files), T::IID_IDiskImageFiles);

    // Every interface of the library but the events' was met.
    std::set<std::string> interfaces;
    for (UINT index = 0; index < library->GetTypeInfoCount(); ++index) {
        TYPEKIND kind;
        library->GetTypeInfoType(index, &kind);
        ITypeInfoPtr info;
        library->GetTypeInfo(index, &info);
        if (kind == TKIND_DISPATCH) interfaces.insert(NameOf(info, MEMBERID_NIL));
    }
    interfaces.erase("ICABFileEvents");
    EXPECT_EQ(checked, interfaces);
}

// The type library as the engine's reference has it, written out by hand for
// two interfaces and two enumerations.
struct Function {
    MEMBERID id;
    const char* name;
    INVOKEKIND kind;
    // Each parameter's name and type, a trailing "?" for an optional one.
    std::vector<std::pair<const char*, const char*>> parameters;
    const char* result;
    WORD flags = 0;
};

void ExpectFunctions(ITypeLib* library, REFIID iid, const std::vector<Function>& expected) {
    ITypeInfoPtr info;
    ASSERT_EQ(library->GetTypeInfoOfGuid(iid, &info), S_OK);
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->typekind, TKIND_DISPATCH);
    EXPECT_EQ(attributes->cFuncs, expected.size());
    info->ReleaseTypeAttr(attributes);
    for (UINT index = 0; index < expected.size(); ++index) {
        const Function& wanted = expected[index];
        SCOPED_TRACE(wanted.name);
        FUNCDESC* function = nullptr;
        ASSERT_EQ(info->GetFuncDesc(index, &function), S_OK);
        EXPECT_EQ(function->memid, wanted.id);
        EXPECT_EQ(function->invkind, wanted.kind);
        EXPECT_EQ(function->wFuncFlags, wanted.flags);
        EXPECT_EQ(TypeDescriptionText(info, function->elemdescFunc.tdesc), wanted.result);
        std::vector<BSTR> names(wanted.parameters.size() + 1);
        UINT count = 0;
        ASSERT_EQ(info->GetNames(wanted.id, names.data(), static_cast<UINT>(names.size()), &count), S_OK);
        ASSERT_EQ(function->cParams, static_cast<SHORT>(wanted.parameters.size()));
        SHORT optional = 0;
        for (size_t i = 0; i < wanted.parameters.size(); ++i) {
            std::string type = wanted.parameters[i].second;
            const bool isOptional = type.back() == '?';
            if (isOptional) type.pop_back();
            optional += isOptional ? 1 : 0;
            EXPECT_EQ(TypeDescriptionText(info, function->lprgelemdescParam[i].tdesc), type);
            EXPECT_EQ((function->lprgelemdescParam[i].paramdesc.wParamFlags & PARAMFLAG_FOPT) != 0, isOptional);
            EXPECT_EQ(i + 1 < count ? Text(names[i + 1]) : "", wanted.parameters[i].first);
        }
        EXPECT_EQ(function->cParamsOpt, optional);
        EXPECT_EQ(Text(names[0]), wanted.name);
        for (UINT i = 0; i < count; ++i) SysFreeString(names[i]);
        info->ReleaseFuncDesc(function);
    }
}

void ExpectConstants(ITypeLib* library, const char* name, const std::vector<std::pair<const char*, LONG>>& expected) {
    std::u16string wide(name, name + std::strlen(name));
    ITypeInfo* found[1] = {};
    MEMBERID member = 0;
    USHORT count = 1;
    ASSERT_EQ(library->FindName(wide.data(), 0, found, &member, &count), S_OK);
    ASSERT_EQ(count, 1);
    ITypeInfoPtr info;
    info.Attach(found[0]);
    EXPECT_EQ(member, MEMBERID_NIL);
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->typekind, TKIND_ENUM);
    EXPECT_EQ(attributes->cVars, expected.size());
    info->ReleaseTypeAttr(attributes);
    for (UINT index = 0; index < expected.size(); ++index) {
        VARDESC* constant = nullptr;
        ASSERT_EQ(info->GetVarDesc(index, &constant), S_OK);
        EXPECT_EQ(constant->varkind, VAR_CONST);
        EXPECT_EQ(NameOf(info, constant->memid), expected[index].first);
        EXPECT_EQ(constant->lpvarValue->lVal, expected[index].second);
        info->ReleaseVarDesc(constant);
    }
}

TEST_F(EngineTypeLibrary, TheLayoutManagerAndTheFilesOfAGroupAreDescribedAsTheReferenceSays) {
    ExpectFunctions(library, T::IID_ILayoutManager,
                    {{1, "Error", INVOKE_PROPERTYGET, {}, "ICABError*"},
                     {2,
                      "NewLayout",
                      INVOKE_FUNC,
                      {{"Path", "BSTR"}, {"Type", "LayoutTypes"}, {"Size", "VARIANT?"}, {"FilesDateTime", "VARIANT?"}},
                      "ILayout*"},
                     {3, "OpenLayout", INVOKE_FUNC, {{"Path", "BSTR"}}, "ILayout*"},
                     {4,
                      "NewLayoutEx",
                      INVOKE_FUNC,
                      {{"Path", "BSTR"},
                       {"Type", "LayoutTypes"},
                       {"Size", "VARIANT?"},
                       {"SizeHigh", "VARIANT?"},
                       {"FilesDateTime", "VARIANT?"}},
                      "ILayout*"}});
    ExpectFunctions(library, T::IID_IFileItems,
                    {{1000, "XCABEngine", INVOKE_PROPERTYGET, {}, "IXCABEngine*"},
                     {1001, "Parent", INVOKE_PROPERTYGET, {}, "IDispatch*"},
                     {1002, "CABFile", INVOKE_PROPERTYGET, {}, "ICABFile*"},
                     {1006, "Report", INVOKE_PROPERTYGET, {}, "IReport*"},
                     {1, "Count", INVOKE_PROPERTYGET, {}, "long"},
                     {2, "Add", INVOKE_FUNC, {{"File", "BSTR"}, {"SourceFile", "BSTR"}}, "IFileItem*"},
                     {3, "Remove", INVOKE_FUNC, {{"File", "BSTR"}}, "void"},
                     {4, "Clone", INVOKE_FUNC, {{"Item", "IFileItem*"}}, "void"},
                     {5, "Item", INVOKE_PROPERTYGET, {{"Index", "VARIANT"}}, "IFileItem*"},
                     {0, "_Item", INVOKE_PROPERTYGET, {{"Index", "VARIANT"}}, "IFileItem*"},
                     {6,
                      "Add2",
                      INVOKE_FUNC,
                      {{"File", "BSTR"}, {"SourceFile", "BSTR"}, {"lData", "long"}},
                      "IFileItem*"},
                     {-4, "_NewEnum", INVOKE_PROPERTYGET, {}, "IUnknown*", FUNCFLAG_FRESTRICTED}});
    ExpectConstants(library, "LayoutTypes",
                    {{"layoutSingle", 0},
                     {"layout144", 1},
                     {"layout288", 2},
                     {"layout18", 3},
                     {"layout4", 4},
                     {"layout12", 5},
                     {"layoutCDROM", 6},
                     {"layoutCustom", 7}});
    ExpectConstants(library, "CABVersions",
                    {{"ver51", 0x01000004},
                     {"ver52", 0x01005201},
                     {"ver60", 0x0100600C},
                     {"ver70", 0x01007000},
                     {"ver95", 0x01009500}});
}

// The engine's DISPID 1 is "XCABEngine" in the library and "CABEngine" in
// its dispatch table; the engine answers to both.
TEST_F(EngineTypeLibrary, TheEngineIsXCABEngineInTheLibraryAndAnswersToBothNames) {
    ExpectFunctions(library, T::IID_IXCABEngine,
                    {{1, "XCABEngine", INVOKE_PROPERTYGET, {}, "IXCABEngine*"},
                     {2, "Parent", INVOKE_PROPERTYGET, {}, "IDispatch*"},
                     {3, "Error", INVOKE_PROPERTYGET, {}, "ICABError*"},
                     {2000, "NewCAB", INVOKE_FUNC, {{"QuickBuild", "VARIANT?"}}, "ICABFile*"},
                     {2001, "OpenCAB", INVOKE_FUNC, {{"File", "BSTR"}, {"Password", "VARIANT?"}}, "ICABFile*"},
                     {2002, "CABVersion", INVOKE_FUNC, {{"File", "BSTR"}}, "CABVersions"},
                     {2003, "OpenCABEx", INVOKE_FUNC, {{"File", "BSTR"}}, "ICABFile*"}});
    ITypeInfoPtr described;
    ASSERT_EQ(library->GetTypeInfoOfGuid(T::IID_IXCABEngine, &described), S_OK);
    EXPECT_EQ(NameOf(described, 1), "XCABEngine");
    const IDispatchPtr engine = CreateFromModule(T::CLSID_XCABEngine);
    for (const char* name : {"XCABEngine", "CABEngine", "cabengine"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(IdOfName(engine, name), 1);
    }
    EXPECT_EQ(T::IXCABEngine::XCABEngine, 1);
}

// The cabinet raises its events through the interface the library names as
// its source.
TEST_F(EngineTypeLibrary, TheCabinetClassNamesItsEventsAsItsSource) {
    ITypeInfoPtr cabinetClass;
    ASSERT_EQ(library->GetTypeInfoOfGuid(T::CLSID_CABFile, &cabinetClass), S_OK);
    const std::vector<std::pair<IID, INT>> expected = {
        {T::IID_ICABFile, IMPLTYPEFLAG_FDEFAULT},
        {T::IID_ICABFileEvents, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}};
    for (UINT index = 0; index < expected.size(); ++index) {
        INT flags = 0;
        EXPECT_EQ(cabinetClass->GetImplTypeFlags(index, &flags), S_OK);
        EXPECT_EQ(flags, expected[index].second);
        HREFTYPE reference = 0;
        ASSERT_EQ(cabinetClass->GetRefTypeOfImplType(index, &reference), S_OK);
        ITypeInfoPtr implemented;
        ASSERT_EQ(cabinetClass->GetRefTypeInfo(reference, &implemented), S_OK);
        TYPEATTR* attributes = nullptr;
        ASSERT_EQ(implemented->GetTypeAttr(&attributes), S_OK);
        EXPECT_EQ(attributes->guid, expected[index].first);
        implemented->ReleaseTypeAttr(attributes);
    }
    const IDispatchPtr cabinet = ObjectOf(ComMethod(CreateFromModule(T::CLSID_XCABEngine), T::IXCABEngine::NewCAB));
    IConnectionPointContainerPtr container;
    ASSERT_EQ(cabinet->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
    IConnectionPointPtr point;
    EXPECT_EQ(container->FindConnectionPoint(T::IID_ICABFileEvents, &point), S_OK);
}

}  // namespace
