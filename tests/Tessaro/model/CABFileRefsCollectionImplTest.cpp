/*
 * Checks a collection that refers to items held elsewhere in the cabinet. Adding goes by object or
 * by name and must end at the cabinet's own item, sharing it by one reference without changing its
 * parent. What is not such an item is refused, and the refusal names Add as its source. Removing
 * an entry or releasing the collection must give back just that reference. The fixture fills the
 * items before it makes the collection, as the collection is built on the item "Alpha".
 */
#include "ModelFixture.h"

#include "EngineStrings.h"
#include "ReportStrings.h"

class CABFileRefsCollectionImplTest : public ModelTest {
protected:
    void SetUp() override {
        AddAll(items.Get(), {"Alpha", "Beta", "Fixed"});
        refs = CRef<CTestItemRefs>::Adopt(new CTestItemRefs(Item("Alpha"), *items));
    }
    // Method 1 is Add, which the first test confirms by name. Going through IDispatch also
    // exercises the conversion of the argument.
    void Refer(IDispatch* item) { ComMethod(refs.Get(), 1, _variant_t(item)); }
    // Release returns the count that remains, so this pair reads the count and leaves it
    // unchanged.
    ULONG RefsOf(CCmdTarget& object) {
        object.AddRef();
        return object.Release();
    }

    CRef<CTestItemRefs> refs;
};

TEST_F(CABFileRefsCollectionImplTest, AddRefersToTheCabinetsOwnItem) {
    EXPECT_EQ(IdOf(refs.Get(), u"Add"), 1);
    const ULONG before = RefsOf(Item("Beta"));
    Refer(Item("Beta").GetIDispatch(FALSE));
    // Adding the same item twice must leave one entry and one extra reference.
    Refer(Item("Beta").GetIDispatch(FALSE));
    EXPECT_EQ(static_cast<LONG>(Get(refs.Get(), u"Count")), 1);
    EXPECT_EQ(RefsOf(Item("Beta")), before + 1);
    EXPECT_EQ(Object(Get(refs.Get(), u"Item", "BETA")), Item("Beta").GetIDispatch(FALSE));
    // The item keeps the parent it was made under.
    EXPECT_EQ(Object(Get(Object(Get(refs.Get(), u"Item", LONG(1))), u"Parent")), items->GetIDispatch(FALSE));
}

TEST_F(CABFileRefsCollectionImplTest, AddRefusesWhatIsNoItemOfTheCabinet) {
    // The second collection belongs to the same cabinet and holds the right kind of item, but it
    // is not the one the cabinet looks items up in, so "Stranger" is unknown there.
    CRef<CTestItems> other = CRef<CTestItems>::Adopt(new CTestItems(*cabinet));
    AddAll(other.Get(), {"Stranger"});
    const auto [number, message] = Failure([&] { Refer(other->Find("Stranger")->GetIDispatch(FALSE)); });
    EXPECT_EQ(number, errReferanceToItemNotInCAB);
    EXPECT_EQ(message, "Can't add reference to item that doesn't exist in CAB: 'Stranger'");
    EXPECT_EQ(error->GetError().Source, "CCABFileRefsCollectionImpl::Add");

    // An object of the wrong kind and a null pointer get the same answer, and neither leaves an
    // entry behind.
    for (IDispatch* notAnItem : {static_cast<IDispatch*>(items.Get()), static_cast<IDispatch*>(nullptr)}) {
        EXPECT_EQ(Failure([&] { Refer(notAnItem); }).first, errInvalidArgument);
        EXPECT_EQ(error->GetError().Source, "CCABFileRefsCollectionImpl::Add");
    }
    EXPECT_EQ(static_cast<LONG>(Get(refs.Get(), u"Count")), 0);
}

// A dispatch interface of some other kind of object, which counts the calls it gets.
class CForeignDispatch : public IDispatch {
public:
    HRESULT QueryInterface(REFIID, void** object) override {
        ++calls;
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The comma counts the call and then returns the fixed value. The object lives on the stack,
    // so its count means nothing and it never deletes itself.
    ULONG AddRef() override { return ++calls, 1; }
    ULONG Release() override { return ++calls, 1; }
    HRESULT GetTypeInfoCount(UINT*) override { return ++calls, E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return ++calls, E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return ++calls, E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return ++calls, E_NOTIMPL;
    }
    int calls = 0;
};

// An object that is not ours is refused without being looked into.
TEST_F(CABFileRefsCollectionImplTest, AddRefusesAForeignObject) {
    CForeignDispatch foreign;
    ASSERT_EQ(CCmdTarget::FromIDispatch(&foreign), nullptr);
    EXPECT_EQ(refs->GetCount(), 0);
    try {
        // Called directly and not through IDispatch, so the failure arrives as the model's own
        // _Error.
        refs->Add(&foreign);
        FAIL() << "a foreign object was taken";
    } catch (const _Error& failure) {
        EXPECT_EQ(failure.Number, errInvalidArgument);
        EXPECT_EQ(failure.Source, "CCABFileRefsCollectionImpl::Add");
    }
    // Zero calls shows that the object was told apart without even a QueryInterface or an AddRef.
    EXPECT_EQ(foreign.calls, 0);
    EXPECT_EQ(refs->GetCount(), 0);
}

TEST_F(CABFileRefsCollectionImplTest, AddByNameResolvesInTheCabinet) {
    EXPECT_EQ(Object(ComMethod(refs.Get(), 1005, "beta")), Item("Beta").GetIDispatch(FALSE));
    EXPECT_EQ(Failure([&] { ComMethod(refs.Get(), 1005, "Gamma"); }).first, errItemAlreadyInCollection);
}

// Leaving a reference collection leaves the item where it is held.
TEST_F(CABFileRefsCollectionImplTest, RemoveAndFinalReleaseLeaveTheItems) {
    Refer(Item("Beta").GetIDispatch(FALSE));
    Refer(Item("Fixed").GetIDispatch(FALSE));
    // Read while the collection still refers to "Fixed", so releasing the collection must lower it
    // by exactly one.
    const ULONG fixed = RefsOf(Item("Fixed"));
    Call(refs.Get(), u"Remove", "beta");
    EXPECT_EQ(Text(Get(Object(Get(items.Get(), u"Item", "Beta")), u"Name")), "Beta");
    refs = nullptr;
    EXPECT_EQ(RefsOf(Item("Fixed")), fixed - 1);
    EXPECT_EQ(static_cast<LONG>(Get(items.Get(), u"Count")), 3);
}

TEST_F(CABFileRefsCollectionImplTest, ReportListsTheNamesInQuotes) {
    Refer(Item("Beta").GetIDispatch(FALSE));
    Refer(Item("Alpha").GetIDispatch(FALSE));
    _variant_t report = Get(refs.Get(), u"Report");
    // The lines follow the order of adding, not the alphabet: "Beta" was added first.
    EXPECT_EQ(Text(Get(Object(report), u"Text")), "\t\t\"Beta\"\r\n\t\t\"Alpha\"\r\n");
    EXPECT_EQ(Text(Get(Object(report), u"Header")), EngineString(IDS_REPORT_COMPONENT_REFS_TITLE));
}
