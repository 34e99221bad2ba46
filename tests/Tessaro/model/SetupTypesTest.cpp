#include "FileCabinet.h"
#include "MemberIds.h"

namespace {

// DISPIDs of ISetupType and of the collections.
enum : DISPID {
    idComponents = 0,
    idDescription = 1,
    idDisplayName = 2,
    idName = 3,
    idCount = 1003,
    idRemove = 1004,
    idAdd = 1005,
    idAddComponent = 1,
};

}  // namespace

class SetupTypesTest : public FileModelTest {
protected:
    IDispatch* Types(CCABFile& of) { return of.GetSetupTypes().GetIDispatch(FALSE); }
    IDispatch* Types() { return Types(*cabinet); }
    IDispatch* AddType(LPCSTR name) { return Keep(ComMethod(Types(), idAdd, name)); }
    IDispatch* Components(IDispatch* setupType) { return Keep(ComGet(setupType, idComponents)); }
    IDispatch* AddComponent(IDispatch* collection, LPCSTR name) { return Keep(ComMethod(collection, idAdd, name)); }
    IDispatch* TopComponents() { return cabinet->GetComponents().GetIDispatch(FALSE); }
    LONG Count(IDispatch* collection) { return static_cast<LONG>(ComGet(collection, idCount)); }
    // The names the items of a collection answer, in order (dispid: their name member).
    std::vector<CString> Names(IDispatch* collection, DISPID dispid) {
        std::vector<CString> names;
        for (LONG i = 1; i <= Count(collection); ++i)
            names.push_back(Text(ComGet(Keep(ComGet(collection, DISPID_VALUE, I4(i))), dispid)));
        return names;
    }
};

TEST_F(SetupTypesTest, MembersHaveTheirDispids) {
    IDispatch* typical = AddType("Typical");
    ExpectMemberIds(typical, {{u"Components", 0}, {u"Description", 1}, {u"DisplayName", 2}, {u"Name", 3},
                              {u"XCABEngine", 1000}, {u"Parent", 1001}, {u"CABFile", 1002}, {u"Report", 1006}});
    ExpectMemberIds(Types(), {{u"Item", 0}, {u"_NewEnum", -4}, {u"Count", 1003}, {u"Remove", 1004}, {u"Add", 1005}});
    EXPECT_EQ(Text(ComGet(typical, idDescription)), "");
    EXPECT_EQ(Object(ComGet(Components(typical), 1001)), typical);
    EXPECT_EQ(Failure([&] { ComPut(typical, idName, "Other"); }).second, "Unable to write read-only property.");
}

TEST_F(SetupTypesTest, NamesAreUniqueWithoutRegardToCase) {
    AddType("Setup");
    const auto [number, message] = Failure([&] { ComMethod(Types(), idAdd, "SETUP"); });
    EXPECT_EQ(number, errItemAlreadyInCollection);
    EXPECT_NE(message.Find("SETUP"), -1) << message;
    EXPECT_EQ(Failure([&] { ComGet(Types(), DISPID_VALUE, "Other"); }).first, errItemNotInCollection);
    EXPECT_EQ(Failure([&] { ComMethod(Types(), idRemove, "Other"); }).first, errItemNotInCollection);
    ComMethod(Types(), idRemove, "setup");
    EXPECT_EQ(Count(Types()), 0);
}

// Setup types reload in the stored order, with their texts and the very
// component objects of the tree.
TEST_F(SetupTypesTest, SetupTypesComeBackInOrderWithTheirComponents) {
    IDispatch* main = AddComponent(TopComponents(), "Main");
    IDispatch* docs = AddComponent(Keep(ComGet(main, 0)), "Docs");
    IDispatch* typical = AddType("Typical");
    IDispatch* compact = AddType("Compact");
    AddType("Custom");
    ComPut(typical, idDescription, "most");
    ComPut(typical, idDisplayName, "Typical setup");
    ComMethod(Components(typical), idAddComponent, docs);
    ComMethod(Components(typical), idAddComponent, main);
    ComMethod(Components(compact), idAddComponent, main);

    const std::string path = SaveHeader(*cabinet, "media");
    CMediaLibraryRead reader;
    reader.Open(path.c_str(), "");
    const CRecordView head = reader.GetDescriptor().Record(CABDescriptor::SetupTypes, SetupTypeTable::Size);
    ASSERT_EQ(head.Get(SetupTypeTable::Count), 3u);
    const CRecordView first = head.Table(SetupTypeTable::Records, 3, kTableEntrySize)
                                  .Record(TableEntry(0), SetupTypeRecord::Size);
    EXPECT_STREQ(first.String(SetupTypeRecord::Name), "Typical");
    ASSERT_EQ(first.Get(SetupTypeRecord::ComponentCount), 2u);
    EXPECT_STREQ(first.Table(SetupTypeRecord::Components, 2, kTableEntrySize).String(TableEntry(0)), "Main\\Docs");

    const CRef<CCABFile> loaded = Load(path);
    EXPECT_EQ(Names(Types(*loaded), idName), (std::vector<CString>{"Typical", "Compact", "Custom"}));
    IDispatch* stored = Keep(ComGet(Types(*loaded), DISPID_VALUE, "TYPICAL"));
    EXPECT_EQ(Text(ComGet(stored, idDescription)), "most");
    EXPECT_EQ(Text(ComGet(stored, idDisplayName)), "Typical setup");
    EXPECT_EQ(Names(Components(stored), 15), (std::vector<CString>{"Main\\Docs", "Main"}));
    EXPECT_EQ(Object(ComGet(Components(stored), DISPID_VALUE, I4(1))),
              Object(ComGet(loaded->GetComponents().GetIDispatch(FALSE), DISPID_VALUE, "Main\\Docs")));
    EXPECT_EQ(Count(Components(Keep(ComGet(Types(*loaded), DISPID_VALUE, "Custom")))), 0);

    // A component removed from the tree leaves the setup types, and so do
    // its sub-components.
    ComMethod(loaded->GetComponents().GetIDispatch(FALSE), idRemove, "Main");
    EXPECT_EQ(Count(Components(stored)), 0);
    EXPECT_EQ(Count(Components(Keep(ComGet(Types(*loaded), DISPID_VALUE, "Compact")))), 0);
}

TEST_F(SetupTypesTest, ACabinetWithoutSetupTypesStoresAnEmptyHead) {
    CMediaLibraryRead reader;
    reader.Open(SaveHeader(*cabinet, "media").c_str(), "");
    const CRecordView head = reader.GetDescriptor().Record(CABDescriptor::SetupTypes, SetupTypeTable::Size);
    ASSERT_FALSE(head.IsNone());
    EXPECT_EQ(head.Get(SetupTypeTable::Count), 0u);
    EXPECT_EQ(head.Get(SetupTypeTable::Records), 0u);
}

// A stored setup type whose name is taken already is skipped.
TEST_F(SetupTypesTest, ARecordOfANameLoadedAlreadyIsSkipped) {
    ComPut(AddType("Setup"), idDescription, "first");
    ComPut(AddType("Other"), idDescription, "second");
    const std::string path = SaveHeader(*cabinet, "media");
    std::string bytes = Read("media1.hdr");
    const size_t at = bytes.find("Other");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 5, "SETUP");
    Write("media1.hdr", bytes);
    const CRef<CCABFile> loaded = Load(path);
    EXPECT_EQ(Count(Types(*loaded)), 1);
    EXPECT_EQ(Text(ComGet(Keep(ComGet(Types(*loaded), DISPID_VALUE, I4(1))), idDescription)), "first");
}
