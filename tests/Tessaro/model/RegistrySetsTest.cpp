#include "DescriptorImage.h"
#include "MemberIds.h"
#include "ModelFixture.h"

#include "model/FileGroupRefs.h"
#include "model/RegistryKeys.h"
#include "model/RegistrySets.h"
#include "model/RegistryValues.h"
#include "support/CabinetImage.h"
#include "Tessaro/storage/StorageTestSupport.h"

#include <functional>
#include <vector>

namespace {

// DISPIDs of IRegistrySet, IRegistryKey and IRegistryValue.
enum : DISPID { idSetName = 0, idSetFileGroups = 1, idHKCRKeys = 2, idHKUSELKeys = 6 };
enum : DISPID { idDefault = 0, idKeyName = 1, idValues = 2, idKeyShared = 3 };
enum : DISPID { idData = 0, idType = 1, idValueName = 2, idUninstallable = 3 };
enum : DISPID { idItem = 0, idCount = 1003, idAdd = 1005, idReport = 1006 };

constexpr DISPID kRootIds[] = {2, 3, 4, 5, 6};


}  // namespace

// Registry sets as a script builds them, written the way a save writes them
// (the head whose offset the descriptor keeps at 642) and loaded back.
class RegistrySetsTest : public ModelTest {
protected:
    void SetUp() override { AddAll(cabinet->GetFileGroups().GetIDispatch(FALSE), {"Program", "Help"}); }

    CRef<CRegistrySets> sets = NewSets();
    std::vector<_variant_t> kept;

    CRef<CRegistrySets> NewSets() { return CRef<CRegistrySets>::Adopt(new CRegistrySets(*cabinet)); }
    IDispatch* Keep(const _variant_t& value) {
        kept.push_back(value);
        return Object(value);
    }
    IDispatch* AddTo(IDispatch* collection, const char* name) { return Keep(ComMethod(collection, idAdd, name)); }
    IDispatch* Child(IDispatch* object, DISPID id) { return Keep(ComGet(object, id)); }
    IDispatch* ItemOf(IDispatch* collection, const _variant_t& index) { return Keep(ComGet(collection, idItem, index)); }
    IDispatch* AddValue(IDispatch* key, const char* name, const _variant_t& data, LONG type) {
        IDispatch* value = AddTo(Child(key, idValues), name);
        ComPut(value, idData, data);
        ComPut(value, idType, I4(type));
        return value;
    }

