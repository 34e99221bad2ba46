#include "FileCabinet.h"
#include "MemberIds.h"

#include "EngineStrings.h"
#include "ReportStrings.h"
#include "model/ComponentRefs.h"
#include "Tessaro/storage/StorageTestSupport.h"

#include <md5.h>

#include <cstring>

namespace {

// DISPIDs of IComponent.
enum : DISPID {
    idSubComponents = 0,
    idDescription = 1,
    idStatusText = 2,
    idMisc = 3,
    idDisplayName = 4,
    idFTP = 5,
    idHTTP = 6,
    idFolderOnCDROM = 7,
    idVisible = 9,
    idNeed = 11,
    idFileGroups = 12,
    idName = 13,
    idRequiredComponents = 14,
    idFullName = 15,
    idPassword = 16,
    idDataAsFiles = 17,
    idEncrypted = 18,
    idStyle = 19,
    idNewPassword = 20,
    idVolatile = 21,
    idObject = 22,
    idCABProperties = 23,
    idGUID = 24,
    idObjectStyle = 25,
    idBuildGUID = 26,
    idHandlerOnInstalling = 27,
    idHandlerOnInstalled = 28,
    idHandlerOnUninstalling = 29,
    idHandlerOnUninstalled = 30,
    idSplitBefore = 31,
    idSplitAfter = 32,
    idSplitNotAllowed = 33,
    idSplitBeforeNotAllowed = 34,
    idObjVer = 35,
};

// Collections: Count, Remove, Add by name, and Add of an object (references).
enum : DISPID { idCount = 1003, idRemove = 1004, idAddName = 1005, idAddObject = 1, idReport = 1006 };

struct FieldCase {
    DISPID id;
    _variant_t value;
};

_variant_t I2(int16_t value) { return _variant_t(static_cast<short>(value)); }

}  // namespace

class ComponentTest : public FileModelTest {
protected:
    IDispatch* Top(CCABFile& of) { return of.GetComponents().GetIDispatch(FALSE); }
    IDispatch* Top() { return Top(*cabinet); }
    IDispatch* Add(IDispatch* collection, LPCSTR name) { return Keep(ComMethod(collection, idAddName, name)); }
    IDispatch* Subs(IDispatch* component) { return Keep(ComGet(component, idSubComponents)); }
    IDispatch* Required(IDispatch* component) { return Keep(ComGet(component, idRequiredComponents)); }
    IDispatch* GroupRefs(IDispatch* component) { return Keep(ComGet(component, idFileGroups)); }
    // The component a path of names leads to, through Item of the top level.
    IDispatch* Find(CCABFile& of, LPCSTR path) { return Keep(ComGet(Top(of), DISPID_VALUE, path)); }
    LONG Count(IDispatch* collection) { return static_cast<LONG>(ComGet(collection, idCount)); }
    std::vector<CString> Keys(IDispatch* collection) {
        std::vector<CString> keys;
        for (LONG i = 1; i <= Count(collection); ++i)
            keys.push_back(Text(ComGet(Keep(ComGet(collection, DISPID_VALUE, I4(i))), idFullName)));
        return keys;
    }
    // A reader on the header a test saved.
    CMediaLibraryRead& Reader(const std::string& path) {
        m_reader.Open(path.c_str(), "");
        return m_reader;
    }

    CMediaLibraryRead m_reader;
};

