/*
 * Checks the members that model objects share, asked through IDispatch by number: 1000 answers the
 * engine, 1001 the parent, 1002 the cabinet and 1006 a report. The first tests walk from a nested
 * item up to the engine, count references and try to write. The later ones let go of the fixture's
 * objects while one item is still held, and follow a failure into the engine's error object. They
 * rely on the fixture's engine, error, cabinet and items being alive at the start.
 */
#include "ModelFixture.h"

using CABFileObjectTest = ModelTest;

TEST_F(CABFileObjectTest, BaseMembersAnswerEngineParentAndCabinet) {
    AddAll(items.Get(), {"Parent"});
    IDispatch* item = Item("Parent").GetIDispatch(FALSE);
    Call(Item("Parent").Pieces().GetIDispatch(FALSE), u"Add", "Child");
    IDispatch* child = Item("Parent").Pieces().Find("Child")->GetIDispatch(FALSE);

    EXPECT_EQ(Object(ComGet(child, 1001)), Item("Parent").Pieces().GetIDispatch(FALSE));
    EXPECT_EQ(Object(ComGet(Item("Parent").Pieces().GetIDispatch(FALSE), 1001)), item);
    EXPECT_EQ(Object(ComGet(item, 1001)), items->GetIDispatch(FALSE));
    EXPECT_EQ(Object(Get(items.Get(), u"Parent")), cabinet->GetIDispatch(FALSE));
    EXPECT_EQ(Object(Get(cabinet.Get(), u"Parent")), engine->GetIDispatch(FALSE));
    for (IDispatch* object : {child, item, static_cast<IDispatch*>(items.Get()), static_cast<IDispatch*>(cabinet.Get())})
        EXPECT_EQ(Object(ComGet(object, 1000)), engine->GetIDispatch(FALSE));
    // The cabinet is left out of this loop, as 1002 is asked just of the objects inside it.
    for (IDispatch* object : {child, item, static_cast<IDispatch*>(items.Get())})
        EXPECT_EQ(Object(ComGet(object, 1002)), cabinet->GetIDispatch(FALSE));
}

TEST_F(CABFileObjectTest, MembersTakeTheirReferenceForTheCaller) {
    // AddRef returns the count after adding, so subtracting 1 gives the count before. The Release
    // that follows undoes the probe.
    const ULONG before = engine->AddRef() - 1;
    engine->Release();
    {
        // The variant owns the reference it was given and releases it at the end of the block,
        // after which the count must be back where it was.
        _variant_t answer = ComGet(items.Get(), 1000);
        EXPECT_EQ(engine->AddRef() - 1, before + 1);
        engine->Release();
    }
    EXPECT_EQ(engine->AddRef() - 1, before);
    engine->Release();
}

TEST_F(CABFileObjectTest, BaseMembersAreReadOnly) {
    for (DISPID id : {1000, 1001, 1002, 1006}) {
        try {
            ComPut(items.Get(), id, _variant_t(static_cast<IDispatch*>(items.Get())));
            ADD_FAILURE() << id;
        } catch (const _com_error& failure) {
            EXPECT_EQ(CString(static_cast<const char*>(failure.Description())), "Unable to write read-only property.");
        }
    }
}

TEST_F(CABFileObjectTest, DefaultReportIsEmpty) {
    _variant_t report = ComGet(items.Get(), 1006);
    EXPECT_EQ(Text(Get(Object(report), u"Text")), "");
    EXPECT_EQ(Text(Get(Object(report), u"Header")), "");
    EXPECT_EQ(items->GetReportTitle(), "");
}

// A detached object keeps working; the links whose target is gone answer Nothing.
TEST_F(CABFileObjectTest, ObjectOutlivesCabinetParentAndEngine) {
    AddAll(items.Get(), {"Kept"});
    CRef<CTestItem> kept(&Item("Kept"));
    // Kept only to compare addresses. The item itself must hold the engine, since the test gives
    // up its own reference below and the item still answers with it.
    CCmdTarget* engineObject = engine.Get();
    items = nullptr;
    cabinet = nullptr;
    engine = nullptr;
    error = nullptr;
    EXPECT_EQ(Object(Get(kept.Get(), u"Parent")), nullptr);
    EXPECT_EQ(Object(Get(kept.Get(), u"CABFile")), nullptr);
    EXPECT_EQ(Object(Get(kept.Get(), u"XCABEngine")), engineObject);
    EXPECT_EQ(Text(Get(kept.Get(), u"Name")), "Kept");
    // The item's own collection still works without a cabinet, and its lookup fails with the
    // ordinary error.
    EXPECT_EQ(Failure([&] { Call(Object(Get(kept.Get(), u"Pieces")), u"Remove", "Missing"); }).first,
              errItemNotInCollection);
}

// Failures go through the handler chain into the engine's error object.
TEST_F(CABFileObjectTest, FailureIsRecordedInTheEnginesErrorObject) {
    const auto [number, message] = Failure([&] { Get(items.Get(), u"Item", "Nobody"); });
    EXPECT_EQ(number, errItemNotInCollection);
    EXPECT_EQ(message, "Item not found in the collection: 'Nobody'");
    EXPECT_EQ(error->GetError().Number, errItemNotInCollection);
    EXPECT_EQ(error->GetError().SystemError, " ");
    EXPECT_EQ(error->GetError().Source, "");
}