    static std::vector<BYTE> Save(CRegistrySets& collection) {
        return BuildDescriptorImage([&](CMediaDir& builder) {
            builder.Set(0, CABDescriptor::RegistrySets, collection.WriteTable(builder));
            HoldFileGroups(builder, collection.GetCABFileOrFail().GetFileGroups());
        });
    }
    CRef<CRegistrySets> Load(const std::vector<BYTE>& image, DWORD formatVersion = ver95) {
        CRef<CRegistrySets> loaded = NewSets();
        loaded->LoadTable(CRecordView(std::make_shared<const std::vector<BYTE>>(image), RecordContext{formatVersion}),
                          CABDescriptor::RegistrySets, 0);
        return loaded;
    }
    static CRecordView HeadOf(const std::vector<BYTE>& image) {
        return ViewOf(image).Record(CABDescriptor::RegistrySets, RegistrySetTable::Size);
    }
    // Record i of a table of record offsets.
    static CRecordView Entry(const CRecordView& owner, RefField table, DWORD count, DWORD i, DWORD size) {
        return owner.Table(table, count, kTableEntrySize).Record(TableEntry(i), size);
    }
    static CRecordView FirstSet(const std::vector<BYTE>& image) {
        return Entry(HeadOf(image), RegistrySetTable::Records, 1, 0, RegistrySetRecord::Size);
    }
    static CRecordView FirstKey(const std::vector<BYTE>& image, DWORD root) {
        return Entry(FirstSet(image), RegistrySetRecord::Keys[root], 1, 0, RegistryKeyRecord::Size);
    }
    static CRecordView FirstValue(const std::vector<BYTE>& image, DWORD root) {
        return Entry(FirstKey(image, root), RegistryKeyRecord::Values, 1, 0, RegistryValueRecord::Size);
    }
    // Every field a script reads, for each set, root, key and value in order.
    std::vector<_variant_t> Everything(CRegistrySets& collection) {
        std::vector<_variant_t> seen;
        for (LONG s = 1; s <= collection.GetCount(); ++s) {
            IDispatch* set = ItemOf(&collection, I4(s));
            seen.push_back(ComGet(set, idSetName));
            IDispatch* groups = Child(set, idSetFileGroups);
            for (LONG g = 1; g <= LONG(ComGet(groups, idCount)); ++g)
                seen.push_back(ComGet(ItemOf(groups, I4(g)), 10));
            for (DISPID root : kRootIds)
                Keys(Child(set, root), seen);
        }
        return seen;
    }
    void Keys(IDispatch* keys, std::vector<_variant_t>& seen) {
        seen.push_back(ComGet(keys, idCount));
        for (LONG k = 1; k <= LONG(ComGet(keys, idCount)); ++k) {
            IDispatch* key = ItemOf(keys, I4(k));
            for (DISPID id : {idKeyName, idDefault, idKeyShared})
                seen.push_back(ComGet(key, id));
            IDispatch* values = Child(key, idValues);
            for (LONG v = 1; v <= LONG(ComGet(values, idCount)); ++v) {
                IDispatch* value = ItemOf(values, I4(v));
                for (DISPID id : {idValueName, idData, idType, idUninstallable})
                    seen.push_back(ComGet(value, id));
            }
        }
    }
    // A small tree: two sets, keys under three roots, values of each kind.
    void BuildTree() {
        IDispatch* set = AddTo(sets.Get(), "Settings");
        ComMethod(Child(set, idSetFileGroups), idAdd, "Program");
        ComMethod(Child(set, idSetFileGroups), idAdd, "Help");
        IDispatch* key = AddTo(Child(set, 4), "Software\\Vantrel\\Tool");
        ComPut(key, idDefault, "default text");
        ComPut(key, idKeyShared, true);
        AddValue(key, "Path", "<TARGETDIR>", regString);
        AddValue(key, "Count", I4(42), regNumber);
        ComPut(AddValue(key, "Search", "%PATH%;x", regStringExpand), idUninstallable, false);
        AddValue(AddTo(Child(set, 2), ".tol"), "", "Tool.Document", regString);
        AddValue(AddTo(Child(set, idHKUSELKeys), "Software\\Vantrel"), "Seen", I4(-1), regNumber);
        AddTo(Child(AddTo(sets.Get(), "Empty"), 3), "Software\\Empty");
    }
};

TEST_F(RegistrySetsTest, MembersAnswerTheirNames) {
    IDispatch* set = AddTo(sets.Get(), "Settings");
    IDispatch* key = AddTo(Child(set, idHKCRKeys), "Key");
    IDispatch* value = AddTo(Child(key, idValues), "Value");
    ExpectMemberIds(set, {{u"Name", 0}, {u"FileGroups", 1}, {u"HKCRKeys", 2}, {u"HKCUKeys", 3}, {u"HKLMKeys", 4},
                          {u"HKUSKeys", 5}, {u"HKUSELKeys", 6}, {u"XCABEngine", 1000}, {u"Parent", 1001},
                          {u"CABFile", 1002}, {u"Report", 1006}});
    ExpectMemberIds(key, {{u"Default", 0}, {u"Name", 1}, {u"Values", 2}, {u"Shared", 3}, {u"Parent", 1001},
                          {u"Report", 1006}});
    ExpectMemberIds(value, {{u"Data", 0}, {u"Type", 1}, {u"Name", 2}, {u"Uninstallable", 3}, {u"CABFile", 1002},
                            {u"Report", 1006}});
    for (IDispatch* collection : {static_cast<IDispatch*>(sets.Get()), Child(set, idHKCRKeys), Child(key, idValues)})
        ExpectMemberIds(collection, {{u"Item", 0}, {u"_NewEnum", -4}, {u"Count", 1003}, {u"Remove", 1004},
                                     {u"Add", 1005}, {u"Parent", 1001}});
}