TEST_F(ComponentTest, MembersHaveTheirDispids) {
    IDispatch* component = Add(Top(), "Program");
    ExpectMemberIds(component,
                    {{u"SubComponents", 0}, {u"Description", 1}, {u"StatusText", 2}, {u"Misc", 3}, {u"DisplayName", 4},
                     {u"FTP", 5}, {u"HTTP", 6}, {u"FolderOnCDROM", 7}, {u"Visible", 9}, {u"Need", 11},
                     {u"FileGroups", 12}, {u"Name", 13}, {u"RequiredComponents", 14}, {u"FullName", 15},
                     {u"Password", 16}, {u"DataAsFiles", 17}, {u"Encrypted", 18}, {u"Style", 19},
                     {u"NewPassword", 20}, {u"Volatile", 21}, {u"Object", 22}, {u"CABProperties", 23},
                     {u"GUID", 24}, {u"ObjectStyle", 25}, {u"BuildGUID", 26}, {u"HandlerOnInstalling", 27},
                     {u"HandlerOnInstalled", 28}, {u"HandlerOnUninstalling", 29}, {u"HandlerOnUninstalled", 30},
                     {u"SplitBefore", 31}, {u"SplitAfter", 32}, {u"SplitNotAllowed", 33},
                     {u"SplitBeforeNotAllowed", 34}, {u"ObjVer", 35}, {u"XCABEngine", 1000}, {u"Parent", 1001},
                     {u"CABFile", 1002}, {u"Report", 1006}});
    ExpectMemberIds(Required(component), {{u"Add", 1}, {u"Item", 0}, {u"Count", 1003}, {u"Remove", 1004}});
}

TEST_F(ComponentTest, ANewComponentHasItsDefaults) {
    IDispatch* component = Add(Top(), "Program");
    const FieldCase defaults[] = {
        {idStyle, I2(cmpNotPasswordProtected)}, {idVisible, true}, {idNeed, I4(cmpStandard)}, {idEncrypted, true},
        {idDataAsFiles, false},  {idVolatile, false}, {idObjectStyle, I2(0)},  {idName, "Program"},
        {idFullName, "Program"}, {idGUID, ""},        {idDescription, ""},     {idSplitBefore, false},
    };
    for (const FieldCase& field : defaults)
        EXPECT_EQ(ComGet(component, field.id), field.value) << "DISPID " << field.id;
    EXPECT_EQ(Object(ComGet(component, 1001)), Top());
    EXPECT_EQ(Failure([&] { ComGet(component, idPassword); }).second, "Unable to read write-only property.");
}

