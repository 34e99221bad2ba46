// Headers of other writers, opened as a client opens them: what the format
// lets them hold though the engine's own writer never leaves it opens, reads
// as the format says, and comes through a save and a fresh open.
#include "SaveClient.h"

#include "Tessaro40.h"

#include "support/CabinetVolumes.h"

namespace {

using namespace save_client;
using cabinet_image::NameTable;

enum : DISPID {
    cabSetupTypes = Tessaro40::ICABFile::SetupTypes,
    cabRegistrySets = Tessaro40::ICABFile::RegistrySets,
    compRequired = Tessaro40::IComponent::RequiredComponents,
    compFullName = Tessaro40::IComponent::FullName,
    compProperties = Tessaro40::IComponent::CABProperties
};
enum : DISPID {
    propertyValue = Tessaro40::ICABProperty::Value,
    setupComponents = Tessaro40::ISetupType::Components,
    setFileGroups = Tessaro40::IRegistrySet::FileGroups,
    setHKLMKeys = Tessaro40::IRegistrySet::HKLMKeys
};
enum : DISPID {
    keyValues = Tessaro40::IRegistryKey::Values,
    valueData = Tessaro40::IRegistryValue::Data,
    valueType = Tessaro40::IRegistryValue::Type,
    groupName = Tessaro40::IFileGroup::Name
};

// The sample header, changed as another writer might have left it.
void ForeignRecords(CMediaDir& dir, const cabinet_image::Layout& at) {
    const DWORD main = at.mainComponent;
    dir.Set(main, ComponentRecord::SubComponentCount, 2);
    dir.Set(main, ComponentRecord::SubComponents, NameTable(dir, {"Main\\Docs", "Main\\Ghost"}));
    dir.Set(main, ComponentRecord::RequiredCount, 2);
    dir.Set(main, ComponentRecord::Required, NameTable(dir, {"Gone", "Main\\Docs"}));
    dir.Set(main, ComponentRecord::FileGroupCount, 2);
    dir.Set(main, ComponentRecord::FileGroups, NameTable(dir, {"Missing", "Program"}));

    const DWORD colour = dir.Get(dir.Get(main, ComponentRecord::Properties), TableEntry(0));
    const DWORD null = cabinet_image::Record(dir, PropertyRecord::Size);
    static const BYTE nullValue[] = {VT_NULL, 0};
    cabinet_image::Strings(dir, null, {{PropertyRecord::Name, "Nothing"}});
    dir.Set(null, PropertyRecord::ValueLength, sizeof nullValue);
    dir.Set(null, PropertyRecord::Value, dir.AddData(nullValue, sizeof nullValue));
    const DWORD properties = dir.AllocOffsets(2);
    dir.Set(properties, TableEntry(0), colour);
    dir.Set(properties, TableEntry(1), null);
    dir.Set(main, ComponentRecord::PropertyCount, 2);
    dir.Set(main, ComponentRecord::Properties, properties);

    const DWORD typical = dir.Get(dir.Get(at.setupTypes, SetupTypeTable::Records), TableEntry(0));
    dir.Set(typical, SetupTypeRecord::ComponentCount, 2);
    dir.Set(typical, SetupTypeRecord::Components, NameTable(dir, {"Nowhere", "Main"}));

    dir.Set(at.registrySet, RegistrySetRecord::FileGroupCount, 2);
    dir.Set(at.registrySet, RegistrySetRecord::FileGroups, NameTable(dir, {"Missing", "Help"}));
    const DWORD key = dir.Get(dir.Get(at.registrySet, RegistrySetRecord::Keys[2]), TableEntry(0));
    const DWORD value = dir.Get(dir.Get(key, RegistryKeyRecord::Values), TableEntry(0));
    dir.Set(value, RegistryValueRecord::Type, 4);  // a number, though its text is none
}

class ForeignHeaders : public SaveTest {
protected:
    IDispatchPtr Child(IDispatch* object, DISPID member) { return Dispatch(ComGet(object, member)); }
    IDispatchPtr Item(IDispatch* collection, const _variant_t& index) {
        return Dispatch(ComGet(collection, collItem, index));
    }
    // The value of member of each item of the collection.
    std::vector<std::string> Texts(IDispatch* collection, DISPID member) {
        std::vector<std::string> texts;
        for (LONG i = 1; i <= ComGet(collection, collCount).lVal; ++i)
            texts.push_back(Text(ComGet(Item(collection, i), member)));
        return texts;
    }

    void ExpectForeignRecordsRead(IDispatch* cabinet) {
        ASSERT_NE(cabinet, nullptr);
        const IDispatchPtr main = Item(Child(cabinet, cabComponents), "Main");
        EXPECT_EQ(Texts(Child(main, compSubComponents), compFullName),
                  (std::vector<std::string>{"Main\\Docs", "Main\\Ghost"}));
        EXPECT_EQ(Texts(Child(main, compRequired), compFullName), std::vector<std::string>{"Main\\Docs"});
        EXPECT_EQ(Texts(Child(main, compFileGroups), groupName), std::vector<std::string>{"Program"});
        const IDispatchPtr properties = Child(main, compProperties);
        EXPECT_EQ(ComGet(Item(properties, "Colour"), propertyValue), _variant_t(int16_t{42}));
        EXPECT_EQ(ComGet(Item(properties, "Nothing"), propertyValue).vt, VT_NULL);
        const IDispatchPtr typical = Item(Child(cabinet, cabSetupTypes), "Typical");
        EXPECT_EQ(Texts(Child(typical, setupComponents), compFullName), std::vector<std::string>{"Main"});
        const IDispatchPtr settings = Item(Child(cabinet, cabRegistrySets), "Settings");
        EXPECT_EQ(Texts(Child(settings, setFileGroups), groupName), std::vector<std::string>{"Help"});
        const IDispatchPtr path = Item(Child(Item(Child(settings, setHKLMKeys), "Software\\Vantrel"), keyValues), "Path");
        EXPECT_EQ(ComGet(path, valueType).lVal, 4);
        EXPECT_EQ(Text(ComGet(path, valueData)), "<TARGETDIR>");
    }
};

TEST_F(ForeignHeaders, OpenAsTheFormatSaysAndSaveAgain) {
    cabinet_volumes::Spec spec;
    spec.more = ForeignRecords;
    cabinet_volumes::Write(cabinet_volumes::Make(spec, m_root / "sources"), m_root / "old");

    const IDispatchPtr cabinet = Open("old\\media1.hdr");
    ExpectForeignRecordsRead(cabinet);
    SaveAs(cabinet, "new\\media", NewLayout("new"));
    ExpectForeignRecordsRead(cabinet);
    ExpectForeignRecordsRead(Open("new\\media1.hdr"));
}

}  // namespace