// A new key is empty and not shared; a new value is a text without data that
// an uninstall removes. Names are read-only; each child names its owner.
TEST_F(RegistrySetsTest, NewItemsHaveTheirDefaults) {
    IDispatch* set = AddTo(sets.Get(), "Settings");
    IDispatch* keys = Child(set, idHKCRKeys);
    IDispatch* key = AddTo(keys, "Key");
    IDispatch* values = Child(key, idValues);
    IDispatch* value = AddTo(values, "Value");
    EXPECT_EQ(_variant_t(""), ComGet(key, idDefault));
    EXPECT_EQ(_variant_t(false), ComGet(key, idKeyShared));
    EXPECT_EQ(VT_EMPTY, ComGet(value, idData).vt);
    EXPECT_EQ(I4(regString), ComGet(value, idType));
    EXPECT_EQ(_variant_t(true), ComGet(value, idUninstallable));
    for (const auto& [object, id] : {std::pair<IDispatch*, DISPID>{set, idSetName}, {key, idKeyName}, {value, idValueName}})
        EXPECT_THROW(ComPut(object, id, "Other"), _com_error);
    EXPECT_EQ(set, Child(keys, 1001));
    EXPECT_EQ(keys, Child(key, 1001));
    EXPECT_EQ(values, Child(value, 1001));
    EXPECT_EQ(set, Child(Child(set, idSetFileGroups), 1001));
    for (DISPID root : kRootIds)
        EXPECT_EQ(I4(root == idHKCRKeys ? 1 : 0), ComGet(Child(set, root), idCount)) << root;
}

// Data takes any value and gives back a copy of it, references followed.
TEST_F(RegistrySetsTest, DataKeepsWhatItIsGiven) {
    IDispatch* value = AddTo(Child(AddTo(Child(AddTo(sets.Get(), "S"), 2), "K"), idValues), "V");
    LONG number = 7;
    _variant_t byReference;
    byReference.vt = VT_I4 | VT_BYREF;
    byReference.plVal = &number;
    ComPut(value, idData, byReference);
    number = 8;
    EXPECT_EQ(I4(7), ComGet(value, idData));
    ComPut(value, idData, 2.5);
    EXPECT_EQ(_variant_t(2.5), ComGet(value, idData));
}

// Everything a script set comes back after a save and a load, and the loaded
// sets save to the same bytes.
TEST_F(RegistrySetsTest, SetsRoundTripByteForByte) {
    BuildTree();
    const std::vector<BYTE> image = Save(*sets);
    CRef<CRegistrySets> loaded = Load(image);
    std::vector<_variant_t> expected = Everything(*sets);
    // Data comes back as text whatever it was.
    for (_variant_t& field : expected) {
        if (field.vt == VT_I4 && (field.lVal == 42 || field.lVal == -1))
            field.ChangeType(VT_BSTR);
    }
    EXPECT_EQ(expected, Everything(*loaded));
    EXPECT_EQ(image, Save(*loaded));
}

// The stored forms: flag bits beside 15-bit fields, data as text, a head even
// for no sets.
TEST_F(RegistrySetsTest, RecordsFollowTheStoredForm) {
    IDispatch* set = AddTo(sets.Get(), "Settings");
    ComMethod(Child(set, idSetFileGroups), idAdd, "Help");
    IDispatch* key = AddTo(Child(set, 2), "Key");
    ComPut(key, idKeyShared, true);
    ComPut(AddValue(key, "Text", "abc", regString), idUninstallable, false);
    AddValue(key, "Number", I4(42), regNumber);
    AddValue(key, "Wide", u"a\xD800z", regString);
    const std::vector<BYTE> image = Save(*sets);

    const CRecordView head = HeadOf(image);
    EXPECT_EQ(RegistrySetTable::Size, head.GetSize());
    EXPECT_EQ(1, head.Get(RegistrySetTable::Count));
    const CRecordView stored = FirstSet(image);
    EXPECT_STREQ("Settings", stored.String(RegistrySetRecord::Name));
    EXPECT_EQ(1, stored.Get(RegistrySetRecord::FileGroupCount));
    EXPECT_STREQ("Help", stored.Table(RegistrySetRecord::FileGroups, 1, kTableEntrySize).String(TableEntry(0)));
    for (DWORD root = 1; root < RegistrySetRecord::RootCount; ++root) {
        EXPECT_EQ(0, stored.Get(RegistrySetRecord::KeyCount[root])) << root;
        EXPECT_EQ(0u, stored.Get(RegistrySetRecord::Keys[root])) << root;
    }
    const CRecordView storedKey = FirstKey(image, 0);
    EXPECT_EQ(0x8003, storedKey.Get(RegistryKeyRecord::ValueCount));
    const CRecordView values = storedKey.Table(RegistryKeyRecord::Values, 3, kTableEntrySize);
    const auto value = [&](DWORD i) { return values.Record(TableEntry(i), RegistryValueRecord::Size); };
    EXPECT_EQ(0x8001, value(0).Get(RegistryValueRecord::Type));
    EXPECT_STREQ("abc", value(0).String(RegistryValueRecord::Data));
    EXPECT_EQ(regNumber, value(1).Get(RegistryValueRecord::Type));
    EXPECT_STREQ("42", value(1).String(RegistryValueRecord::Data));
    EXPECT_STREQ("", value(2).String(RegistryValueRecord::Data)) << "a lone surrogate has no 8-bit form";

    const std::vector<BYTE> none = Save(*NewSets());
    EXPECT_EQ(0, HeadOf(none).Get(RegistrySetTable::Count));
    EXPECT_EQ(0u, HeadOf(none).Get(RegistrySetTable::Records));
    EXPECT_EQ(0, Load(none)->GetCount());
}

