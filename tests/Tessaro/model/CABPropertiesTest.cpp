#include "ComException.h"
#include "DescriptorImage.h"
#include "ModelFixture.h"
#include "PersistentTestObject.h"
#include "SafeArray.h"
#include "StreamBytes.h"
#include "VariantVector.h"
#include "model/CABProperties.h"
#include "model/ComVariantEx.h"

#include <string>

// A component's properties, reached as a script reaches them, and stored as
// the component stores them: count and table in the component record.
class CABPropertiesTest : public ModelTest {
protected:
    CRef<CCABProperties> properties = NewProperties();

    CRef<CCABProperties> NewProperties() { return CRef<CCABProperties>::Adopt(new CCABProperties(*cabinet)); }

    IDispatch* Add(const char* name) { return Object(Call(properties.Get(), u"Add", name)); }
    // Adds a property of that name and value through Invoke.
    void AddWithValue(const char* name, const _variant_t& value) { ComPut(Add(name), DISPID_VALUE, value); }
    static _variant_t ValueOf(CCABProperties& collection, const _variant_t& index) {
        IDispatchPtr property(Object(Get(&collection, u"Item", index)));
        return Get(property, u"Value");
    }

    // The descriptor image of one component record holding the properties.
    static std::vector<BYTE> Save(CCABProperties& collection) {
        return BuildDescriptorImage([&](CMediaDir& builder) {
            const DWORD component = builder.AllocComponents(1);
            builder.Set(0, CABDescriptor::FirstComponent, component);
            builder.Set(component, ComponentRecord::PropertyCount, static_cast<WORD>(collection.GetCount()));
            builder.Set(component, ComponentRecord::Properties, collection.WriteTable(builder));
        });
    }
    static CRecordView ComponentOf(const CRecordView& descriptor) {
        return descriptor.Record(CABDescriptor::FirstComponent, ComponentRecord::Size);
    }
    CRef<CCABProperties> Load(std::vector<BYTE> image) {
        const CRecordView component = ComponentOf(ViewOf(std::move(image)));
        CRef<CCABProperties> loaded = NewProperties();
        loaded->LoadTable(component, ComponentRecord::Properties, component.Get(ComponentRecord::PropertyCount));
        return loaded;
    }
    static CRecordView RecordAt(const CRecordView& component, DWORD index) {
        const CRecordView table = component.Table(ComponentRecord::Properties,
                                                  component.Get(ComponentRecord::PropertyCount), kTableEntrySize);
        return table.Record(TableEntry(index), PropertyRecord::Size);
    }
    // The variant stream a value is stored as.
    static Bytes StreamOf(const _variant_t& value) {
        CComVariantEx writer;
        writer.Copy(&value);
        IStreamPtr stream = StreamOver({});
        EXPECT_EQ(S_OK, writer.WriteToStream(stream));
        return StreamBytes(stream);
    }
};

TEST_F(CABPropertiesTest, NamesAreUniqueWithoutCaseAndKeepTheirCase) {
    Add("Colour");
    Add("Size");
    const auto [number, message] = Failure([&] { Add("COLOUR"); });
    EXPECT_EQ(errItemAlreadyInCollection, number);
    EXPECT_NE(-1, message.Find("COLOUR"));

    EXPECT_EQ(2, LONG(Get(properties.Get(), u"Count")));
    IDispatchPtr byName(Object(Get(properties.Get(), u"Item", "colour")));
    IDispatchPtr byIndex(Object(Get(properties.Get(), u"Item", LONG(1))));
    EXPECT_EQ(byName.GetInterfacePtr(), byIndex.GetInterfacePtr());
    EXPECT_EQ("Colour", Text(Get(byName, u"Name")));
    EXPECT_EQ(VT_EMPTY, Get(byName, u"Value").vt) << "a new property holds nothing";
    EXPECT_EQ(Object(Get(byName, u"Parent")), properties.Get());
    EXPECT_EQ(errItemNotInCollection, Failure([&] { Get(properties.Get(), u"Item", LONG(3)); }).first);
    EXPECT_THROW(ComPut(byName, 1, "Other"), _com_error) << "Name is read-only";

    Call(properties.Get(), u"Remove", "SIZE");
    EXPECT_EQ(1, LONG(Get(properties.Get(), u"Count")));
}

TEST_F(CABPropertiesTest, ValuesOfEachKindAreKeptAsCopies) {
    const _variant_t values[] = {_variant_t(LONG(7)), _variant_t("text"), _variant_t(2.5), _variant_t(true),
                                 _variant_t(36526.5, VT_DATE)};
    for (const _variant_t& value : values)
        AddWithValue(CString(std::to_string(value.vt).c_str()), value);
    for (const _variant_t& value : values)
        EXPECT_EQ(value, ValueOf(*properties, std::to_string(value.vt).c_str()));

    // Put replaces; the value got is a copy the caller owns.
    IDispatchPtr property(Object(Get(properties.Get(), u"Item", LONG(2))));
    ComPut(property, DISPID_VALUE, LONG(-1));
    _variant_t got = Get(property, u"Value");
    got.Clear();
    EXPECT_EQ(_variant_t(LONG(-1)), Get(property, u"Value"));
}

