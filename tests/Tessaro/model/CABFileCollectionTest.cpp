#include "ModelFixture.h"

#include <algorithm>
#include <array>

class CABFileCollectionTest : public ModelTest {
protected:
    void SetUp() override { AddAll(items.Get(), {"Setup", "1", "Third"}); }

    CString NameAt(const VARIANT& index) { return Text(Get(Object(Get(items.Get(), u"Item", index)), u"Name")); }
    static bool IsAlive(const CWeakRef<CTestItem>& item) { return item.Get() != nullptr; }
};

TEST_F(CABFileCollectionTest, MembersHaveTheirDispatchIds) {
    const std::pair<const char16_t*, DISPID> members[] = {{u"Count", 1003}, {u"Item", 0},   {u"_NewEnum", -4},
                                                          {u"Remove", 1004}, {u"Add", 1005}, {u"XCABEngine", 1000},
                                                          {u"Parent", 1001}, {u"CABFile", 1002}, {u"Report", 1006}};
    for (const auto& [name, id] : members)
        EXPECT_EQ(IdOf(items.Get(), name), id) << CString(name);
    EXPECT_EQ(static_cast<LONG>(Get(items.Get(), u"Count")), 3);
}

TEST_F(CABFileCollectionTest, ItemByPositionOrNameWithoutCase) {
    short two = 2;
    VARIANT byReference{};
    byReference.vt = VT_I2 | VT_BYREF;
    byReference.piVal = &two;
    const std::pair<_variant_t, const char*> found[] = {
        {_variant_t(LONG(1)), "Setup"},
        {_variant_t(LONG(3)), "Third"},
        {_variant_t(static_cast<SHORT>(3)), "Third"},
        {_variant_t(static_cast<USHORT>(1)), "Setup"},
        {_variant_t(byReference), "1"},
        {_variant_t(1.0), "1"},  // a double is a name, not a position
        {_variant_t("sEtUp"), "Setup"},
        {_variant_t("THIRD"), "Third"},
    };
    for (const auto& [index, name] : found)
        EXPECT_EQ(NameAt(index), name) << name;
}

TEST_F(CABFileCollectionTest, ItemNotFoundNamesTheIndex) {
    VARIANT null{};
    null.vt = VT_NULL;
    const std::pair<_variant_t, const char*> missing[] = {
        {_variant_t(LONG(0)), "'0'"},      {_variant_t(LONG(4)), "'4'"},   {_variant_t(-LONG(1)), "'-1'"},
        {_variant_t(2.0), "'2'"},     {_variant_t("Nobody"), "'Nobody'"}, {_variant_t(""), "''"},
        {_variant_t(null), "''"},
    };
    for (const auto& [index, key] : missing) {
        const auto [number, message] = Failure([&, &index = index] { Get(items.Get(), u"Item", index); });
        EXPECT_EQ(number, errItemNotInCollection) << key;
        EXPECT_EQ(message, CString("Item not found in the collection: ") + key);
    }
}

TEST_F(CABFileCollectionTest, AddOfATakenNameFails) {
    _variant_t added = Call(items.Get(), u"Add", "Fourth");
    EXPECT_EQ(Text(Get(Object(added), u"Name")), "Fourth");
    EXPECT_EQ(Object(added), Object(Get(items.Get(), u"Item", LONG(4))));
    const auto [number, message] = Failure([&] { Call(items.Get(), u"Add", "SETUP"); });
    EXPECT_EQ(number, errItemAlreadyInCollection);
    EXPECT_EQ(message, "Item can't be added to collection: 'SETUP'. Item with this name already exists in collection");
    EXPECT_EQ(static_cast<LONG>(Get(items.Get(), u"Count")), 4);
    EXPECT_EQ(Item("setup").GetName(), "Setup");
}

TEST_F(CABFileCollectionTest, RemoveShiftsPositionsAndKeepsNames) {
    CWeakRef<CTestItem> removed(&Item("Setup"));
    Call(items.Get(), u"Remove", LONG(1));
    EXPECT_FALSE(IsAlive(removed));
    EXPECT_EQ(NameAt(_variant_t(LONG(1))), "1");
    EXPECT_EQ(NameAt(_variant_t(LONG(2))), "Third");
    EXPECT_EQ(NameAt(_variant_t("third")), "Third");
    EXPECT_EQ(Failure([&] { Call(items.Get(), u"Remove", "Setup"); }).first, errItemNotInCollection);
    EXPECT_EQ(Failure([&] { Call(items.Get(), u"Remove", LONG(3)); }).first, errItemNotInCollection);

    Call(items.Get(), u"Remove", "THIRD");
    EXPECT_EQ(static_cast<LONG>(Get(items.Get(), u"Count")), 1);
}

// The collection's reference goes; a client's keeps the item.
TEST_F(CABFileCollectionTest, RemovedItemLivesWhileAClientHoldsIt) {
    _variant_t held = Get(items.Get(), u"Item", "Third");
    Call(items.Get(), u"Remove", "Third");
    EXPECT_EQ(Text(Get(Object(held), u"Name")), "Third");
    Call(items.Get(), u"Add", "Third");
    EXPECT_NE(Object(Get(items.Get(), u"Item", "Third")), Object(held));
}

