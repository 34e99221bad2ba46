#include "model/ComVariantEx.h"

#include "ComException.h"
#include "PersistentTestObject.h"
#include "SafeArray.h"
#include "StreamBytes.h"
#include "VariantVector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace {

struct Written {
    HRESULT result;
    Bytes bytes;
};

Written Write(const VARIANT& value) {
    CComVariantEx writer;
    writer.Copy(&value);
    IStreamPtr stream = StreamOver({});
    HRESULT result = writer.WriteToStream(stream);
    return {result, StreamBytes(stream)};
}

// Reads into a value that held VT_I4 42 before.
struct Read {
    HRESULT result;
    _variant_t value;
};

Read ReadBytes(const Bytes& bytes) {
    CComVariantEx reader;
    _variant_t before(LONG(42));
    reader.Copy(&before);
    IStreamPtr stream = StreamOver(bytes);
    HRESULT result = reader.ReadFromStream(stream);
    return {result, _variant_t(static_cast<const VARIANT&>(reader))};
}

_variant_t Date(DATE value) { return _variant_t(value, VT_DATE); }

_variant_t Object(VARTYPE type, IUnknown* object) {
    VARIANT value;
    value.vt = type;
    value.punkVal = object;
    return _variant_t(value, false);
}

struct StreamExample {
    const char* name;
    std::function<_variant_t()> value;
    const char* hex;
};

class VariantStreamExamples : public testing::TestWithParam<StreamExample> {};

// Each value writes exactly these bytes, and the bytes read back as a value of
// the same type that writes them again.
TEST_P(VariantStreamExamples, WritesTheseBytesAndReadsThemBack) {
    const StreamExample& example = GetParam();
    const _variant_t value = example.value();
    Written written = Write(value);
    ASSERT_EQ(S_OK, written.result);
    EXPECT_EQ(Hex(example.hex), written.bytes);

    Read read = ReadBytes(written.bytes);
    ASSERT_EQ(S_OK, read.result);
    EXPECT_EQ(value.vt, read.value.vt);
    EXPECT_EQ(written.bytes, Write(read.value).bytes);
}

CY Currency(LONGLONG scaled) {
    CY value;
    value.int64 = scaled;
    return value;
}