// A by-reference value is stored by value: the caller's variable may change
// or go away afterwards.
TEST_F(CABPropertiesTest, ByReferenceValuesAreStoredByValue) {
    LONG number = 5;
    _variant_t text("inner");
    VARIANT byNumber{};
    byNumber.vt = VT_BYREF | VT_I4;
    byNumber.plVal = &number;
    VARIANT byVariant{};
    byVariant.vt = VT_BYREF | VT_VARIANT;
    byVariant.pvarVal = &text;
    AddWithValue("Number", byNumber);
    AddWithValue("Variant", byVariant);
    number = 6;
    text = "changed";

    const CCABProperty& stored = *properties->Find("Number");
    EXPECT_EQ(VT_I4, stored.GetValue().vt);
    EXPECT_EQ(_variant_t(LONG(5)), ValueOf(*properties, "Number"));
    EXPECT_EQ(_variant_t("inner"), ValueOf(*properties, "Variant"));
}

TEST_F(CABPropertiesTest, RecordsRoundTripThroughTheHeaderImage) {
    Add("Never set");
    AddWithValue("Number", LONG(7));
    AddWithValue("Text", "abc");
    AddWithValue("Date", _variant_t(36526.5, VT_DATE));
    SAFEARRAY* texts = SafeArrayCreateVector(VT_BSTR, 1, 2);
    LONG index = 2;
    _bstr_t second("second");
    SafeArrayPutElement(texts, &index, second.GetBSTR());
    VARIANT array{};
    array.vt = VT_ARRAY | VT_BSTR;
    array.parray = texts;
    AddWithValue("Texts", _variant_t(array, false));

    std::vector<BYTE> image = Save(*properties);
    const CRecordView component = ComponentOf(ViewOf(image));
    EXPECT_EQ(5, component.Get(ComponentRecord::PropertyCount));
    const CRecordView number = RecordAt(component, 1);
    EXPECT_STREQ("Number", number.String(PropertyRecord::Name));
    ASSERT_EQ(6, number.Get(PropertyRecord::ValueLength));
    const BYTE* stored = component.TableAt(number.Get(PropertyRecord::Value), 6, 1).Bytes(0, 6);
    EXPECT_EQ(Hex("03 00 07 00 00 00"), Bytes(stored, stored + 6));

    CRef<CCABProperties> loaded = Load(image);
    ASSERT_EQ(5, loaded->GetCount());
    for (const auto& [name, property] : properties->GetItems()) {
        SCOPED_TRACE(name);
        const CCABProperty* copy = loaded->Find(name.c_str());
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(CString(name.c_str()), copy->GetName());
        EXPECT_EQ(property->GetValue().vt, copy->GetValue().vt);
        EXPECT_EQ(StreamOf(property->GetValue()), StreamOf(copy->GetValue()));
    }
    vn::safe_array<BSTR> loadedTexts;
    loadedTexts.CopyFrom(loaded->Find("Texts")->GetValue().parray);
    EXPECT_EQ(1, loadedTexts.LowerBound());
    EXPECT_EQ(_bstr_t(), _bstr_t(loadedTexts[1]));
    EXPECT_EQ(_bstr_t("second"), _bstr_t(loadedTexts[2]));
}

// An object value comes back as an object of its class; once its class may no
// longer be loaded the cabinet still loads, the property holding no object.
TEST_F(CABPropertiesTest, ObjectValuesRoundTripOrLoadAsNoObject) {
    PersistentTestObjectFactory factory;
    OleAllowLoadFromStream(CLSID_PersistentTestObject, &factory);
    IDispatchPtr object(new PersistentTestObject(0x0BADCAFE), false);
    AddWithValue("Object", _variant_t(object.GetInterfacePtr()));
    AddWithValue("After", LONG(3));
    const std::vector<BYTE> image = Save(*properties);

    CRef<CCABProperties> loaded = Load(image);
    _variant_t value = ValueOf(*loaded, "Object");
    ASSERT_EQ(VT_DISPATCH, value.vt);
    ASSERT_NE(nullptr, value.pdispVal);
    EXPECT_EQ(0x0BADCAFE, LONG(value));

    OleDisallowLoadFromStream(CLSID_PersistentTestObject);
    loaded = Load(image);
    ASSERT_EQ(2, loaded->GetCount());
    value = ValueOf(*loaded, "Object");
    EXPECT_EQ(VT_DISPATCH, value.vt);
    EXPECT_EQ(nullptr, value.pdispVal);
    EXPECT_EQ(_variant_t(LONG(3)), ValueOf(*loaded, "After"));
}

