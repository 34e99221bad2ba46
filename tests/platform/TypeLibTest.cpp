// A module's type library as its clients read it. The test automation module
// describes its widget from the widget's own member table, and an
// enumeration from the list that declares its constants.
#include "module/TestAutomationModule.h"
#include "support/LoadedModule.h"
#include "support/TempRegistry.h"

#include "platform/ComCall.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/TypeLib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Widens one char to one unit without decoding, which is right for ASCII text only.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// A null BSTR reads as an empty string, so a caller need not tell the two apart. The text is not
// freed here; that stays with the caller.
std::string Text(BSTR text) {
    std::string ascii;
    for (UINT i = 0; text != nullptr && i < SysStringLen(text); ++i) ascii += static_cast<char>(text[i]);
    return ascii;
}

std::string Text(const std::u16string& text) { return std::string(text.begin(), text.end()); }

std::string ModuleFile() {
    // Starts out empty, so a failed call gives an empty path. The path has to be absolute because
    // a later test compares it with the one found in the registry.
    char path[4096] = "";
    GetFullPathNameA(TEST_AUTOMATION_MODULE, sizeof path, path, nullptr);
    return path;
}

// The default value of a key under HKEY_CLASSES_ROOT.
std::string KeyValue(const std::string& key) {
    HKEY opened = nullptr;
    // The bracketed texts are answers no expected value equals, so a failed comparison tells a
    // missing key from a missing value.
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return "(no key)";
    // Filled with zeros, so a value shorter than the buffer is terminated even if it was stored
    // without its null.
    char data[4096] = "";
    DWORD size = sizeof data;
    const LONG read = RegQueryValueExA(opened, "", nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(opened);
    return read == ERROR_SUCCESS ? data : "(no value)";
}

std::string Braced(REFGUID guid) {
    // 32 hexadecimal digits, four hyphens, two braces and the terminating null make 39.
    OLECHAR text[39];
    StringFromGUID2(guid, text, 39);
    return Text(std::u16string(text));
}

// Gives each test the module's type library and the description of its IWidget interface, freshly
// loaded.
class TypeLibTest : public TempRegistryTest {
protected:
    void SetUp() override {
        TempRegistryTest::SetUp();
        // REGKIND_NONE loads the file without registering it, so a test that needs the registry
        // entries has to load it again with REGKIND_REGISTER. If an assertion here fails, the test
        // body does not run and never meets a null library or widget.
        ASSERT_EQ(LoadTypeLibEx(Wide(ModuleFile()).c_str(), REGKIND_NONE, &library), S_OK);
        ASSERT_EQ(library->GetTypeInfoOfGuid(IID_IWidget, &widget), S_OK);
    }

    // Returns the member's own name first and then those of its parameters, cut off at maxNames.
    // GetNames passes ownership of the strings to its caller, so each is freed once it has been
    // copied.
    std::vector<std::string> Names(ITypeInfo* info, MEMBERID member, UINT maxNames = 8) {
        std::vector<BSTR> names(maxNames);
        UINT count = 0;
        EXPECT_EQ(info->GetNames(member, names.data(), maxNames, &count), S_OK);
        std::vector<std::string> texts;
        for (UINT i = 0; i < count; ++i) {
            texts.push_back(Text(names[i]));
            SysFreeString(names[i]);
        }
        return texts;
    }

    ITypeLibPtr library;
    ITypeInfoPtr widget;
};

TEST_F(TypeLibTest, EachMemberOfTheTableIsAFunctionWithItsParameters) {
    struct Expected {
        MEMBERID id;
        INVOKEKIND kind;
        std::vector<VARTYPE> parameters;
        SHORT optional;
        VARTYPE result;
    };
    // A property is a get and a put of one MEMBERID; Shape's type and Child's
    // result are the library's own types.
    const Expected expected[] = {
        {widgetName, INVOKE_PROPERTYGET, {}, 0, VT_BSTR},
        {widgetName, INVOKE_PROPERTYPUT, {VT_BSTR}, 0, VT_VOID},
        {widgetSize, INVOKE_PROPERTYGET, {}, 0, VT_I4},
        {widgetCode, INVOKE_PROPERTYPUT, {VT_I4}, 0, VT_VOID},
        {widgetDescribe, INVOKE_FUNC, {}, 0, VT_BSTR},
        {widgetAdd, INVOKE_FUNC, {VT_I4, VT_VARIANT}, 1, VT_I4},
        {widgetRaise, INVOKE_FUNC, {VT_I4, VT_BSTR}, 0, VT_VOID},
        {widgetChild, INVOKE_PROPERTYGET, {}, 0, VT_PTR},
        {widgetFail, INVOKE_FUNC, {VT_BSTR}, 0, VT_VOID},
        {widgetLoadString, INVOKE_FUNC, {VT_BSTR, VT_I4}, 0, VT_BSTR},
        {widgetOpenFile, INVOKE_FUNC, {VT_BSTR}, 0, VT_I4},
        {widgetShape, INVOKE_PROPERTYGET, {}, 0, VT_USERDEFINED},
        {widgetShape, INVOKE_PROPERTYPUT, {VT_USERDEFINED}, 0, VT_VOID},
    };
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(widget->GetTypeAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->typekind, TKIND_DISPATCH);
    EXPECT_EQ(attributes->cFuncs, std::size(expected));
    // Properties are described as get and put functions, so the interface has no variables.
    EXPECT_EQ(attributes->cVars, 0);
    EXPECT_EQ(attributes->lcid, 0x409u);
    EXPECT_NE(attributes->wTypeFlags & TYPEFLAG_FDISPATCHABLE, 0);
    widget->ReleaseTypeAttr(attributes);
    // The order of the table is checked as well, since function indexes follow it. Another test
    // relies on index 7 being Child and index 11 the get of Shape.
    for (UINT index = 0; index < std::size(expected); ++index) {
        SCOPED_TRACE(index);
        FUNCDESC* function = nullptr;
        ASSERT_EQ(widget->GetFuncDesc(index, &function), S_OK);
        const Expected& wanted = expected[index];
        EXPECT_EQ(function->memid, wanted.id);
        EXPECT_EQ(function->invkind, wanted.kind);
        EXPECT_EQ(function->funckind, FUNC_DISPATCH);
        EXPECT_EQ(function->elemdescFunc.tdesc.vt, wanted.result);
        EXPECT_EQ(function->cParamsOpt, wanted.optional);
        // Fatal on a mismatch, because the loop below indexes the parameter array by the expected
        // size.
        ASSERT_EQ(function->cParams, static_cast<SHORT>(wanted.parameters.size()));
        for (size_t i = 0; i < wanted.parameters.size(); ++i) {
            const PARAMDESC& parameter = function->lprgelemdescParam[i].paramdesc;
            EXPECT_EQ(function->lprgelemdescParam[i].tdesc.vt, wanted.parameters[i]);
            // Optional parameters come last. Add has two parameters with one optional: for i = 0,
            // 0 + 1 is less than 2, so First is required; for i = 1, 1 + 1 reaches 2, so Second is
            // optional.
            const bool optional = i + wanted.optional >= wanted.parameters.size();
            EXPECT_EQ(parameter.wParamFlags, PARAMFLAG_FIN | (optional ? PARAMFLAG_FOPT : 0));
        }
        // The descriptor belongs to the type info that handed it out and has to go back to the
        // same one.
        widget->ReleaseFuncDesc(function);
    }
    FUNCDESC* none = nullptr;
    // One past the last valid index.
    EXPECT_EQ(widget->GetFuncDesc(std::size(expected), &none), TYPE_E_ELEMENTNOTFOUND);
}

TEST_F(TypeLibTest, NamesAreTheMembersAndTheirParametersButNotAPutsValue) {
    struct Case {
        MEMBERID member;
        UINT maxNames;
        std::vector<std::string> names;
    };
    // A limit of 2 cuts off Second without an error. Name and Code have a put that takes a value,
    // yet that value adds no name to the list.
    const Case cases[] = {
        {widgetAdd, 8, {"Add", "First", "Second"}},
        {widgetAdd, 2, {"Add", "First"}},
        {widgetName, 8, {"Name"}},
        {widgetCode, 8, {"Code"}},
        {widgetLoadString, 8, {"LoadString", "Module", "Id"}},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.member);
        EXPECT_EQ(Names(widget, one.member, one.maxNames), one.names);
    }
    BSTR name = nullptr;
    UINT count = 0;
    EXPECT_EQ(widget->GetNames(999, &name, 1, &count), TYPE_E_ELEMENTNOTFOUND);
}