INSTANTIATE_TEST_SUITE_P(
    Scalars, VariantStreamExamples,
    testing::Values(
        StreamExample{"I4", [] { return _variant_t(LONG(7)); }, "03 00 07 00 00 00"},
        StreamExample{"Empty", [] { return _variant_t(); }, "00 00 02 00 00 00 00 00"},
        StreamExample{"Text", [] { return _variant_t(u"abc"); }, "08 00 08 00 00 00 61 00 62 00 63 00 00 00"},
        StreamExample{"I2Array", [] { return Vector(VT_I2, 1, {LONG(5), LONG(-1)}); },
                      "02 20 01 00 00 00 02 00 00 00 02 00 05 00 02 00 FF FF"},
        StreamExample{"I1", [] { return _variant_t(CHAR(-2)); }, "10 00 FE"},
        StreamExample{"UI1", [] { return _variant_t(BYTE(200)); }, "11 00 C8"},
        StreamExample{"UI2", [] { return _variant_t(USHORT(0x1234)); }, "12 00 34 12"},
        StreamExample{"Bool", [] { return _variant_t(true); }, "0B 00 FF FF"},
        StreamExample{"UI4", [] { return _variant_t(ULONG(0x89ABCDEF)); }, "13 00 EF CD AB 89"},
        StreamExample{"R4", [] { return _variant_t(1.5f); }, "04 00 00 00 C0 3F"},
        StreamExample{"Int", [] { return _variant_t(LONG(-3), VT_INT); }, "16 00 FD FF FF FF"},
        StreamExample{"UInt", [] { return _variant_t(ULONG(5), VT_UINT); }, "17 00 05 00 00 00"},
        StreamExample{"Error", [] { return vtMissing; }, "0A 00 04 00 02 80"},
        StreamExample{"R8", [] { return _variant_t(2.5); }, "05 00 00 00 00 00 00 00 04 40"},
        StreamExample{"Currency", [] { return _variant_t(Currency(125000)); }, "06 00 48 E8 01 00 00 00 00 00"},
        StreamExample{"Date", [] { return Date(36526.5); }, "07 00 00 00 00 00 D0 D5 E1 40"},
        StreamExample{"NullText", [] { return Object(VT_BSTR, nullptr); }, "08 00 00 00 00 00"},
        StreamExample{"I8AsText", [] { return _variant_t(LONGLONG(-5)); },
                      "14 00 06 00 00 00 2D 00 35 00 00 00"},
        StreamExample{"NoDispatch", [] { return Object(VT_DISPATCH, nullptr); },
                      "09 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        StreamExample{"NoUnknown", [] { return Object(VT_UNKNOWN, nullptr); },
                      "0D 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        StreamExample{"EmptyArray", [] { return Vector(VT_I4, 3, {}); }, "03 20 03 00 00 00 02 00 00 00"},
        StreamExample{"BoolArray", [] { return Vector(VT_BOOL, 0, {true, false}); },
                      "0B 20 00 00 00 00 01 00 00 00 02 00 FF FF 02 00 00 00"},
        StreamExample{"DateArray", [] { return Vector(VT_DATE, 1, {Date(0.25)}); },
                      "07 20 01 00 00 00 01 00 00 00 05 00 00 00 00 00 00 00 D0 3F"},
        StreamExample{"TextArray", [] { return Vector(VT_BSTR, 0, {u"a", Object(VT_BSTR, nullptr)}); },
                      "08 20 00 00 00 00 01 00 00 00 08 00 04 00 00 00 61 00 00 00 08 00 00 00 00 00"},
        StreamExample{"VariantArray", [] { return Vector(VT_VARIANT, 0, {LONG(7), u"a", _variant_t()}); },
                      "0C 20 00 00 00 00 02 00 00 00 03 00 07 00 00 00 08 00 04 00 00 00 61 00 00 00 "
                      "00 00 02 00 00 00 00 00"}),
    [](const testing::TestParamInfo<StreamExample>& info) { return std::string(info.param.name); });

struct Malformed {
    const char* name;
    const char* hex;
};

class MalformedVariantStreams : public testing::TestWithParam<Malformed> {};

// Damaged or foreign bytes are refused, and the value keeps what it held.
TEST_P(MalformedVariantStreams, AreRefusedAndLeaveTheValue) {
    Read read = ReadBytes(Hex(GetParam().hex));
    EXPECT_TRUE(FAILED(read.result)) << std::hex << read.result;
    EXPECT_EQ(VT_I4, read.value.vt);
    EXPECT_EQ(42, read.value.lVal);
}

INSTANTIATE_TEST_SUITE_P(
    Refused, MalformedVariantStreams,
    testing::Values(Malformed{"Nothing", ""}, Malformed{"HalfAType", "03"}, Malformed{"TypeAlone", "03 00"},
                    Malformed{"ShortNumber", "03 00 07 00"}, Malformed{"ShortDouble", "05 00 00 00 00 00"},
                    Malformed{"TextLengthMissing", "08 00 02 00"},
                    Malformed{"TextLengthOne", "08 00 01 00 00 00 00"},
                    Malformed{"TextPastTheEnd", "08 00 08 00 00 00 61 00 00 00"},
                    Malformed{"TextLengthHuge", "08 00 FF FF FF FF 61 00"},
                    Malformed{"ArrayInAnElement", "0C 20 00 00 00 00 00 00 00 00 03 20 00 00 00 00 FF FF FF FF"},
                    Malformed{"ShortClassId", "09 00 01 02 03 04 05"},
                    Malformed{"ArrayBoundsMissing", "02 20 01 00 00 00"},
                    Malformed{"ArrayBoundsReversed", "02 20 05 00 00 00 02 00 00 00"},
                    Malformed{"ArrayBoundsOverflow", "02 20 00 00 00 80 FF FF FF 7F 02 00 05 00"},
                    Malformed{"ArrayLongerThanStream", "02 20 01 00 00 00 E8 03 00 00 02 00 05 00"},
                    Malformed{"ArrayElementMissing", "02 20 01 00 00 00 02 00 00 00 02 00 05 00 02 00"},
                    Malformed{"ArrayElementNotANumber", "02 20 01 00 00 00 01 00 00 00 08 00 04 00 00 00 78 00 00 00"},
                    Malformed{"ArrayElementOverflow", "02 20 01 00 00 00 01 00 00 00 03 00 70 11 01 00"},
                    Malformed{"ArrayOfBytes", "11 20 01 00 00 00 01 00 00 00 11 00 05"},
                    Malformed{"ArrayByReference", "02 60 01 00 00 00 01 00 00 00 02 00 05 00"}),
    [](const testing::TestParamInfo<Malformed>& info) { return std::string(info.param.name); });

TEST(VariantStreamArrays, KeepBoundsAndElementsOfEachType) {
    const _variant_t arrays[] = {
        Vector(VT_I2, -2, {LONG(1), LONG(-32768), LONG(32767)}),
        Vector(VT_BOOL, 1, {true, false, true}),
        Vector(VT_I4, 10, {LONG(INT32_MIN), LONG(0), LONG(INT32_MAX)}),
        Vector(VT_R4, 0, {0.5f, -3.25f}),
        Vector(VT_R8, 0, {1e300, -0.125}),
        Vector(VT_DATE, 5, {Date(36526.5), Date(-1.25)}),
        Vector(VT_BSTR, 1, {u"first", u"", u"third"}),
        Vector(VT_VARIANT, 1, {LONG(7), u"text", _variant_t(), true, 2.5}),
    };
    for (const _variant_t& array : arrays) {
        SCOPED_TRACE(array.vt);
        Written written = Write(array);
        ASSERT_EQ(S_OK, written.result);
        Read read = ReadBytes(written.bytes);
        ASSERT_EQ(S_OK, read.result);
        ASSERT_EQ(array.vt, read.value.vt);
        LONG lower = 0, upper = 0, readLower = 0, readUpper = 0;
        SafeArrayGetLBound(array.parray, 1, &lower);
        SafeArrayGetUBound(array.parray, 1, &upper);
        SafeArrayGetLBound(read.value.parray, 1, &readLower);
        SafeArrayGetUBound(read.value.parray, 1, &readUpper);
        EXPECT_EQ(lower, readLower);
        EXPECT_EQ(upper, readUpper);
        VARTYPE elementType = VT_EMPTY;
        SafeArrayGetVartype(read.value.parray, &elementType);
        EXPECT_EQ(array.vt & ~VT_ARRAY, elementType);
        EXPECT_EQ(written.bytes, Write(read.value).bytes);
    }
}

TEST(VariantStreamArrays, VariantElementsKeepTheirOwnTypes) {
    Read read = ReadBytes(Write(Vector(VT_VARIANT, 0, {LONG(7), u"text", _variant_t()})).bytes);
    ASSERT_EQ(S_OK, read.result);
    vn::safe_array<VARIANT> elements;
    elements.CopyFrom(read.value.parray);
    EXPECT_EQ(_variant_t(LONG(7)), _variant_t(elements[0]));
    EXPECT_EQ(_variant_t(u"text"), _variant_t(elements[1]));
    EXPECT_EQ(VT_EMPTY, _variant_t(elements[2]).vt);
}

TEST(VariantStreamArrays, TrueInABoolArrayReadsBackAsTrue) {
    Read read = ReadBytes(Write(Vector(VT_BOOL, 0, {true})).bytes);
    ASSERT_EQ(S_OK, read.result);
    vn::safe_array<SHORT, VT_BOOL> elements;
    elements.CopyFrom(read.value.parray);
    EXPECT_EQ(VARIANT_TRUE, SHORT(elements[0]));
}

TEST(VariantStreamArrays, TwoDimensionsAreRefusedWithInvalidArgument) {
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    VARIANT value;
    value.vt = VT_ARRAY | VT_I4;
    value.parray = SafeArrayCreate(VT_I4, 2, bounds);
    _variant_t array(value, false);
    try {
        Write(array);
        FAIL() << "a two-dimensional array was written";
    } catch (const vn::safe_array_exception& refused) {
        EXPECT_EQ(E_INVALIDARG, refused.Error());
    }
}

// What cannot be written fails after its two type bytes.
TEST(VariantStreamWrite, FailsAfterTheTypeForWhatHasNoStoredForm) {
    UnpersistableTestObject unpersistable;

    struct Case {
        _variant_t value;
        HRESULT result;
        const char* hex;
    } cases[] = {
        {Vector(VT_UI1, 0, {BYTE(1)}), E_FAIL, "11 20"},
        {Object(VT_UNKNOWN, &unpersistable), E_NOINTERFACE, "0D 00"},
        {Vector(VT_VARIANT, 0, {_variant_t(LONG(1)), Object(VT_NULL, nullptr)}), DISP_E_TYPEMISMATCH,
         "0C 20 00 00 00 00 01 00 00 00 03 00 01 00 00 00 01 00"},
    };
    for (const Case& each : cases) {
        Written written = Write(each.value);
        EXPECT_EQ(each.result, written.result);
        EXPECT_EQ(Hex(each.hex), written.bytes);
    }
}

// A null value has no text: its record is its type alone, and a type of
// VT_NULL that ends the stream reads as null. Followed by more, it is a
// record of text like any other.
TEST(VariantStreamNull, IsItsTypeAlone) {
    const Written written = Write(Object(VT_NULL, nullptr));
    EXPECT_EQ(S_OK, written.result);
    EXPECT_EQ(Hex("01 00"), written.bytes);
    const Read null = ReadBytes(written.bytes);
    EXPECT_EQ(S_OK, null.result);
    EXPECT_EQ(VT_NULL, null.value.vt);
    const Read text = ReadBytes(Hex("01 00 04 00 00 00 61 00 00 00"));
    EXPECT_EQ(S_OK, text.result);
    EXPECT_EQ(_variant_t("a"), text.value);
}

class VariantStreamObjects : public testing::Test {
protected:
    void SetUp() override { OleAllowLoadFromStream(CLSID_PersistentTestObject, &m_factory); }
    void TearDown() override { OleDisallowLoadFromStream(CLSID_PersistentTestObject); }

    PersistentTestObjectFactory m_factory;
};

TEST_F(VariantStreamObjects, AnAllowedClassIsStoredByItsIdAndData) {
    IDispatchPtr object(new PersistentTestObject(0x01020304), false);
    Written written = Write(_variant_t(object.GetInterfacePtr()));
    ASSERT_EQ(S_OK, written.result);
    EXPECT_EQ(Hex("09 00 52 6E 1A 3D 0B 7C 19 4F 9E 21 5B 44 80 6A 13 C7 04 03 02 01"), written.bytes);

    Read read = ReadBytes(written.bytes);
    ASSERT_EQ(S_OK, read.result);
    ASSERT_EQ(VT_DISPATCH, read.value.vt);
    ASSERT_NE(nullptr, read.value.pdispVal);
    EXPECT_EQ(0x01020304, LONG(read.value));
}

// A whole record that names what cannot be had here is read as far as it
// can be held: a null object, or the stored text. Cut records stay refused.
TEST_F(VariantStreamObjects, WhatCannotBeHeldIsKeptAsFarAsItCanBe) {
    IDispatchPtr object(new PersistentTestObject(9), false);
    Written written = Write(_variant_t(object.GetInterfacePtr()));
    OleDisallowLoadFromStream(CLSID_PersistentTestObject);
    Read read = ReadBytes(written.bytes);
    EXPECT_EQ(S_OK, read.result);
    EXPECT_EQ(VT_DISPATCH, read.value.vt);
    EXPECT_EQ(nullptr, read.value.pdispVal);

    struct Case {
        const char* hex;
        HRESULT result;
        VARTYPE type;
    } cases[] = {
        {"0D 00 52 6E 1A 3D 0B 7C 19 4F 9E 21 5B 44 80 6A 13 C7", S_OK, VT_UNKNOWN},
        {"09 00 52 6E 1A 3D 0B 7C", STG_E_READFAULT, VT_I4},                 // a cut class id
        {"48 00 08 00 00 00 31 00 32 00 33 00 00 00", S_OK, VT_BSTR},       // a type not held here
        {"14 00 08 00 00 00 61 00 62", E_FAIL, VT_I4},                      // a cut text
        {"14 00 08 00 00 00 78 00 79 00 7A 00 00 00", S_OK, VT_BSTR},       // I8 from a text that is no number
        {"01 00 02 00 00 00 00 00", S_OK, VT_BSTR},                         // NULL with a text
        {"03 40 04 00 00 00 37 00 00 00", S_OK, VT_BSTR},                   // by reference
        {"FF 0F 02 00 00 00 00 00", S_OK, VT_BSTR},                         // an unknown type
        {"09 00 52 6E 1A 3D 0B 7C 19 4F 9E 21 5B 44 80 6A 13 C8 00 00", S_OK, VT_DISPATCH},  // unknown class
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.hex);
        Read kept = ReadBytes(Hex(each.hex));
        EXPECT_EQ(each.result, kept.result);
        EXPECT_EQ(each.type, kept.value.vt);
    }
    EXPECT_EQ(_variant_t("123"), ReadBytes(Hex("48 00 08 00 00 00 31 00 32 00 33 00 00 00")).value);
}

}  // namespace