TEST_F(CABFileCollectionTest, RemoveRefusedByTheItemClass) {
    AddAll(items.Get(), {"Fixed"});
    const auto [number, message] = Failure([&] { Call(items.Get(), u"Remove", LONG(4)); });
    EXPECT_EQ(number, errItemCannotBeRemoved);
    EXPECT_EQ(message, "Item can't be removed from collection: '4'");
    EXPECT_EQ(static_cast<LONG>(Get(items.Get(), u"Count")), 4);
}

TEST_F(CABFileCollectionTest, EnumeratorSteps) {
    AddAll(items.Get(), {"Four", "Five"});
    _variant_t unknown = Get(items.Get(), u"_NewEnum");
    ASSERT_EQ(unknown.vt, VT_UNKNOWN);
    IEnumVARIANT* enumerator = nullptr;
    ASSERT_EQ(unknown.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&enumerator)), S_OK);
    CRef<IEnumVARIANT> owned = CRef<IEnumVARIANT>::Adopt(enumerator);

    std::array<_variant_t, 3> got;
    ULONG fetched = 0;
    EXPECT_EQ(enumerator->Next(3, got.data(), &fetched), S_OK);
    EXPECT_EQ(fetched, 3u);
    EXPECT_EQ(got[0].vt, VT_DISPATCH);
    EXPECT_EQ(Text(Get(got[2].pdispVal, u"Name")), "Third");
    std::fill(got.begin(), got.end(), _variant_t());
    EXPECT_EQ(enumerator->Next(3, got.data(), &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(Text(Get(got[1].pdispVal, u"Name")), "Five");
    EXPECT_EQ(enumerator->Next(1, got.data(), &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);

    EXPECT_EQ(enumerator->Reset(), S_OK);
    EXPECT_EQ(enumerator->Skip(5), S_OK);
    EXPECT_EQ(enumerator->Reset(), S_OK);
    EXPECT_EQ(enumerator->Skip(6), S_FALSE);
    EXPECT_EQ(enumerator->Next(0, nullptr, &fetched), E_POINTER);
    EXPECT_EQ(enumerator->Next(2, got.data(), nullptr), E_POINTER);
}

// The enumerator holds its own references on what it enumerates.
TEST_F(CABFileCollectionTest, EnumeratorSurvivesChangeAndReleaseOfItsCollection) {
    _variant_t unknown = Get(items.Get(), u"_NewEnum");
    IEnumVARIANT* enumerator = nullptr;
    ASSERT_EQ(unknown.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&enumerator)), S_OK);
    CRef<IEnumVARIANT> owned = CRef<IEnumVARIANT>::Adopt(enumerator);
    IEnumVARIANT* clone = nullptr;
    ASSERT_EQ(enumerator->Clone(&clone), S_OK);
    CRef<IEnumVARIANT> ownedClone = CRef<IEnumVARIANT>::Adopt(clone);

    Call(items.Get(), u"Remove", LONG(2));
    AddAll(items.Get(), {"Four", "Five", "Six"});
    items = nullptr;

    for (const char* name : {"Setup", "1", "Third"}) {
        _variant_t next;
        ASSERT_EQ(enumerator->Next(1, &next, nullptr), S_OK);
        EXPECT_EQ(Text(Get(next.pdispVal, u"Name")), name);
    }
    _variant_t first;
    ASSERT_EQ(clone->Next(1, &first, nullptr), S_OK);
    EXPECT_EQ(Text(Get(first.pdispVal, u"Name")), "Setup");
}

// Items that refuse removal still go with the collection; a client's item stays usable.
TEST_F(CABFileCollectionTest, FinalReleaseLetsEveryItemGo) {
    AddAll(items.Get(), {"Fixed1", "Fixed2"});
    CRef<CTestItem> held(&Item("Fixed1"));
    CWeakRef<CTestItem> fixed(&Item("Fixed2"));
    CWeakRef<CTestItem> free(&Item("Third"));
    items = nullptr;
    EXPECT_FALSE(IsAlive(fixed));
    EXPECT_FALSE(IsAlive(free));
    EXPECT_EQ(Text(Get(held.Get(), u"Name")), "Fixed1");
    EXPECT_EQ(Object(Get(held.Get(), u"Parent")), nullptr);
}

// Every order of releasing a nested tree and the client's references to it.
TEST_F(ModelTest, ReleaseInAnyOrder) {
    std::array<int, 5> order = {0, 1, 2, 3, 4};
    do {
        std::array<CRef<CCmdTarget>, 5> held;
        held[0] = CRef<CCmdTarget>::Adopt(new CCmdTarget());
        CRef<CError> errorObject = CRef<CError>::Adopt(new CError("CAB Engine"));
        CRef<CCABFile> file = CRef<CCABFile>::Adopt(new CCABFile(*held[0], *errorObject));
        held[1] = CRef<CCmdTarget>(file.Get());
        CRef<CTestItems> top = CRef<CTestItems>::Adopt(new CTestItems(*file));
        held[2] = CRef<CCmdTarget>(top.Get());
        AddAll(top.Get(), {"Item"});
        held[3] = CRef<CCmdTarget>(top->Find("Item"));
        AddAll(&top->Find("Item")->Pieces(), {"Piece"});
        held[4] = CRef<CCmdTarget>(top->Find("Item")->Pieces().Find("Piece"));
        file = nullptr;
        top = nullptr;
        errorObject = nullptr;
        for (int index : order) {
            if (index > 0)
                ComGet(held[index].Get(), 1001);  // every object of the cabinet still answers
            held[index] = nullptr;
        }
    } while (std::next_permutation(order.begin(), order.end()));
}