TEST_F(TypeLibTest, IdsOfNamesAreFoundWithoutRegardToCase) {
    struct Case {
        std::vector<std::u16string> names;
        HRESULT result;
        std::vector<MEMBERID> ids;
    };
    // A parameter's identifier is its position from 0, whatever the order of the question: id
    // gives 1 and module gives 0. One unknown name fails the whole call, but the names that were
    // found keep their identifiers and only the unknown one gets MEMBERID_NIL.
    const Case cases[] = {
        {{u"aDD", u"SECOND"}, S_OK, {widgetAdd, 1}},
        {{u"loadstring", u"id", u"module"}, S_OK, {widgetLoadString, 1, 0}},
        {{u"add", u"third"}, DISP_E_UNKNOWNNAME, {widgetAdd, MEMBERID_NIL}},
        {{u"nothing"}, DISP_E_UNKNOWNNAME, {MEMBERID_NIL}},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(Text(one.names[0]));
        std::vector<LPOLESTR> names;
        // The interface takes pointers to non-const text, hence the cast.
        for (const std::u16string& name : one.names) names.push_back(const_cast<LPOLESTR>(name.c_str()));
        // Filled with a value that no case expects, so an entry the call leaves untouched is
        // noticed.
        std::vector<MEMBERID> ids(names.size(), 12345);
        EXPECT_EQ(widget->GetIDsOfNames(names.data(), static_cast<UINT>(names.size()), ids.data()), one.result);
        EXPECT_EQ(ids, one.ids);
    }
}