// Up to ver60 a set's record ends before the fifth root, which stays empty.
TEST_F(RegistrySetsTest, OlderFormatsLeaveTheFifthRootEmpty) {
    BuildTree();
    const std::vector<BYTE> image = Save(*sets);
    for (DWORD version : {DWORD{ver52}, DWORD{ver60}, DWORD{ver60 + 1}, DWORD{ver70}}) {
        CRef<CRegistrySets> loaded = Load(image, version);
        IDispatch* set = ItemOf(loaded.Get(), "Settings");
        EXPECT_EQ(I4(version > ver60 ? 1 : 0), ComGet(Child(set, idHKUSELKeys), idCount)) << std::hex << version;
        EXPECT_EQ(I4(1), ComGet(Child(set, 4), idCount)) << std::hex << version;
    }
}

// A name met again in its collection skips its record; a file group the
// cabinet does not have adds nothing.
TEST_F(RegistrySetsTest, RecordsOfNamesAlreadyLoadedAreSkipped) {
    IDispatch* set = AddTo(sets.Get(), "Settings");
    ComMethod(Child(set, idSetFileGroups), idAdd, "Help");
    IDispatch* keys = Child(set, idHKCRKeys);
    ComPut(AddTo(keys, "First"), idDefault, "one");
    ComPut(AddTo(keys, "Second"), idDefault, "two");
    std::vector<BYTE> image = Save(*sets);
    const CRecordView stored = FirstSet(image);
    const CRecordView keyTable = stored.Table(RegistrySetRecord::Keys[0], 2, kTableEntrySize);
    const DWORD firstName = keyTable.Record(TableEntry(0), RegistryKeyRecord::Size).Get(RegistryKeyRecord::Name);
    StoreLE<DWORD>(&image[keyTable.Get(TableEntry(1)) + RegistryKeyRecord::Name.at], firstName);

    CRef<CRegistrySets> loaded = Load(image);
    IDispatch* loadedKeys = Child(ItemOf(loaded.Get(), "Settings"), idHKCRKeys);
    ASSERT_EQ(I4(1), ComGet(loadedKeys, idCount));
    EXPECT_EQ(_variant_t("one"), ComGet(ItemOf(loadedKeys, "First"), idDefault));
    EXPECT_EQ(I4(1), ComGet(Child(ItemOf(loaded.Get(), "Settings"), idSetFileGroups), idCount));
    // A reference to a group the cabinet does not have is passed over.
    cabinet->GetFileGroups().Remove(_variant_t("Help"));
    loaded = Load(image);
    EXPECT_EQ(I4(0), ComGet(Child(ItemOf(loaded.Get(), "Settings"), idSetFileGroups), idCount));
}

// A number keeps whatever text its record holds, other writers' texts that
// are no 32-bit number included, and is written back with it; only data a
// client gives must be a number.
TEST_F(RegistrySetsTest, NumbersKeepWhateverTextIsStored) {
    IDispatch* key = AddTo(Child(AddTo(sets.Get(), "Settings"), idHKCRKeys), "Key");
    AddValue(key, "Words", "12 apples", regString);
    AddValue(key, "Wide", "4294967296", regString);
    std::vector<BYTE> image = Save(*sets);
    const CRecordView values = FirstKey(image, 0).Table(RegistryKeyRecord::Values, 2, kTableEntrySize);
    for (DWORD v = 0; v < 2; ++v)
        StoreLE<WORD>(&image.at(values.Get(TableEntry(v)) + RegistryValueRecord::Type.at), regNumber);

    CRef<CRegistrySets> loaded = Load(image);
    IDispatch* loadedValues = Child(ItemOf(Child(ItemOf(loaded.Get(), "Settings"), idHKCRKeys), "Key"), idValues);
    EXPECT_EQ(_variant_t("12 apples"), ComGet(ItemOf(loadedValues, "Words"), idData));
    EXPECT_EQ(_variant_t("4294967296"), ComGet(ItemOf(loadedValues, "Wide"), idData));
    EXPECT_EQ(image, Save(*loaded));
    ComPut(ItemOf(loadedValues, "Words"), idData, "13 apples");
    EXPECT_EQ(errInvalidArgument, ErrorOf([&] { Save(*loaded); }));
}

