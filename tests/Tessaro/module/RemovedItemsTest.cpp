// Removing components, file groups and setup types as a client does, through
// the engine module: every reference to what was removed, and to everything
// under it, goes at once, whoever still holds the objects; and a save never
// writes a name that its header does not hold.
#include "SaveClient.h"

#include "Tessaro40.h"

#include "support/CabinetImage.h"

#include <algorithm>

namespace {

using namespace save_client;

enum : DISPID {
    cabSetupTypes = Tessaro40::ICABFile::SetupTypes,
    compRequired = Tessaro40::IComponent::RequiredComponents,
    compFullName = Tessaro40::IComponent::FullName,
    compNewPassword = Tessaro40::IComponent::NewPassword,
    refsAdd = Tessaro40::IComponentRefs::Add
};
enum : DISPID { setupComponents = Tessaro40::ISetupType::Components };

class RemovedItems : public SaveTest {
public:
    IDispatchPtr Components(IDispatch* cabinet) { return Dispatch(ComGet(cabinet, cabComponents)); }
    IDispatchPtr Component(IDispatch* cabinet, const char* path) {
        return Dispatch(ComGet(Components(cabinet), collItem, path));
    }
    IDispatchPtr SubComponents(IDispatch* component) { return Dispatch(ComGet(component, compSubComponents)); }
    IDispatchPtr Required(IDispatch* component) { return Dispatch(ComGet(component, compRequired)); }
    IDispatchPtr SetupType(IDispatch* cabinet, const char* name) {
        return Dispatch(ComMethod(Dispatch(ComGet(cabinet, cabSetupTypes)), collAdd, name));
    }

protected:
    LONG Count(IDispatch* collection) { return ComGet(collection, collCount).lVal; }