// Every field a client sets comes back from the stored record; Style follows
// the flags when the record is written.
TEST_F(ComponentTest, TheRecordKeepsEveryField) {
    IDispatch* component = Add(Top(), "Program");
    const FieldCase fields[] = {
        {idDescription, "desc"},          {idStatusText, "status"},        {idMisc, "misc"},
        {idDisplayName, "The Program"},   {idFTP, "ftp://x"},              {idHTTP, "http://x"},
        {idFolderOnCDROM, "cd/program"},  {idVisible, false},              {idNeed, I4(2)},
        {idVolatile, true},               {idObject, "object"},            {idObjectStyle, I2(3)},
        {idHandlerOnInstalling, "h1"},    {idHandlerOnInstalled, "h2"},    {idHandlerOnUninstalling, "h3"},
        {idHandlerOnUninstalled, "h4"},   {idSplitBefore, true},           {idSplitAfter, true},
        {idSplitNotAllowed, true},        {idSplitBeforeNotAllowed, true}, {idObjVer, "2.5"},
        {idDataAsFiles, true},            {idEncrypted, false},
    };
    for (const FieldCase& field : fields)
        ComPut(component, field.id, field.value);
    ComPut(component, idGUID, "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9");
    ComPut(component, idBuildGUID, "not a guid");
    Call(Keep(ComGet(component, idCABProperties)), u"Add", "Colour");

    const CRef<CCABFile> loaded = SaveAndLoad();
    constexpr WORD kStyle = cmpNotPasswordProtected | cmpDataAsFiles | cmpVolatile | cmpSplitBefore | cmpSplitAfter |
                            cmpSplitNotAllowed | cmpSplitBeforeNotAllowed;
    EXPECT_EQ(ComGet(component, idStyle), I2(kStyle)) << "written back into the object";
    IDispatch* stored = Find(*loaded, "PROGRAM");
    for (const FieldCase& field : fields)
        EXPECT_EQ(ComGet(stored, field.id), field.value) << "DISPID " << field.id;
    EXPECT_EQ(ComGet(stored, idStyle), I2(kStyle));
    EXPECT_EQ(Text(ComGet(stored, idGUID)), "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9");
    EXPECT_EQ(Text(ComGet(stored, idBuildGUID)), "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(Count(Keep(ComGet(stored, idCABProperties))), 1);
    EXPECT_EQ(ComGet(stored, idEncrypted), _variant_t(false));
}

// A tree with references: full names, the chain in depth-first order with its
// positions, the tables, the reserved bytes, and the same tree after loading.
TEST_F(ComponentTest, ATreeComesBackWithItsReferences) {
    AddGroup("Core");
    AddGroup("Extras");
    IDispatch* program = Add(Top(), "Program");
    IDispatch* help = Add(Subs(program), "Help");
    Add(Subs(help), "Index");
    IDispatch* tools = Add(Top(), "Tools");
    Call(GroupRefs(program), u"AddByName", "Core");
    Call(GroupRefs(tools), u"AddByName", "Extras");
    ComMethod(Required(tools), idAddObject, Find(*cabinet, "Program\\Help"));
    ComMethod(Required(tools), idAddObject, Find(*cabinet, "Program"));
    EXPECT_EQ(Text(ComGet(Find(*cabinet, "Program\\Help\\Index"), idFullName)), "Program\\Help\\Index");

    const std::string path = SaveHeader(*cabinet, "media");
    CMediaLibraryRead& reader = Reader(path);
    std::vector<std::pair<std::string, WORD>> chain;
    const CRecordView& descriptor = reader.GetDescriptor();
    CComponentNames::WalkChain(descriptor, [&](const CRecordView& record) {
        chain.emplace_back(record.String(ComponentRecord::FullName), record.Get(ComponentRecord::ChainPosition));
        const BYTE* reserved = record.Get(ComponentRecord::Reserved81);
        EXPECT_TRUE(std::all_of(reserved, reserved + 20, [](BYTE b) { return b == 0; }));
        EXPECT_EQ(record.Get(ComponentRecord::Reserved76), 0);
    });
    const std::vector<std::pair<std::string, WORD>> depthFirst = {
        {"Program", 0}, {"Program\\Help", 1}, {"Program\\Help\\Index", 2}, {"Tools", 3}};
    EXPECT_EQ(chain, depthFirst);
    const CRecordView toolsRecord = reader.FindComponent("Tools");
    ASSERT_EQ(toolsRecord.Get(ComponentRecord::RequiredCount), 2);
    const CRecordView required = toolsRecord.Table(ComponentRecord::Required, 2, kTableEntrySize);
    EXPECT_STREQ(required.String(TableEntry(0)), "Program\\Help");
    const CRecordView programRecord = reader.FindComponent("Program");
    EXPECT_STREQ(programRecord.Table(ComponentRecord::SubComponents, 1, kTableEntrySize).String(TableEntry(0)),
                 "Program\\Help");
    EXPECT_EQ(reader.FindComponent("Tools").Get(ComponentRecord::SubComponents), 0u) << "no table when empty";

    const CRef<CCABFile> loaded = Load(path);
    EXPECT_EQ(Keys(Top(*loaded)), (std::vector<CString>{"Program", "Tools"}));
    IDispatch* index = Find(*loaded, "program\\HELP\\index");
    EXPECT_EQ(Text(ComGet(index, idFullName)), "Program\\Help\\Index");
    EXPECT_EQ(Text(ComGet(index, idName)), "Index");
    EXPECT_EQ(Keys(Required(Find(*loaded, "Tools"))), (std::vector<CString>{"Program\\Help", "Program"}));
    // One object, reached through the tree and through the references.
    EXPECT_EQ(Object(ComGet(Required(Find(*loaded, "Tools")), DISPID_VALUE, I4(1))), Find(*loaded, "Program\\Help"));
    EXPECT_EQ(Object(ComGet(Find(*loaded, "Program\\Help"), 1001)), Subs(Find(*loaded, "Program")));
    EXPECT_EQ(Count(GroupRefs(Find(*loaded, "Program"))), 1);
    EXPECT_EQ(Text(ComGet(Keep(ComGet(GroupRefs(Find(*loaded, "Tools")), DISPID_VALUE, I4(1))), 10)), "Extras");
}

// A file group takes the storage settings of the first component written that lists it.
TEST_F(ComponentTest, AGroupTakesTheSettingsOfItsFirstComponent) {
    AddGroup("Shared");
    IDispatch* first = Add(Top(), "First");
    IDispatch* second = Add(Top(), "Second");
    ComPut(first, idEncrypted, false);
    ComPut(first, idDataAsFiles, true);
    ComPut(first, idFolderOnCDROM, "plain");
    Call(GroupRefs(first), u"AddByName", "Shared");
    Call(GroupRefs(second), u"AddByName", "Shared");
    const CRecordView group = Reader(SaveHeader(*cabinet, "media")).FindFileGroup("Shared");
    EXPECT_EQ(group.Get(FileGroupRecord::Style) & (fgEncrypted | fgDataAsFiles | fgCompressed), fgDataAsFiles);
    EXPECT_STREQ(group.String(FileGroupRecord::DataAsFilesFolder), "plain");
}

TEST_F(ComponentTest, PathsOfNamesReachEveryLevel) {
    IDispatch* a = Add(Top(), "A");
    IDispatch* b = Add(Subs(a), "B");
    IDispatch* c = Add(Subs(b), "C");
    EXPECT_EQ(Find(*cabinet, "a\\b\\c"), c);
    EXPECT_EQ(Text(ComGet(c, idName)), "C");
    EXPECT_EQ(Text(ComGet(c, idFullName)), "A\\B\\C");
    struct Missing {
        const char* path;
        const char* message;
    } missing[] = {{"X\\B\\C", "'X'"}, {"A\\X\\C", "'X'"}, {"A\\B\\X", "'X'"}, {"A\\", "''"}};
    for (const Missing& m : missing) {
        const auto [number, message] = Failure([&] { ComGet(Top(), DISPID_VALUE, m.path); });
        EXPECT_EQ(number, errItemNotInCollection) << m.path;
        EXPECT_NE(message.Find(m.message), -1) << m.path << ": " << message;
    }
    ComMethod(Top(), idRemove, "A\\B\\C");
    EXPECT_EQ(Count(Subs(b)), 0);
    EXPECT_FALSE(cabinet->GetComponentNames().Contains("A\\B\\C"));
    EXPECT_TRUE(cabinet->GetComponentNames().Contains("A\\B"));
}

TEST_F(ComponentTest, AddOfAnExistingNameAnswersThatComponent) {
    IDispatch* help = Add(Top(), "Help");
    ComPut(help, idDescription, "kept");
    EXPECT_EQ(Add(Top(), "HELP"), help);
    EXPECT_EQ(Count(Top()), 1);
    EXPECT_EQ(Text(ComGet(help, idFullName)), "HELP");
    EXPECT_EQ(Text(ComGet(help, idDescription)), "kept");
}

// Removing a component takes it and its sub-components out of every
// reference collection and out of the names, though this test still holds
// them, and only their own entries; a new one of the name starts empty.
TEST_F(ComponentTest, RemovedComponentsLeaveTheirReferences) {
    IDispatch* help = Add(Top(), "Help");
    Add(Subs(help), "Index");
    ComPut(help, idDescription, "old");
    IDispatch* main = Add(Top(), "Main");
    ComMethod(Required(main), idAddObject, help);
    ComMethod(Top(), idRemove, I4(1));
    EXPECT_EQ(Count(Required(main)), 0);
    EXPECT_EQ(Keys(Top()), std::vector<CString>{"Main"});
    EXPECT_FALSE(cabinet->GetComponentNames().Contains("Help"));
    EXPECT_FALSE(cabinet->GetComponentNames().Contains("Help\\Index"));
    EXPECT_TRUE(cabinet->GetComponentNames().Contains("Main"));
    IDispatch* again = Add(Top(), "Help");
    EXPECT_NE(again, help);
    EXPECT_EQ(Text(ComGet(again, idDescription)), "");
    // A component removed from a reference collection stays in the tree.
    ComMethod(Required(main), idAddObject, again);
    ComMethod(Required(main), idRemove, "Help");
    EXPECT_EQ(Count(Top()), 2);
}

TEST_F(ComponentTest, ReferencesAcceptOnlyComponentsOfTheCabinet) {
    IDispatch* main = Add(Top(), "Main");
    AddGroup("Core");
    EXPECT_EQ(Failure([&] { ComMethod(Required(main), idAddObject, Group(*cabinet, "Core")); }).first,
              errInvalidArgument);
    EXPECT_EQ(error->GetError().Source, "CCABFileRefsCollectionImpl::Add");
    const CRef<CCABFile> other = NewCabinet();
    IDispatch* stranger = Keep(ComMethod(other->GetComponents().GetIDispatch(FALSE), idAddName, "Stranger"));
    const auto [number, message] = Failure([&] { ComMethod(Required(main), idAddObject, stranger); });
    EXPECT_EQ(number, errReferanceToItemNotInCAB);
    EXPECT_EQ(message, "Can't add reference to item that doesn't exist in CAB: 'Stranger'");
    EXPECT_EQ(Failure([&] { ComMethod(Required(main), idAddName, "Nobody"); }).first, errItemAlreadyInCollection);
    EXPECT_EQ(Count(Required(main)), 0);
}

TEST_F(ComponentTest, ListTreeIndentsEachLevel) {
    IDispatch* a = Add(Top(), "A");
    Add(Subs(a), "Sub");
    Add(Top(), "B");
    CString text = "head";
    EXPECT_EQ(cabinet->GetComponents().ListTree(text, 0), 3);
    EXPECT_EQ(text, "head\r\n\t\tA\r\n\t\t\tSub\r\n\t\tB");
}

TEST_F(ComponentTest, ReportsListGroupsAndSubComponents) {
    AddGroup("Core");
    IDispatch* main = Add(Top(), "Main");
    IDispatch* docs = Add(Subs(main), "Docs");
    Call(GroupRefs(main), u"AddByName", "Core");
    ComMethod(Required(docs), idAddObject, main);
    ComMethod(main, idNewPassword, "", "secret");
    const CString dashes('-', 54);
    const CString groups = "\r\n\t\tComponent\r\n\t\t" + dashes + "\r\n";
    const CString expected = "\r\n*Main*\r\n" + groups + "\t\t\"Core\"\r\n" + "\r\n*Main\\Docs*\r\n" + groups;
    IDispatch* report = Keep(ComGet(main, idReport));
    EXPECT_EQ(Text(ComGet(report, 0)), expected);
    EXPECT_EQ(Text(ComGet(report, 1)), "");
    IDispatch* topReport = Keep(ComGet(Top(), idReport));
    EXPECT_EQ(Text(ComGet(topReport, 0)), expected);
    EXPECT_EQ(Text(ComGet(topReport, 1)), EngineString(IDS_REPORT_FEATURES_TITLE));
    IDispatch* refsReport = Keep(ComGet(Required(docs), idReport));
    EXPECT_EQ(Text(ComGet(refsReport, 0)), "\t\t\"Main\"\r\n");
    EXPECT_EQ(Text(ComGet(refsReport, 1)), "\r\n\t\tFeature\r\n\t\t" + dashes + "\r\n");
}

// Passwords in both stored forms: from engine 7.01 on only the digest is
// stored, before it the text itself.
struct PasswordForm {
    DWORD engineVersionMS;
    bool digest;
};
void PrintTo(const PasswordForm& form, std::ostream* out) { *out << std::hex << form.engineVersionMS; }

class ComponentPasswords : public ComponentTest, public ::testing::WithParamInterface<PasswordForm> {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        m_engineVersionMS = GetParam().engineVersionMS;
    }
};