struct SaveRefusal {
    const char* what;
    std::function<void(IDispatch* value)> spoil;
};

void PrintTo(const SaveRefusal& refusal, std::ostream* out) { *out << refusal.what; }

class RegistryValueSaveTest : public RegistrySetsTest, public ::testing::WithParamInterface<SaveRefusal> {};

// Data that has no text, or no number's text under the number type, is
// refused rather than stored as something it is not.
TEST_P(RegistryValueSaveTest, ValuesWithoutAStoredFormAreRefused) {
    IDispatch* value = AddTo(Child(AddTo(Child(AddTo(sets.Get(), "S"), 2), "K"), idValues), "V");
    GetParam().spoil(value);
    try {
        Save(*sets);
        FAIL() << "saved";
    } catch (const _Error& failure) {
        EXPECT_EQ(errInvalidArgument, failure.Number);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Data, RegistryValueSaveTest,
    ::testing::Values(SaveRefusal{"an error value", [](IDispatch* value) { ComPut(value, idData, vtMissing); }},
                      SaveRefusal{"an object",
                                  [](IDispatch* value) { ComPut(value, idData, _variant_t(value)); }},
                      SaveRefusal{"a number type with text",
                                  [](IDispatch* value) {
                                      ComPut(value, idData, "twelve");
                                      ComPut(value, idType, I4(regNumber));
                                  }},
                      SaveRefusal{"a number past 32 bits",
                                  [](IDispatch* value) {
                                      ComPut(value, idData, _variant_t(LONGLONG(0x100000000)));
                                      ComPut(value, idType, I4(regNumber));
                                  }},
                      SaveRefusal{"a number type without data",
                                  [](IDispatch* value) { ComPut(value, idType, I4(regNumber)); }}));

// A key's values are counted in 15 bits.
TEST_F(RegistrySetsTest, AKeyWithMoreValuesThanItsCountHoldsIsRefused) {
    IDispatch* key = AddTo(Child(AddTo(sets.Get(), "S"), 2), "K");
    CRegistryValues& values = *static_cast<CRegistryValues*>(CCmdTarget::FromIDispatch(Child(key, idValues)));
    for (int i = 0; i < 0x8000; ++i)
        values.CreateItem(std::to_string(i).c_str());
    try {
        Save(*sets);
        FAIL() << "saved";
    } catch (const _Error& failure) {
        EXPECT_EQ(errInvalidArgument, failure.Number);
    }
    values.Remove(_variant_t(LONG(1)));
    EXPECT_EQ(0x7FFF, FirstKey(Save(*sets), 0).Get(RegistryKeyRecord::ValueCount));
}

// None of these classes writes a report of its own.
TEST_F(RegistrySetsTest, ReportsAreEmpty) {
    BuildTree();
    IDispatch* set = ItemOf(sets.Get(), "Settings");
    IDispatch* key = ItemOf(Child(set, 4), I4(1));
    for (IDispatch* object : {static_cast<IDispatch*>(sets.Get()), set, Child(set, 4), key, Child(key, idValues),
                              ItemOf(Child(key, idValues), I4(1))}) {
        IDispatch* report = Child(object, idReport);
        EXPECT_EQ(_variant_t(""), ComGet(report, 0));
        EXPECT_EQ(_variant_t(""), ComGet(report, 1));
    }
}

struct HostileSets {
    const char* what;
    // Changes the descriptor image of BuildTree's sets.
    std::function<void(std::vector<BYTE>& image)> spoil;
};

void PrintTo(const HostileSets& hostile, std::ostream* out) { *out << hostile.what; }

class RegistrySetsHostileTest : public RegistrySetsTest, public ::testing::WithParamInterface<HostileSets> {};

TEST_P(RegistrySetsHostileTest, IsRefusedAsCorruptBeforeAnythingIsMade) {
    BuildTree();
    std::vector<BYTE> image = Save(*sets);
    GetParam().spoil(image);
    CRef<CRegistrySets> loaded = NewSets();
    try {
        loaded->LoadTable(ViewOf(image), CABDescriptor::RegistrySets, 0);
        FAIL() << "loaded";
    } catch (const _Error& failure) {
        EXPECT_EQ(errCABCorrupted, failure.Number);
    }
    EXPECT_EQ(0, loaded->GetCount());
}

namespace {

void Put32(std::vector<BYTE>& image, DWORD at, DWORD value) { StoreLE<DWORD>(&image.at(at), value); }
void Put16(std::vector<BYTE>& image, DWORD at, WORD value) { StoreLE<WORD>(&image.at(at), value); }
// Where the field of a record lies in the image.
DWORD At(const CRecordView& record, RefField field) { return record.GetOffset() + field.at; }
DWORD At(const CRecordView& record, U16Field field) { return record.GetOffset() + field.at; }
CRecordView Settings(const std::vector<BYTE>& image) {
    const CRecordView head = ViewOf(image).Record(CABDescriptor::RegistrySets, RegistrySetTable::Size);
    return head.Table(RegistrySetTable::Records, 2, kTableEntrySize).Record(TableEntry(0), RegistrySetRecord::Size);
}
CRecordView ToolKey(const std::vector<BYTE>& image) {
    return Settings(image).Record(RegistrySetRecord::Keys[2], kTableEntrySize).Record(TableEntry(0), RegistryKeyRecord::Size);
}
// The table of the Tool key's three values.
DWORD ToolValues(const std::vector<BYTE>& image) { return ToolKey(image).Get(RegistryKeyRecord::Values); }

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Headers, RegistrySetsHostileTest,
    ::testing::Values(
        HostileSets{"a set listed twice",
                    [](std::vector<BYTE>& image) {
                        const CRecordView head = ViewOf(image).Record(CABDescriptor::RegistrySets, RegistrySetTable::Size);
                        const DWORD table = head.Get(RegistrySetTable::Records);
                        Put32(image, table + 4, LoadLE<DWORD>(&image[table]));
                    }},
        HostileSets{"a key shared by two roots",
                    [](std::vector<BYTE>& image) {
                        const CRecordView set = Settings(image);
                        Put32(image, At(set, RegistrySetRecord::Keys[0]), set.Get(RegistrySetRecord::Keys[2]));
                    }},
        HostileSets{"a value listed twice",
                    [](std::vector<BYTE>& image) {
                        Put32(image, ToolValues(image) + 4, LoadLE<DWORD>(&image[ToolValues(image)]));
                    }},
        HostileSets{"the values of one key shared by another",
                    [](std::vector<BYTE>& image) {
                        const CRecordView set = Settings(image);
                        const DWORD hkcr = set.Record(RegistrySetRecord::Keys[0], kTableEntrySize).Get(TableEntry(0));
                        Put16(image, hkcr + RegistryKeyRecord::ValueCount.at, 3);
                        Put32(image, hkcr + RegistryKeyRecord::Values.at, ToolValues(image));
                    }},
        HostileSets{"a key table entry of 0",
                    [](std::vector<BYTE>& image) { Put32(image, Settings(image).Get(RegistrySetRecord::Keys[2]), 0); }},
        HostileSets{"a value count past the block",
                    [](std::vector<BYTE>& image) {
                        Put16(image, At(ToolKey(image), RegistryKeyRecord::ValueCount), 0x7FFF);
                    }},
        HostileSets{"a value name beyond the block",
                    [](std::vector<BYTE>& image) {
                        Put32(image, LoadLE<DWORD>(&image[ToolValues(image)]) + RegistryValueRecord::Name.at,
                              static_cast<DWORD>(image.size()));
                    }},
        HostileSets{"a value's data without its zero",
                    [](std::vector<BYTE>& image) {
                        image.back() = 'x';
                        Put32(image, LoadLE<DWORD>(&image[ToolValues(image)]) + RegistryValueRecord::Data.at,
                              static_cast<DWORD>(image.size() - 1));
                    }},
        HostileSets{"a file group table shared by two sets",
                    [](std::vector<BYTE>& image) {
                        const CRecordView head = ViewOf(image).Record(CABDescriptor::RegistrySets, RegistrySetTable::Size);
                        const DWORD empty = head.Table(RegistrySetTable::Records, 2, kTableEntrySize).Get(TableEntry(1));
                        Put16(image, empty + RegistrySetRecord::FileGroupCount.at, 2);
                        Put32(image, empty + RegistrySetRecord::FileGroups.at, Settings(image).Get(RegistrySetRecord::FileGroups));
                    }},
        HostileSets{"a file group reference that names nothing",
                    [](std::vector<BYTE>& image) {
                        Put32(image, Settings(image).Get(RegistrySetRecord::FileGroups) + 4, 0);
                    }}));