TEST_F(TypeLibTest, TheLibraryFindsTypesAndMembersByNameInItsOwnSpelling) {
    // A constant's MEMBERID is the one its VARDESC gives.
    struct Case {
        std::u16string asked;
        std::string spelled;
        std::string type;
        std::optional<MEMBERID> member;
    };
    // A type's own name is found with MEMBERID_NIL, a member's name with the identifier of that
    // member in the type that declares it. For the constant the identifier is left open and looked
    // up below.
    const Case cases[] = {
        {u"iwidget", "IWidget", "IWidget", MEMBERID_NIL},
        {u"WIDGET", "Widget", "Widget", MEMBERID_NIL},
        {u"describe", "Describe", "IWidget", widgetDescribe},
        {u"shape", "Shape", "IWidget", widgetShape},
        {u"SHAPESQUARE", "shapeSquare", "WidgetShapes", std::nullopt},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(Text(one.asked));
        // IsName and FindName write the library's spelling over the text they are given, so each
        // needs its own copy. The correction only changes case, so it fits in place.
        std::u16string buffer = one.asked;
        BOOL found = FALSE;
        EXPECT_EQ(library->IsName(buffer.data(), 0, &found), S_OK);
        EXPECT_TRUE(found);
        EXPECT_EQ(Text(buffer), one.spelled);

        buffer = one.asked;
        ITypeInfo* infos[4] = {};
        MEMBERID members[4] = {};
        // Goes in as the room in the two arrays and comes back as the number of matches.
        USHORT count = 4;
        EXPECT_EQ(library->FindName(buffer.data(), 0, infos, members, &count), S_OK);
        ASSERT_EQ(count, 1);
        EXPECT_EQ(Text(buffer), one.spelled);
        BSTR name = nullptr;
        infos[0]->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
        EXPECT_EQ(Text(name), one.type);
        if (one.member) {
            EXPECT_EQ(members[0], *one.member);
        } else {
            VARDESC* constant = nullptr;
            // Index 1, because shapeSquare is the second constant of the enumeration.
            ASSERT_EQ(infos[0]->GetVarDesc(1, &constant), S_OK);
            EXPECT_EQ(members[0], constant->memid);
            infos[0]->ReleaseVarDesc(constant);
        }
        SysFreeString(name);
        // FindName returns references that the caller owns, and this raw pointer does not release
        // itself.
        infos[0]->Release();
    }
    // Parameters are no members.
    std::u16string parameter = u"First";
    // Starts as TRUE, so the check fails if the call does not write its answer.
    BOOL found = TRUE;
    EXPECT_EQ(library->IsName(parameter.data(), 0, &found), S_OK);
    EXPECT_FALSE(found);
}