TEST_P(ComponentPasswords, AreStoredInTheCabinetsFormAndOpenTheComponent) {
    AddGroup("Core");
    IDispatch* main = Add(Top(), "Main");
    Call(GroupRefs(main), u"AddByName", "Core");
    ComMethod(main, idNewPassword, "", "Sesame");
    const std::string path = SaveHeader(*cabinet, "media");
    const CRecordView record = Reader(path).FindComponent("Main");
    EXPECT_EQ(record.Get(ComponentRecord::Style) & 3, cmpPasswordProtected);
    if (GetParam().digest) {
        BYTE digest[MD5_DIGEST_LENGTH];
        cabinet_image::Digest("Sesame", digest);
        EXPECT_EQ(std::memcmp(record.Record(ComponentRecord::Password, 16).Bytes(0, 16), digest, 16), 0);
        const std::string bytes = Read("media1.hdr");
        EXPECT_EQ(bytes.find("Sesame"), std::string::npos) << "no password text in a digest header";
    } else {
        EXPECT_STREQ(record.String(ComponentRecord::Password), "Sesame");
    }

    // A loaded protected component is locked until its password is given.
    const CRef<CCABFile> loaded = Load(path);
    IDispatch* stored = Find(*loaded, "Main");
    EXPECT_EQ(Failure([&] { ComPut(stored, idEncrypted, false); }).first, errComponentAccessDenied);
    const auto [number, message] = Failure([&] { ComPut(stored, idPassword, "SESAME"); });
    EXPECT_EQ(number, errComponentPassword);
    EXPECT_EQ(message, "Invalid password for feature: Main");
    EXPECT_EQ(error->GetError().Source, "Main");
    EXPECT_EQ(Failure([&] { ComPut(stored, idDataAsFiles, true); }).first, errComponentAccessDenied);
    ComPut(stored, idPassword, "Sesame");
    ComPut(stored, idDataAsFiles, true);
    EXPECT_EQ(ComGet(stored, idDataAsFiles), _variant_t(true));

    // Written back in the same form, and still opened by the same password.
    const CRef<CCABFile> again = Load(SaveHeader(*loaded, "again"));
    IDispatch* reloaded = Find(*again, "Main");
    EXPECT_EQ(Failure([&] { ComPut(reloaded, idPassword, "other"); }).first, errComponentPassword);
    ComPut(reloaded, idPassword, "Sesame");
    EXPECT_EQ(ComGet(reloaded, idStyle), I2(cmpPasswordProtected | cmpDataAsFiles | cmpVisible | cmpEncrypted));
}

