#include "DescriptorImage.h"
#include "ModelFixture.h"

#include <cstring>
#include <functional>

// The engine error number the work throws, 0 for none.
int ErrorNumberOf(const std::function<void()>& load) {
    try {
        load();
    } catch (const _Error& failure) {
        return failure.Number;
    }
    return 0;
}

// Tables written through both passes of the header image builder and read
// back through the record view.
class CABFileCollectionImplTest : public ModelTest {
protected:
    // The descriptor image the writes make; write answers nothing, it stores
    // what it needs into the descriptor head.
    static CRecordView Build(const std::function<void(CMediaDir&)>& write) {
        return ViewOf(BuildDescriptorImage(write));
    }
    // The table of collection at RegistrySets, its count at FileCount.
    static CRecordView BuildTable(CCABFileCollectionImpl<CTestItem>& collection) {
        return Build([&](CMediaDir& builder) {
            builder.Set(0, CABDescriptor::FileCount, static_cast<DWORD>(collection.GetCount()));
            builder.Set(0, CABDescriptor::RegistrySets, collection.WriteTable(builder));
        });
    }
    template <class C>
    static CRecordView BuildHeaded(C& collection) {
        return Build([&](CMediaDir& builder) { builder.Set(0, CABDescriptor::SetupTypes, collection.WriteTable(builder)); });
    }
    template <class C>
    static std::vector<CString> Names(C& collection) {
        std::vector<CString> names;
        for (const auto& entry : collection.GetItems())
            names.push_back(entry.second->GetName());
        return names;
    }
    template <class C>
    CRef<C> NewCollection() {
        return CRef<C>::Adopt(new C(*cabinet));
    }
    void Put(const char* item, const char16_t* member, const _variant_t& value) {
        ComPut(&Item(item), IdOf(&Item(item), member), value);
    }
    _variant_t GetOf(CTestItem& item, const char16_t* member) { return Get(&item, member); }
};

TEST_F(CABFileCollectionImplTest, RecordsRoundTrip) {
    AddAll(items.Get(), {"Setup", "Other"});
    Put("Setup", u"Note", "first");
    Put("Setup", u"Value", _variant_t(LONG(-5)));
    Put("Setup", u"Visible", true);
    Put("Setup", u"Shared", true);
    AddAll(&Item("Setup").Pieces(), {"P1", "P2"});
    ComPut(Item("Setup").Pieces().Find("P1"), 2, _variant_t(LONG(7)));
    Put("Other", u"Value", _variant_t(LONG(0x7FFFFFFF)));
    Put("Other", u"Fixed", true);

    const CRecordView descriptor = BuildTable(*items);
    CRef<CTestItems> loaded = NewCollection<CTestItems>();
    loaded->LoadTable(descriptor, CABDescriptor::RegistrySets, descriptor.Get(CABDescriptor::FileCount));

    EXPECT_EQ(Names(*loaded), (std::vector<CString>{"Setup", "Other"}));
    CTestItem& setup = *loaded->Find("Setup");
    EXPECT_EQ(Text(GetOf(setup, u"Note")), "first");
    EXPECT_EQ(static_cast<LONG>(GetOf(setup, u"Value")), -5);
    EXPECT_TRUE(static_cast<bool>(GetOf(setup, u"Visible")));
    EXPECT_FALSE(static_cast<bool>(GetOf(setup, u"Fixed")));
    EXPECT_TRUE(static_cast<bool>(GetOf(setup, u"Shared")));
    EXPECT_EQ(Names(setup.Pieces()), (std::vector<CString>{"P1", "P2"}));
    EXPECT_EQ(static_cast<LONG>(GetOf(*setup.Pieces().Find("P1"), u"Value")), 7);
    EXPECT_EQ(Object(GetOf(*setup.Pieces().Find("P1"), u"Parent")), &setup.Pieces());
    CTestItem& other = *loaded->Find("Other");
    EXPECT_EQ(static_cast<LONG>(GetOf(other, u"Value")), 0x7FFFFFFF);
    EXPECT_TRUE(static_cast<bool>(GetOf(other, u"Fixed")));
    EXPECT_FALSE(static_cast<bool>(GetOf(other, u"Shared")));
}