TEST_F(TypeLibTest, TheLibraryTypesAndMembersCarryTheirHelp) {
    struct Case {
        ITypeInfo* info;
        MEMBERID member;
        std::string name;
        std::string help;
    };
    // Size has no help text. Text turns both a null and an empty string into an empty one, so
    // either answer would pass.
    const Case cases[] = {
        {widget, MEMBERID_NIL, "IWidget", "A widget."},
        {widget, widgetDescribe, "Describe", "The name and the code."},
        {widget, widgetSize, "Size", ""},
    };
    for (const Case& one : cases) {
        BSTR name = nullptr;
        BSTR help = nullptr;
        EXPECT_EQ(one.info->GetDocumentation(one.member, &name, &help, nullptr, nullptr), S_OK);
        EXPECT_EQ(Text(name), one.name);
        EXPECT_EQ(Text(help), one.help);
        SysFreeString(name);
        SysFreeString(help);
    }
    BSTR name = nullptr;
    BSTR help = nullptr;
    // Index -1 asks for the library itself instead of one of its types.
    EXPECT_EQ(library->GetDocumentation(-1, &name, &help, nullptr, nullptr), S_OK);
    EXPECT_EQ(Text(name), "TestAutomation");
    EXPECT_EQ(Text(help), "The test widgets.");
    SysFreeString(name);
    SysFreeString(help);
    EXPECT_EQ(widget->GetDocumentation(999, &name, nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);
}

// Child answers a widget; Shape is of the library's enumeration.
TEST_F(TypeLibTest, SignaturesReferToTheLibrarysOwnTypes) {
    FUNCDESC* child = nullptr;
    // Child's place in the table of functions. Its result is a pointer to a user-defined type, so
    // the reference sits one level down, in lptdesc.
    ASSERT_EQ(widget->GetFuncDesc(7, &child), S_OK);
    ASSERT_EQ(child->elemdescFunc.tdesc.vt, VT_PTR);
    ASSERT_EQ(child->elemdescFunc.tdesc.lptdesc->vt, VT_USERDEFINED);
    ITypeInfoPtr pointed;
    // A reference means something only to the type info that gave it, so widget has to resolve it,
    // and it does so before the descriptor holding it is released.
    EXPECT_EQ(widget->GetRefTypeInfo(child->elemdescFunc.tdesc.lptdesc->hreftype, &pointed), S_OK);
    widget->ReleaseFuncDesc(child);
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(pointed->GetTypeAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->guid, IID_IWidget);
    pointed->ReleaseTypeAttr(attributes);

    FUNCDESC* shape = nullptr;
    // The get of Shape. An enumeration is passed by value, so here the reference is in the result
    // type itself, without a pointer around it.
    ASSERT_EQ(widget->GetFuncDesc(11, &shape), S_OK);
    ITypeInfoPtr shapes;
    EXPECT_EQ(widget->GetRefTypeInfo(shape->elemdescFunc.tdesc.hreftype, &shapes), S_OK);
    widget->ReleaseFuncDesc(shape);
    ASSERT_EQ(shapes->GetTypeAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->typekind, TKIND_ENUM);
    EXPECT_EQ(attributes->guid, GUID_WidgetShapes);
    // Must hold before the loop, which uses the same indexes for the library's constants and for
    // the declared list.
    ASSERT_EQ(attributes->cVars, std::size(WidgetShapesConstants));
    shapes->ReleaseTypeAttr(attributes);
    for (UINT index = 0; index < std::size(WidgetShapesConstants); ++index) {
        VARDESC* constant = nullptr;
        ASSERT_EQ(shapes->GetVarDesc(index, &constant), S_OK);
        EXPECT_EQ(constant->varkind, VAR_CONST);
        EXPECT_EQ(constant->lpvarValue->vt, VT_I4);
        EXPECT_EQ(constant->lpvarValue->lVal, WidgetShapesConstants[index].value);
        EXPECT_EQ(Names(shapes, constant->memid), std::vector<std::string>{WidgetShapesConstants[index].name});
        shapes->ReleaseVarDesc(constant);
    }
    // The loop compares the library with the list it was made from, so a changed number would pass
    // there. This line pins the value itself.
    EXPECT_EQ(shapeSquare, 4);
}

TEST_F(TypeLibTest, TheClassNamesItsDefaultInterface) {
    ITypeInfoPtr widgetClass;
    ASSERT_EQ(library->GetTypeInfoOfGuid(CLSID_Widget, &widgetClass), S_OK);
    INT flags = 0;
    EXPECT_EQ(widgetClass->GetImplTypeFlags(0, &flags), S_OK);
    EXPECT_EQ(flags, IMPLTYPEFLAG_FDEFAULT);
    // The class lists a single interface, so index 1 is already past the end.
    EXPECT_EQ(widgetClass->GetImplTypeFlags(1, &flags), TYPE_E_ELEMENTNOTFOUND);
    HREFTYPE reference = 0;
    // Two steps lead from the class to its interface: the index gives a reference, and the class's
    // own type info resolves that reference.
    ASSERT_EQ(widgetClass->GetRefTypeOfImplType(0, &reference), S_OK);
    ITypeInfoPtr implemented;
    ASSERT_EQ(widgetClass->GetRefTypeInfo(reference, &implemented), S_OK);
    BSTR name = nullptr;
    implemented->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
    EXPECT_EQ(Text(name), "IWidget");
    SysFreeString(name);
}

// Registered under its language, the library is found by its identifier.
TEST_F(TypeLibTest, LoadRegTypeLibFindsTheRegisteredLibraryByItsIdentifier) {
    // The fixture loaded the library without registering it; this second load writes the keys read
    // below.
    ITypeLibPtr registering;
    ASSERT_EQ(LoadTypeLibEx(Wide(ModuleFile()).c_str(), REGKIND_REGISTER, &registering), S_OK);
    const std::string version = "TypeLib\\" + Braced(LIBID_TestAutomation) + "\\1.0";
    // The language is a key of its own, written in hexadecimal without a prefix: 409 for US
    // English.
    EXPECT_EQ(KeyValue(version + "\\409\\win32"), ModuleFile());
    const std::string face = "Interface\\" + Braced(IID_IWidget);
    EXPECT_EQ(KeyValue(face), "IWidget");
    EXPECT_EQ(KeyValue(face + "\\ProxyStubClsid32"), Braced(CLSID_PSDispatch));
    EXPECT_EQ(KeyValue(face + "\\TypeLib"), Braced(LIBID_TestAutomation));

    struct Case {
        GUID library;
        WORD major;
        WORD minor;
        LCID lcid;
        HRESULT result;
    };
    // An identifier under which nothing has been registered.
    const GUID other = {0x1E14AFC2, 0xCF39, 0x49A4, {0xBA, 0x73, 0x3C, 0x1F, 0x80, 0xDE, 0x12, 0xE8}};
    // The language may differ: British English, 0x809, and the neutral 0 both lead to the library
    // registered under 0x409. The version may not be higher than the registered 1.0, neither in
    // its minor part, 1.1, nor in its major part, 2.0.
    const Case cases[] = {
        {LIBID_TestAutomation, 1, 0, 0x409, S_OK},
        {LIBID_TestAutomation, 1, 0, 0x809, S_OK},
        {LIBID_TestAutomation, 1, 0, 0, S_OK},
        {LIBID_TestAutomation, 1, 1, 0x409, TYPE_E_LIBNOTREGISTERED},
        {LIBID_TestAutomation, 2, 0, 0x409, TYPE_E_LIBNOTREGISTERED},
        {other, 1, 0, 0x409, TYPE_E_LIBNOTREGISTERED},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(Braced(one.library) + " " + std::to_string(one.major) + "." + std::to_string(one.minor) + " " +
                     std::to_string(one.lcid));
        ITypeLib* loaded = nullptr;
        EXPECT_EQ(LoadRegTypeLib(one.library, one.major, one.minor, one.lcid, &loaded), one.result);
        // A refusal leaves the pointer null and there is nothing to inspect; a wrong result has
        // already been recorded by the line above.
        if (loaded == nullptr) continue;
        TLIBATTR* attributes = nullptr;
        ASSERT_EQ(loaded->GetLibAttr(&attributes), S_OK);
        EXPECT_EQ(attributes->guid, LIBID_TestAutomation);
        loaded->ReleaseTLibAttr(attributes);
        loaded->Release();
    }
}

TEST(TypeLibResource, IsInUSEnglish) {
    const HMODULE module = LoadLibraryA(TEST_AUTOMATION_MODULE);
    ASSERT_NE(module, nullptr);
    // Asks for the exact language, which a lookup without one would not prove.
    EXPECT_NE(FindResourceExA(module, "TYPELIB", MAKEINTRESOURCEA(1), 0x409), nullptr);
    FreeLibrary(module);
}

TEST(TypeLibDescription, ASignatureOfATypeTheLibraryLacksIsRefused) {
    const GUID iid = {0x1E14AFC3, 0xCF39, 0x49A4, {0xBA, 0x73, 0x3C, 0x1F, 0x80, 0xDE, 0x12, 0xE8}};
    // A description built by hand with a single interface, so that a reference to another type has
    // nothing to resolve to.
    TypeLibraryDescription described{iid, "Broken", 1, 0, 0, {{TKIND_DISPATCH, iid, "IBroken", {}, 0}}};
    // The result type is given by name, and no entry of the library bears that name.
    described.types[0].functions.push_back({1, "Child", INVOKE_PROPERTYGET, {}, {VT_DISPATCH, "IMissing"}});
    try {
        CheckTypeLibrary(described);
        // Reached only if the check did not throw. A refusal has to be a logic_error whose text
        // names the interface, the member and the absent type, so that the faulty entry can be
        // found.
        ADD_FAILURE() << "accepted";
    } catch (const std::logic_error& refusal) {
        EXPECT_NE(std::string(refusal.what()).find("IBroken.Child names the type IMissing"), std::string::npos)
            << refusal.what();
    }
}

// An object of the module describes its interface through IDispatch.
TEST(TypeLibObjects, AnObjectAnswersItsInterfaceAndItsDescription) {
    // Static, so it outlives the interface pointers below, whose code lies in the module. Those
    // are released when the test ends.
    static LoadedModule server;
    ASSERT_TRUE(server.Load(TEST_AUTOMATION_MODULE));
    IClassFactoryPtr factory;
    ASSERT_EQ(server.getClassObject(CLSID_Widget, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    IDispatchPtr object;
    // Asks for IWidget but keeps the pointer as an IDispatch, which works because IWidget is a
    // dispatch interface.
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IWidget, reinterpret_cast<void**>(&object)), S_OK);
    UINT count = 0;
    EXPECT_EQ(object->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    ITypeInfoPtr info;
    ASSERT_EQ(object->GetTypeInfo(0, 0x409, &info), S_OK);
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->guid, IID_IWidget);
    info->ReleaseTypeAttr(attributes);
    ITypeInfo* none = nullptr;
    // With a count of 1, index 0 is the sole valid one.
    EXPECT_EQ(object->GetTypeInfo(1, 0x409, &none), DISP_E_BADINDEX);
}

}  // namespace