INSTANTIATE_TEST_SUITE_P(Forms, ComponentPasswords,
                         ::testing::Values(PasswordForm{0x00070000, false}, PasswordForm{0x00070001, true},
                                           PasswordForm{0x00080000, true}));

TEST_F(ComponentTest, NewPasswordSetsAndClearsTheProtection) {
    IDispatch* main = Add(Top(), "Main");
    ComPut(main, idPassword, "anything");
    ComPut(main, idPassword, "");
    ComMethod(main, idNewPassword, "", "first");
    EXPECT_EQ(ComGet(main, idStyle), I2(cmpPasswordProtected | cmpNotPasswordProtected)) << "bit 1 waits for a save";
    ComPut(main, idEncrypted, false);
    EXPECT_EQ(Failure([&] { ComMethod(main, idNewPassword, "wrong", "second"); }).first, errComponentPassword);
    ComMethod(main, idNewPassword, "first", "second");
    ComPut(main, idPassword, "second");
    ComMethod(main, idNewPassword, "second", "");
    EXPECT_EQ(ComGet(main, idStyle), I2(cmpNotPasswordProtected));
    ComPut(main, idPassword, "anything at all");
    const CRef<CCABFile> loaded = SaveAndLoad();
    IDispatch* stored = Find(*loaded, "Main");
    EXPECT_EQ(ComGet(stored, idStyle), I2(cmpNotPasswordProtected | cmpVisible));
    ComPut(stored, idEncrypted, true);
}