// Flags, the count with its flag bit, and strings pooled in the write order.
TEST_F(CABFileCollectionImplTest, RecordBytesFollowTheLayout) {
    AddAll(items.Get(), {"Setup", "Other"});
    Put("Setup", u"Note", "first");
    Put("Setup", u"Visible", true);
    Put("Setup", u"Shared", true);
    AddAll(&Item("Setup").Pieces(), {"P1", "P2"});
    Put("Other", u"Fixed", true);

    const CRecordView descriptor = BuildTable(*items);
    const CRecordView offsets = descriptor.Table(CABDescriptor::RegistrySets, 2, kTableEntrySize);
    const CRecordView setup = offsets.Record(TableEntry(0), TestItemRecord::Size);
    const CRecordView other = offsets.Record(TableEntry(1), TestItemRecord::Size);
    EXPECT_EQ(setup.Get(TestItemRecord::Style), 0x0003);  // visible; bit 1 inverted: not fixed
    EXPECT_EQ(other.Get(TestItemRecord::Style), 0x0000);
    EXPECT_EQ(setup.Get(TestItemRecord::PieceCount), 0x8002);
    EXPECT_EQ(other.Get(TestItemRecord::PieceCount), 0);
    EXPECT_EQ(other.Get(TestItemRecord::Pieces), 0u);
    EXPECT_LT(setup.Get(TestItemRecord::Note), setup.Get(TestItemRecord::Name));
    EXPECT_STREQ(other.String(TestItemRecord::Note), "");  // an empty text is pooled, never 0
    EXPECT_GT(setup.Get(TestItemRecord::Pieces), setup.GetOffset());  // the pieces follow their owner
}

TEST_F(CABFileCollectionImplTest, EmptyCollectionWritesNoTable) {
    CMediaDir builder;
    EXPECT_EQ(items->WriteTable(builder), 0u);
    EXPECT_EQ(builder.GetRecordBytes(), 0u);
}

TEST_F(CABFileCollectionImplTest, HeadIsWrittenEvenWhenEmpty) {
    auto headed = NewCollection<CTestHeadedItems>();
    CRecordView descriptor = BuildHeaded(*headed);
    const CRecordView head = descriptor.Record(CABDescriptor::SetupTypes, SetupTypeTable::Size);
    EXPECT_FALSE(head.IsNone());
    EXPECT_EQ(head.Get(SetupTypeTable::Count), 0u);
    EXPECT_EQ(head.Get(SetupTypeTable::Records), 0u);

    AddAll(headed.Get(), {"Z", "Y", "X"});
    descriptor = BuildHeaded(*headed);
    auto loaded = NewCollection<CTestHeadedItems>();
    loaded->LoadTable(descriptor, CABDescriptor::SetupTypes, 0);
    EXPECT_EQ(Names(*loaded), (std::vector<CString>{"Z", "Y", "X"}));
}

// Hash order: by bucket, and within a bucket the item written last first.
TEST_F(CABFileCollectionImplTest, HashedItemsReloadInHashOrder) {
    auto hashed = NewCollection<CTestHashedItems>();
    AddAll(hashed.Get(), {"B", "A", "DD"});  // "A" and "DD" share bucket 65
    const CRecordView descriptor = BuildHeaded(*hashed);
    EXPECT_EQ(descriptor.Record(CABDescriptor::SetupTypes, TextSubTable::Size).Get(TextSubTable::Count), 3u);
    auto loaded = NewCollection<CTestHashedItems>();
    loaded->LoadTable(descriptor, CABDescriptor::SetupTypes, 0);
    EXPECT_EQ(Names(*loaded), (std::vector<CString>{"DD", "A", "B"}));
}

TEST_F(CABFileCollectionImplTest, ReferencesStoreNamesAndResolveOnLoad) {
    AddAll(items.Get(), {"Alpha", "Beta", "Gamma"});
    auto refs = CRef<CTestItemRefs>::Adopt(new CTestItemRefs(Item("Alpha"), *items));
    for (const char* name : {"Gamma", "Alpha", "Beta"})
        ComMethod(refs.Get(), 1, _variant_t(items->Find(name)->GetIDispatch(FALSE)));
    // The header holds records of the names given.
    const auto buildHolding = [&](std::initializer_list<LPCSTR> held) {
        return Build([&](CMediaDir& builder) {
            for (LPCSTR name : held)
                builder.AddFileGroup(name, builder.AllocFileGroups(1));
            builder.Set(0, CABDescriptor::RegistrySets, refs->WriteTable(builder));
        });
    };
    const CRecordView descriptor = buildHolding({"Alpha", "Beta", "Gamma"});
    const CRecordView names = descriptor.Table(CABDescriptor::RegistrySets, 3, kTableEntrySize);
    EXPECT_STREQ(names.String(TableEntry(0)), "Gamma");

    auto loaded = CRef<CTestItemRefs>::Adopt(new CTestItemRefs(Item("Beta"), *items));
    loaded->LoadTable(descriptor, CABDescriptor::RegistrySets, 3);
    EXPECT_EQ(Names(*loaded), (std::vector<CString>{"Gamma", "Alpha", "Beta"}));
    EXPECT_EQ(loaded->Find("Gamma"), items->Find("Gamma"));

    // A header is never written naming what it holds no record of.
    try {
        buildHolding({"Beta", "Gamma"});
        ADD_FAILURE() << "written";
    } catch (const _Error& refused) {
        EXPECT_EQ(refused.Number, errInvalidArgument);
        EXPECT_EQ(refused.Source, "Alpha");
    }

    // A stored reference to nothing the cabinet holds, as other writers leave
    // them, is passed over.
    Call(items.Get(), u"Remove", "Alpha");
    auto dangling = CRef<CTestItemRefs>::Adopt(new CTestItemRefs(Item("Beta"), *items));
    dangling->LoadTable(descriptor, CABDescriptor::RegistrySets, 3);
    EXPECT_EQ(Names(*dangling), (std::vector<CString>{"Gamma", "Beta"}));
}