// A decimal is stored as its text and comes back with every digit.
TEST_F(CABPropertiesTest, DecimalValuesKeepEveryDigit) {
    _variant_t decimal;
    const _variant_t text("-79228162514264.337593543950335");
    ASSERT_EQ(S_OK, VariantChangeType(&decimal, &text, 0, VT_DECIMAL));
    AddWithValue("Price", decimal);
    const Bytes stream = StreamOf(decimal);
    ASSERT_GE(stream.size(), 2u);
    EXPECT_EQ(Hex("0E 00"), Bytes(stream.begin(), stream.begin() + 2));

    CRef<CCABProperties> loaded = Load(Save(*properties));
    const _variant_t value = ValueOf(*loaded, "Price");
    ASSERT_EQ(VT_DECIMAL, value.vt);
    _variant_t back;
    ASSERT_EQ(S_OK, VariantChangeType(&back, &value, 0, VT_BSTR));
    EXPECT_EQ(_bstr_t(text), _bstr_t(back));
}

TEST_F(CABPropertiesTest, NoPropertiesWriteNoTable) {
    const CRecordView component = ComponentOf(ViewOf(Save(*properties)));
    EXPECT_EQ(0, component.Get(ComponentRecord::PropertyCount));
    EXPECT_EQ(0u, component.Get(ComponentRecord::Properties));
}

TEST_F(CABPropertiesTest, ATableNamingAPropertyTwiceLoadsTheFirst) {
    AddWithValue("First", LONG(1));
    AddWithValue("Second", LONG(2));
    std::vector<BYTE> image = Save(*properties);
    const CRecordView component = ComponentOf(ViewOf(image));
    const DWORD firstName = RecordAt(component, 0).Get(PropertyRecord::Name);
    const DWORD secondRecord = RecordAt(component, 1).GetOffset();
    StoreLE<DWORD>(image.data() + secondRecord + PropertyRecord::Name.at, firstName);

    CRef<CCABProperties> loaded = Load(image);
    ASSERT_EQ(1, loaded->GetCount());
    EXPECT_EQ(_variant_t(LONG(1)), loaded->Find("First")->GetValue());
}

TEST_F(CABPropertiesTest, AValueStreamThatDoesNotReadBackIsACorruptCabinet) {
    AddWithValue("Text", "abc");
    std::vector<BYTE> image = Save(*properties);
    const DWORD record = RecordAt(ComponentOf(ViewOf(image)), 0).GetOffset();
    image[record + PropertyRecord::ValueLength.at] -= 1;
    try {
        Load(image);
        FAIL() << "a cut value stream was loaded";
    } catch (const _Error& error) {
        EXPECT_EQ(errCABCorrupted, error.Number);
    }
}

// The record's 16-bit length holds streams of up to 65535 bytes; a value
// that does not fit, or cannot be written at all, fails the save with
// errInvalidArgument naming the property, and keeps its value.
TEST_F(CABPropertiesTest, ValuesThatCannotBeStoredFailTheSave) {
    // Type, length, the text and its zero: 8 bytes plus two per character.
    const std::string fits((65534 - 8) / 2, 'x');
    AddWithValue("Fits", fits.c_str());
    EXPECT_EQ(65534, RecordAt(ComponentOf(ViewOf(Save(*properties))), 0).Get(PropertyRecord::ValueLength));

    UnpersistableTestObject unpersistable;
    VARIANT object{};
    object.vt = VT_UNKNOWN;
    object.punkVal = &unpersistable;
    VARIANT null{};
    null.vt = VT_NULL;
    const _variant_t refused[] = {
        _variant_t(std::string(fits.size() + 1, 'x').c_str()),
        Vector(VT_UI1, 0, {BYTE(1)}),
        _variant_t(object),
        Vector(VT_VARIANT, 0, {_variant_t(null)}),
    };
    for (const _variant_t& value : refused) {
        ComPut(Object(Get(properties.Get(), u"Item", "Fits")), DISPID_VALUE, value);
        try {
            Save(*properties);
            ADD_FAILURE() << "stored a value of type " << value.vt;
        } catch (const _Error& error) {
            EXPECT_EQ(errInvalidArgument, error.Number) << value.vt;
            EXPECT_EQ(error.Source, "Fits");
        }
        EXPECT_EQ(value.vt, properties->Find("Fits")->GetValue().vt);
    }
}

// Null is stored as its type alone, the record other writers leave for it,
// and reads back as null; an empty value as its empty text.
TEST_F(CABPropertiesTest, NullAndEmptyAreStored) {
    VARIANT null{};
    null.vt = VT_NULL;
    AddWithValue("Null", null);
    Add("Empty");
    const std::vector<BYTE> image = Save(*properties);
    const CRecordView component = ComponentOf(ViewOf(image));
    EXPECT_EQ(2, RecordAt(component, 0).Get(PropertyRecord::ValueLength));
    EXPECT_EQ(8, RecordAt(component, 1).Get(PropertyRecord::ValueLength));
    CRef<CCABProperties> loaded = Load(image);
    EXPECT_EQ(VT_NULL, ValueOf(*loaded, "Null").vt);
    EXPECT_EQ(VT_EMPTY, ValueOf(*loaded, "Empty").vt);
}