// A locked component guards its file groups and cannot be referred to.
TEST_F(ComponentTest, ALockedComponentGuardsItsFileGroups) {
    AddGroup("Core");
    IDispatch* main = Add(Top(), "Main");
    Add(Top(), "Other");
    Call(GroupRefs(main), u"AddByName", "Core");
    ComMethod(main, idNewPassword, "", "key");
    const CRef<CCABFile> loaded = SaveAndLoad();
    IDispatch* group = Group(*loaded, "Core");
    const auto [number, message] = Failure([&] { ComPut(group, 13, false); });
    EXPECT_EQ(number, errComponentAccessDenied);
    EXPECT_EQ(message, "Access to feature(s) denied: Main");
    IDispatch* stored = Find(*loaded, "Main");
    IDispatch* other = Find(*loaded, "Other");
    EXPECT_EQ(Failure([&] { ComMethod(Required(other), idAddObject, stored); }).first, errComponentAccessDenied);
    EXPECT_EQ(Failure([&] { ComMethod(Required(other), idAddName, "Main"); }).first, errComponentAccessDenied);
    EXPECT_EQ(Count(Required(other)), 0);
    ComPut(stored, idPassword, "key");
    ComPut(group, 13, false);
    ComMethod(Required(other), idAddObject, stored);
    EXPECT_EQ(Count(Required(other)), 1);
}