TEST_F(CABFileCollectionImplTest, ARecordWhoseNameIsPresentIsSkipped) {
    AddAll(items.Get(), {"Setup"});
    Put("Setup", u"Note", "stored");
    const CRecordView descriptor = BuildTable(*items);
    CRef<CTestItems> loaded = NewCollection<CTestItems>();
    AddAll(loaded.Get(), {"SETUP"});
    loaded->LoadTable(descriptor, CABDescriptor::RegistrySets, 1);
    EXPECT_EQ(Names(*loaded), (std::vector<CString>{"SETUP"}));
    EXPECT_EQ(Text(GetOf(*loaded->Find("Setup"), u"Note")), "");
}

// A hash chain that comes back to itself, and tables that leave the block.
TEST_F(CABFileCollectionImplTest, MalformedTablesAreCorrupt) {
    std::vector<BYTE> block(400);
    StoreLE<DWORD>(&block[0], 4);                 // the head
    StoreLE<DWORD>(&block[8], 300);               // bucket 0
    StoreLE<DWORD>(&block[300 + 4], 320);         // node: record
    StoreLE<DWORD>(&block[300 + 8], 300);         // node: next is itself
    StoreLE<DWORD>(&block[320], 360);             // record: name
    std::memcpy(&block[360], "Loop", 5);
    const CRecordView view(std::make_shared<const std::vector<BYTE>>(block));
    auto hashed = NewCollection<CTestHashedItems>();
    EXPECT_EQ(ErrorNumberOf([&] { hashed->LoadTable(view, RefField{0}, 0); }), errCABCorrupted);

    StoreLE<DWORD>(&block[0], 396);  // a table that runs past the end
    const CRecordView outside(std::make_shared<const std::vector<BYTE>>(block));
    EXPECT_EQ(ErrorNumberOf([&] { items->LoadTable(outside, RefField{0}, 2); }), errCABCorrupted);
    EXPECT_EQ(ErrorNumberOf([&] { items->LoadTable(outside, RefField{0}, 0x40000000); }), errCABCorrupted);
}

// Fills a collection with count items named by number, straight through CreateItem.
template <class C>
void Fill(C& collection, DWORD count) {
    for (DWORD i = collection.GetCount(); i < count; ++i) {
        CString name;
        name.Format("%u", i);
        collection.CreateItem(name)->SetName(name);
    }
}

// A count one past what its stored field holds fails the save with 119
// instead of being stored cut; the largest one that fits is stored as it is.
TEST_F(CABFileCollectionImplTest, CountsPastTheirStoredWidthAreRefused) {
    AddAll(items.Get(), {"Owner"});
    CTestItems& pieces = Item("Owner").Pieces();
    Fill(pieces, 0x7FFF);  // 15 bits beside the Shared flag
    const CRecordView record = BuildTable(*items).Table(CABDescriptor::RegistrySets, 1, kTableEntrySize)
                                   .Record(TableEntry(0), TestItemRecord::Size);
    EXPECT_EQ(record.Get(TestItemRecord::PieceCount), 0x7FFF);
    Fill(pieces, 0x8000);
    EXPECT_EQ(ErrorNumberOf([&] { BuildTable(*items); }), errInvalidArgument);

    auto shortHead = NewCollection<CTestShortHeadedItems>();  // a u16 count in its head
    Fill(*shortHead, 0x10000);
    EXPECT_EQ(ErrorNumberOf([&] { BuildHeaded(*shortHead); }), errInvalidArgument);
}