    // Full names of the whole tree, depth first.
    std::vector<std::string> Tree(IDispatch* components) {
        std::vector<std::string> names;
        for (LONG i = 1; i <= Count(components); ++i) {
            const IDispatchPtr component = Dispatch(ComGet(components, collItem, i));
            names.push_back(Text(ComGet(component, compFullName)));
            for (const std::string& below : Tree(SubComponents(component)))
                names.push_back(below);
        }
        return names;
    }
};

struct Referrer {
    const char* what;
    // Makes the reference to component in cabinet; answers the collection it is in.
    IDispatchPtr (*refer)(RemovedItems& test, IDispatch* cabinet, IDispatch* component);
};

void PrintTo(const Referrer& referrer, std::ostream* out) { *out << referrer.what; }

class RemovingAParent : public RemovedItems, public ::testing::WithParamInterface<Referrer> {};

// A\B is referred to; A goes. The save in place writes no trace of A\B and
// opens again; B, still held, refers to nothing of the cabinet any more.
TEST_P(RemovingAParent, TakesTheReferencesToItsSubComponentsAlong) {
    IDispatchPtr cabinet = NewCabinet();
    AddComponent(cabinet, "Data", {"Program"});
    AddFiles(cabinet, {{"Program", {{"a.txt", "alpha"}}}});
    const IDispatchPtr parent = AddComponent(cabinet, "A", {});
    const IDispatchPtr held = Dispatch(ComMethod(SubComponents(parent), collAdd, "B"));
    const IDispatchPtr references = GetParam().refer(*this, cabinet, held);
    SaveAs(cabinet, "work\\media", NewLayout("disks"));

    ComMethod(Components(cabinet), collRemove, "A");
    EXPECT_EQ(Count(references), 0);
    EXPECT_EQ(ErrorNumber([&] { ComMethod(references, refsAdd, held.GetInterfacePtr()); }), 127);
    ComMethod(SubComponents(held), collAdd, "C");
    ComMethod(SubComponents(parent), collAdd, "D");
    const IDispatchPtr below = Dispatch(ComGet(SubComponents(held), collItem, "C"));
    EXPECT_EQ(ErrorNumber([&] { ComMethod(references, refsAdd, below.GetInterfacePtr()); }), 127);
    EXPECT_EQ(ErrorNumber([&] { ComMethod(cabinet, cabSave, NewLayout("disks")); }), 0);

    IDispatchPtr reopened = Open("disks\\media1.hdr");
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(Tree(Components(reopened)), std::vector<std::string>{"Data"});
    EXPECT_EQ(Tree(Components(cabinet)), std::vector<std::string>{"Data"});
    ExpectContents(reopened, {{"Program", {{"a.txt", "alpha"}}}});
}

INSTANTIATE_TEST_SUITE_P(
    References, RemovingAParent,
    ::testing::Values(Referrer{"required by a component",
                               [](RemovedItems& test, IDispatch* cabinet, IDispatch* component) {
                                   const IDispatchPtr required = test.Required(test.Component(cabinet, "Data"));
                                   ComMethod(required, refsAdd, component);
                                   return required;
                               }},
                      Referrer{"installed by a setup type",
                               [](RemovedItems& test, IDispatch* cabinet, IDispatch* component) {
                                   const IDispatchPtr installs =
                                       Dispatch(ComGet(test.SetupType(cabinet, "Typical"), setupComponents));
                                   ComMethod(installs, refsAdd, component);
                                   return installs;
                               }},
                      Referrer{"required by a component below it",
                               [](RemovedItems& test, IDispatch*, IDispatch* component) {
                                   const IDispatchPtr required = test.Required(component);
                                   ComMethod(required, refsAdd, component);
                                   return required;
                               }}),
    [](const auto& info) {
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// A locked component that leaves the cabinet no longer guards the groups it
// listed, though the client still holds it: another component may take them
// over and change them.
TEST_F(RemovedItems, ARemovedLockedComponentNoLongerGuardsItsGroups) {
    IDispatchPtr cabinet = NewCabinet();
    const IDispatchPtr locked = AddComponent(cabinet, "Locked", {"Program"});
    AddFiles(cabinet, {{"Program", {{"a.txt", "alpha"}}}});
    ComMethod(locked, compNewPassword, "", "key");
    SaveAs(cabinet, "work\\media", NewLayout("disks"));

    IDispatchPtr reopened = Open("disks\\media1.hdr");
    EXPECT_EQ(ErrorNumber([&] { ComPut(Group(reopened, "Program"), groupCompressed, false); }), 149);
    const IDispatchPtr held = Component(reopened, "Locked");
    ComMethod(Components(reopened), collRemove, "Locked");
    AddComponent(reopened, "Open", {"Program"});
    EXPECT_EQ(ErrorNumber([&] { ComPut(Group(reopened, "Program"), groupCompressed, false); }), 0);
    EXPECT_EQ(ErrorNumber([&] { ComMethod(reopened, cabSave, NewLayout("disks")); }), 0);
    ExpectContents(Open("disks\\media1.hdr"), {{"Program", {{"a.txt", "alpha"}}}});
}

// A reference that no record of the header answers (a component another
// writer kept outside the tree) opens, but the save refuses to write it,
// naming it, before anything on the disk changes.
TEST_F(RemovedItems, ASaveRefusesAReferenceItsHeaderWouldNotHold) {
    const cabinet_image::Image image =
        cabinet_image::Build({}, [](CMediaDir& dir, const cabinet_image::Layout&) {
            const DWORD needs = cabinet_image::Component(dir, "Needs", {}, {}, false);
            dir.Set(needs, ComponentRecord::RequiredCount, 1);
            dir.Set(needs, ComponentRecord::Required, cabinet_image::NameTable(dir, {"Loose\\Part"}));
            cabinet_image::Component(dir, "Loose\\Part", {}, {}, false);
        });
    WriteNative(m_root / "disks" / "media1.hdr", std::string(image.bytes.begin(), image.bytes.end()));
    const auto before = save_client::SaveTest::Tree("disks");

    IDispatchPtr cabinet = Open("disks\\media1.hdr");
    ASSERT_NE(cabinet, nullptr);
    EXPECT_EQ(ErrorNumber([&] { ComMethod(cabinet, cabSave, NewLayout("disks")); }), 119);
    EXPECT_EQ(ErrorSource(), "Loose\\Part");
    EXPECT_EQ(save_client::SaveTest::Tree("disks"), before);
}

}  // namespace