// The stored form follows the header written: a component loaded with a
// digest is written as text only once its password has opened it, and a text
// becomes a digest.
TEST_F(ComponentTest, PasswordsChangeFormWithTheEngineVersionWritten) {
    ComMethod(Add(Top(), "Main"), idNewPassword, "", "key");
    const CRef<CCABFile> digestCabinet = SaveAndLoad();
    m_engineVersionMS = 0x00070000;
    EXPECT_EQ(ErrorOf([&] { SaveHeader(*digestCabinet, "old"); }), errComponentAccessDenied);
    ComPut(Find(*digestCabinet, "Main"), idPassword, "key");
    const std::string old = SaveHeader(*digestCabinet, "old");
    EXPECT_STREQ(Reader(old).FindComponent("Main").String(ComponentRecord::Password), "key");
    const CRef<CCABFile> textCabinet = Load(old);
    m_engineVersionMS = 0x00070001;
    const CRef<CCABFile> again = Load(SaveHeader(*textCabinet, "new"));
    EXPECT_EQ(Failure([&] { ComPut(Find(*again, "Main"), idPassword, "KEY"); }).first, errComponentPassword);
    ComPut(Find(*again, "Main"), idPassword, "key");
}

// A component that no parent lists but a reference names is made by the
// reference and loaded after the tree; its records are held to the same
// rule: a record the tree loaded already makes the cabinet corrupt. One that
// requires itself is let go with its cabinet all the same.
TEST_F(ComponentTest, ComponentsOutsideTheTreeLoadThroughTheirReferences) {
    const auto withLoose = [](std::initializer_list<LPCSTR> looseSubComponents) {
        return [=](CMediaDir& dir, const cabinet_image::Layout&) {
            const DWORD needs = cabinet_image::Component(dir, "Needs", {}, {}, false);
            dir.Set(needs, ComponentRecord::RequiredCount, 1);
            dir.Set(needs, ComponentRecord::Required, cabinet_image::NameTable(dir, {"Loose\\Part"}));
            const DWORD loose = cabinet_image::Component(dir, "Loose\\Part", {}, looseSubComponents, false);
            dir.Set(loose, ComponentRecord::RequiredCount, 1);
            dir.Set(loose, ComponentRecord::Required, cabinet_image::NameTable(dir, {"Loose\\Part"}));
        };
    };
    const auto load = [&](const cabinet_image::MoreRecords& more) {
        const std::vector<BYTE> bytes = cabinet_image::Build({}, more).bytes;
        Write("media1.hdr", std::string(bytes.begin(), bytes.end()));
        return Load(Home("media1.hdr"));
    };
    const CRef<CCABFile> loaded = load(withLoose({}));
    EXPECT_EQ(Count(Top(*loaded)), 2);
    IDispatch* required = Required(Find(*loaded, "Needs"));
    IDispatch* loose = Keep(ComGet(required, DISPID_VALUE, I4(1)));
    EXPECT_EQ(Text(ComGet(loose, idFullName)), "Loose\\Part");
    EXPECT_EQ(Text(ComGet(loose, idDescription)), "a component");
    EXPECT_EQ(Object(ComGet(loose, 1001)), required);
    EXPECT_EQ(Object(ComGet(Required(loose), DISPID_VALUE, I4(1))), loose);
    EXPECT_EQ(ErrorOf([&] { load(withLoose({"Main\\Docs"})); }), errCABCorrupted);
}