struct VersionCase {
    const char* name;
    RecordContext context;
    DWORD recordSize;
    bool keepsExtra;
    WORD storedValue;  // of the value 0x1234
};

class VersionedRecordTest : public ModelTest, public ::testing::WithParamInterface<VersionCase> {};

// The builder's context decides the record's size and fields, the view's
// context how they are read back.
TEST_P(VersionedRecordTest, RecordsFollowTheirCabinetsVersions) {
    const VersionCase& version = GetParam();
    auto written = CRef<CTestVersionedItems>::Adopt(new CTestVersionedItems(*cabinet));
    AddAll(written.Get(), {"First", "Second"});
    for (auto& [name, item] : written->GetItems()) {
        item->m_value = 0x1234;
        item->m_extra = "extra";
    }
    std::vector<BYTE> image = BuildDescriptorImage([&](CMediaDir& builder) {
        builder.SetContext(version.context);
        builder.Set(0, CABDescriptor::RegistrySets, written->WriteTable(builder));
    });
    const CRecordView descriptor(std::make_shared<const std::vector<BYTE>>(std::move(image)), version.context);
    const CRecordView offsets = descriptor.Table(CABDescriptor::RegistrySets, 2, kTableEntrySize);
    EXPECT_EQ(offsets.Get(TableEntry(1)) - offsets.Get(TableEntry(0)), version.recordSize);
    EXPECT_EQ(offsets.Record(TableEntry(0), version.recordSize).Get(TestVersionedRecord::Value), version.storedValue);

    auto loaded = CRef<CTestVersionedItems>::Adopt(new CTestVersionedItems(*cabinet));
    loaded->LoadTable(descriptor, CABDescriptor::RegistrySets, 2);
    ASSERT_EQ(loaded->GetCount(), 2);
    EXPECT_EQ(loaded->Find("Second")->m_value, 0x1234);
    EXPECT_EQ(loaded->Find("Second")->m_extra, version.keepsExtra ? "extra" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Versions, VersionedRecordTest,
    ::testing::Values(VersionCase{"ver60", {ver60, 600}, TestVersionedRecord::SizeBefore70, false, 0x1234},
                      VersionCase{"ver70", {ver70, 700}, TestVersionedRecord::Size, true, 0x1234},
                      VersionCase{"ver95Engine701", {ver95, 701}, TestVersionedRecord::Size, true, 0x1234 ^ 0x5A5A}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return info.param.name; });

TEST(RecordLayout, DeclarationMistakesAreCaught) {
    using L = CRecordLayout<CTestItem>;
    auto nothing = [](CTestItem&, CMediaDir&, DWORD) {};
    auto none = [](CTestItem&, const CRecordView&) {};
    EXPECT_THROW(L(8, {L::Custom(0, 4, nothing, none), L::Custom(2, 4, nothing, none)}), std::logic_error);
    EXPECT_THROW(L(4, {L::Custom(0, 8, nothing, none)}), std::logic_error);
    EXPECT_THROW(L(8, {L::Custom(4, 4, nothing, none), L::Custom(0, 4, nothing, none)}), std::logic_error);
    EXPECT_THROW(L(8, {L::Custom(0, 4, nothing, none), L::Custom(4, 4, nothing, none)}, {4}), std::logic_error);
    EXPECT_THROW(L(8, {L::Custom(0, 4, nothing, none), L::Custom(4, 4, nothing, none)}, {4, 4}), std::logic_error);
    EXPECT_THROW(L(8, {L::Custom(0, 4, nothing, none)}, {2}), std::logic_error);
    EXPECT_NO_THROW(L(8, {L::Custom(0, 4, nothing, none), L::Custom(4, 4, nothing, none)}, {4, 0}));
    // A size must hold every field of the formats it serves.
    EXPECT_THROW(L({{ver60, 4}, {ver70, 8}}, {L::Custom(0, 4, nothing, none), L::Custom(4, 4, nothing, none)}),
                 std::logic_error);
    EXPECT_THROW(L({{ver52, 4}, {ver70, 8}}, {L::Custom(0, 4, nothing, none), L::Since(ver60, L::Custom(4, 4, nothing, none))}),
                 std::logic_error);
    EXPECT_THROW(L({{ver70, 8}, {ver60, 4}}, {L::Custom(0, 4, nothing, none)}), std::logic_error);
    EXPECT_NO_THROW(L({{ver60, 4}, {ver70, 8}}, {L::Custom(0, 4, nothing, none), L::Since(ver70, L::Custom(4, 4, nothing, none))}));
}
