/*
 * Checks how VARIANT values convert, copy and clear through the automation calls. Simple
 * conversions are table rows that give a source, a target type, the expected HRESULT and the
 * expected value, and one parameterized test runs them all, suite by suite. What a row cannot
 * state, such as references, conversion in place, round trips and object reference counts, has
 * tests of its own. The _variant_t locals release what they hold at the end of their scope, so the
 * tests that check for a final count of zero close an inner scope first.
 */
#include "platform/ComClient.h"
#include "platform/ComTestObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Takes the amount in ten-thousandths, the unit CY stores, so 25000 stands for 2.5 and -1 for
// -0.0001. No rounding can creep in before the conversion under test.
_variant_t Currency(LONGLONG scaled) {
    CY value{};
    value.int64 = scaled;
    return _variant_t(value);
}

// The VT_DATE tag is what sets a date apart from a plain double. The whole part counts days from
// 1899-12-30 and the fraction is the time of day, so 0.5 is noon on day zero.
_variant_t Date(double value) { return _variant_t(value, VT_DATE); }

_variant_t Text(const char16_t* text) { return _variant_t(text); }

// The result borrows the target: nothing is copied, and the target must outlive the variant and
// match the type given. The caller still frees whatever the target owns.
VARIANT Reference(VARTYPE type, void* target) {
    VARIANT reference;
    VariantInit(&reference);
    reference.vt = VT_BYREF | type;
    reference.byref = target;
    return reference;
}

// Used for failure messages, so it must cope with values that have no text form: those are shown
// by their type number alone. VARIANT_NOVALUEPROP keeps it from calling into an object just to
// describe it, which would disturb an invocation count.
std::string Describe(const VARIANT& value) {
    _variant_t text;
    if (FAILED(VariantChangeType(&text, &value, VARIANT_NOVALUEPROP, VT_BSTR))) {
        return "vt " + std::to_string(value.vt);
    }
    return "vt " + std::to_string(value.vt) + " \"" + static_cast<const char*>(_bstr_t(text)) + "\"";
}

// One table row. The expected value is read only when the result is a success code, which is why
// the failing rows leave it as {}.
struct Conversion {
    const char* name;
    _variant_t source;
    VARTYPE target;
    HRESULT result;
    _variant_t expected;
};

// googletest finds this overload by argument-dependent lookup and prints the row's name instead of
// the raw bytes of the struct.
void PrintTo(const Conversion& row, std::ostream* out) { *out << row.name; }

class ChangeType : public testing::TestWithParam<Conversion> {};

TEST_P(ChangeType, ConvertsOrFails) {
    const Conversion& row = GetParam();
    // Starts as VT_EMPTY, and the failure branch relies on that: any other type after a failed
    // call means the target was written to.
    _variant_t converted;
    ASSERT_EQ(VariantChangeType(&converted, &row.source, 0, row.target), row.result);
    if (SUCCEEDED(row.result)) {
        EXPECT_TRUE(converted == row.expected) << Describe(converted) << " expected " << Describe(row.expected);
    } else {
        EXPECT_EQ(converted.vt, VT_EMPTY) << "a failed conversion leaves the target alone";
    }
}

// 2000-01-02 15:04:05. Day 36527 is the date, and 15:04:05 is 54245 seconds, or about 0.628 of a
// day. As the fraction is above one half, converting this date to an integer gives 36528, not
// 36527.
const double SomeAfternoon = 36527.0 + (15 * 3600 + 4 * 60 + 5) / 86400.0;
constexpr LONGLONG Int64Max = std::numeric_limits<LONGLONG>::max();
constexpr LONGLONG Int64Min = std::numeric_limits<LONGLONG>::min();
constexpr ULONGLONG Uint64Max = std::numeric_limits<ULONGLONG>::max();

// Fractions round half to even, and the range is checked after rounding. So -2147483648.4 becomes
// the lowest LONG and fits, -0.4 becomes 0 and fits an unsigned byte, but 2147483647.5 rounds up
// to 2147483648 and overflows. Currency follows the same rule: 25000 is 2.5 and gives 2, 15000 is
// 1.5 and also gives 2. In the other direction 1.23456789 scales to 12345.6789 and is stored as
// 12346.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ChangeType,
    testing::Values(
        Conversion{"I4FitsByte", _variant_t(LONG{255}), VT_UI1, S_OK, _variant_t(BYTE{255})},
        Conversion{"I4OverByte", _variant_t(LONG{256}), VT_UI1, DISP_E_OVERFLOW, {}},
        Conversion{"NegativeToUnsigned", _variant_t(LONG{-1}), VT_UI4, DISP_E_OVERFLOW, {}},
        Conversion{"HalfRoundsToEvenDown", _variant_t(2.5), VT_I4, S_OK, _variant_t(LONG{2})},
        Conversion{"HalfRoundsToEvenUp", _variant_t(3.5), VT_I4, S_OK, _variant_t(LONG{4})},
        Conversion{"NegativeHalf", _variant_t(-2.5), VT_I2, S_OK, _variant_t(SHORT{-2})},
        Conversion{"BelowHalf", _variant_t(2.4999), VT_I4, S_OK, _variant_t(LONG{2})},
        Conversion{"SmallNegativeToUnsigned", _variant_t(-0.4), VT_UI1, S_OK, _variant_t(BYTE{0})},
        Conversion{"RoundingOverflows", _variant_t(2147483647.5), VT_I4, DISP_E_OVERFLOW, {}},
        Conversion{"LowestI4", _variant_t(-2147483648.4), VT_I4, S_OK,
                   _variant_t(std::numeric_limits<LONG>::min())},
        Conversion{"NotANumber", _variant_t(std::nan("")), VT_I4, DISP_E_OVERFLOW, {}},
        Conversion{"DoubleOverFloat", _variant_t(1e300), VT_R4, DISP_E_OVERFLOW, {}},
        Conversion{"CurrencyRoundsHalfEven", Currency(25000), VT_I4, S_OK, _variant_t(LONG{2})},
        Conversion{"CurrencyRoundsUp", Currency(15000), VT_I4, S_OK, _variant_t(LONG{2})},
        Conversion{"NegativeCurrency", Currency(-25000), VT_I8, S_OK, _variant_t(LONGLONG{-2})},
        Conversion{"DoubleToCurrency", _variant_t(1.23456789), VT_CY, S_OK, Currency(12346)},
        Conversion{"LargeToCurrency", _variant_t(Int64Max), VT_CY, DISP_E_OVERFLOW, {}},
        Conversion{"Uint64OverInt64", _variant_t(Uint64Max), VT_I8, DISP_E_OVERFLOW, {}},
        Conversion{"Int64ToDouble", _variant_t(LONGLONG{1} << 53), VT_R8, S_OK, _variant_t(9007199254740992.0)},
        Conversion{"CurrencyToDouble", Currency(-1), VT_R8, S_OK, _variant_t(-0.0001)}),
    [](const testing::TestParamInfo<Conversion>& info) { return std::string(info.param.name); });

// True is stored as -1, and as an unsigned byte it becomes 255 instead of overflowing, although a
// LONG of -1 is refused for VT_UI4. Going to a boolean, a number is compared with zero before any
// rounding, so 0.1 is true where rounding first would make it false. Text may be one of the two
// names, in any letter case and with blanks around it, or a number; "yes" is neither and is a type
// mismatch.
INSTANTIATE_TEST_SUITE_P(
    Booleans, ChangeType,
    testing::Values(
        Conversion{"TrueIsMinusOne", _variant_t(true), VT_I4, S_OK, _variant_t(LONG{-1})},
        Conversion{"TrueAsByte", _variant_t(true), VT_UI1, S_OK, _variant_t(BYTE{255})},
        Conversion{"TrueAsDouble", _variant_t(true), VT_R8, S_OK, _variant_t(-1.0)},
        Conversion{"TrueAsText", _variant_t(true), VT_BSTR, S_OK, Text(u"True")},
        Conversion{"FalseAsText", _variant_t(false), VT_BSTR, S_OK, Text(u"False")},
        Conversion{"ZeroIsFalse", _variant_t(LONG{0}), VT_BOOL, S_OK, _variant_t(false)},
        Conversion{"FractionIsTrue", _variant_t(0.1), VT_BOOL, S_OK, _variant_t(true)},
        Conversion{"TextTrueAnyCase", Text(u"TRUE"), VT_BOOL, S_OK, _variant_t(true)},
        Conversion{"TextFalseWithBlanks", Text(u" false "), VT_BOOL, S_OK, _variant_t(false)},
        Conversion{"NumberTextTrue", Text(u"2"), VT_BOOL, S_OK, _variant_t(true)},
        Conversion{"NumberTextFalse", Text(u"0"), VT_BOOL, S_OK, _variant_t(false)},
        Conversion{"OtherTextRefused", Text(u"yes"), VT_BOOL, DISP_E_TYPEMISMATCH, {}}),
    [](const testing::TestParamInfo<Conversion>& info) { return std::string(info.param.name); });

// Text that is no number is a type mismatch, while a well-formed number too big for the target is
// an overflow; callers can tell the two apart. The 64-bit limits must come back exactly, which a
// detour through double would spoil: 9223372036854775807 has no exact double. "12.34565" scales to
// the tie 123456.5 and goes to the even 123456. A float is written with its own shortest digits,
// since 0.1f widened to double would print as 0.10000000149011612.
INSTANTIATE_TEST_SUITE_P(
    Texts, ChangeType,
    testing::Values(
        Conversion{"Whole", Text(u"42"), VT_I4, S_OK, _variant_t(LONG{42})},
        Conversion{"SignedWithBlanks", Text(u"  -7 "), VT_I2, S_OK, _variant_t(SHORT{-7})},
        Conversion{"FractionRounds", Text(u"2.5"), VT_I4, S_OK, _variant_t(LONG{2})},
        Conversion{"Exponent", Text(u"1e3"), VT_I2, S_OK, _variant_t(SHORT{1000})},
        Conversion{"TooLargeForI2", Text(u"70000"), VT_I2, DISP_E_OVERFLOW, {}},
        Conversion{"EmptyText", Text(u""), VT_I4, DISP_E_TYPEMISMATCH, {}},
        Conversion{"TrailingLetters", Text(u"12abc"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        Conversion{"HexNotRead", Text(u"0x10"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        Conversion{"NonAscii", Text(u"\u0661"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        Conversion{"LargestUnsigned", Text(u"18446744073709551615"), VT_UI8, S_OK, _variant_t(Uint64Max)},
        Conversion{"LargestSignedExact", Text(u"9223372036854775807"), VT_I8, S_OK, _variant_t(Int64Max)},
        Conversion{"SmallestSignedExact", Text(u"-9223372036854775808"), VT_I8, S_OK, _variant_t(Int64Min)},
        Conversion{"BeyondDouble", Text(u"1e400"), VT_R8, DISP_E_OVERFLOW, {}},
        Conversion{"TextToCurrency", Text(u"12.34565"), VT_CY, S_OK, Currency(123456)},
        Conversion{"DoubleShortest", _variant_t(0.1), VT_BSTR, S_OK, Text(u"0.1")},
        Conversion{"DoubleLarge", _variant_t(1e20), VT_BSTR, S_OK, Text(u"1e+20")},
        Conversion{"FloatShortest", _variant_t(0.1f), VT_BSTR, S_OK, Text(u"0.1")},
        Conversion{"NegativeWhole", _variant_t(LONG{-5}), VT_BSTR, S_OK, Text(u"-5")},
        Conversion{"UnsignedWhole", _variant_t(Uint64Max), VT_BSTR, S_OK, Text(u"18446744073709551615")},
        Conversion{"CurrencyFraction", Currency(125000), VT_BSTR, S_OK, Text(u"12.5")},
        Conversion{"CurrencySmallNegative", Currency(-1), VT_BSTR, S_OK, Text(u"-0.0001")},
        Conversion{"SignedByte", _variant_t(CHAR{-3}), VT_BSTR, S_OK, Text(u"-3")}),
    [](const testing::TestParamInfo<Conversion>& info) { return std::string(info.param.name); });

// The fraction of a date counts forward from midnight even when the day is negative: -1.25 is day
// -1, 1899-12-29, plus a quarter day, so 06:00. Text leaves out a midnight time, and on day zero
// it leaves out the date instead. Seconds are rounded before the day is split off, so a tenth of a
// second before 1900-01-01 prints as that day with no time. Day 3000000 lies past 9999-12-31, and
// the error depends on direction: E_INVALIDARG when such a date is turned into text,
// DISP_E_OVERFLOW when a number is turned into a date.
INSTANTIATE_TEST_SUITE_P(
    Dates, ChangeType,
    testing::Values(
        Conversion{"DateAndTime", Date(SomeAfternoon), VT_BSTR, S_OK, Text(u"2000-01-02 15:04:05")},
        Conversion{"MidnightHasNoTime", Date(1.0), VT_BSTR, S_OK, Text(u"1899-12-31")},
        Conversion{"DayZeroIsTimeOnly", Date(0.5), VT_BSTR, S_OK, Text(u"12:00:00")},
        Conversion{"ZeroIsMidnight", Date(0.0), VT_BSTR, S_OK, Text(u"00:00:00")},
        Conversion{"BeforeEpochTimeCountsForward", Date(-1.25), VT_BSTR, S_OK, Text(u"1899-12-29 06:00:00")},
        Conversion{"SecondsRoundIntoNextDay", Date(2.0 - 0.1 / 86400), VT_BSTR, S_OK, Text(u"1900-01-01")},
        Conversion{"ReadsDateAndTime", Text(u"2000-01-02 15:04:05"), VT_DATE, S_OK, Date(SomeAfternoon)},
        Conversion{"ReadsBeforeEpoch", Text(u"1899-12-29 06:00:00"), VT_DATE, S_OK, Date(-1.25)},
        Conversion{"ReadsTimeOnly", Text(u"06:00:00"), VT_DATE, S_OK, Date(0.25)},
        Conversion{"NoSuchDay", Text(u"2001-02-29"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
        Conversion{"NoSuchHour", Text(u"2000-01-01 24:00:00"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
        Conversion{"OutOfRangeDateText", Date(3e6), VT_BSTR, E_INVALIDARG, {}},
        Conversion{"NumberBeyondDates", _variant_t(3e6), VT_DATE, DISP_E_OVERFLOW, {}},
        Conversion{"TrueAsDate", _variant_t(true), VT_DATE, S_OK, Date(-1.0)},
        Conversion{"DateAsNumber", Date(SomeAfternoon), VT_I4, S_OK, _variant_t(LONG{36528})}),
    [](const testing::TestParamInfo<Conversion>& info) { return std::string(info.param.name); });

// An empty variant converts to the zero value of the target, unlike an empty text, which is
// refused as a number. Error codes do not convert even when the code is 0, so a missing argument
// cannot pass for a number or a text. The last two rows have targets that are not valid conversion
// types at all and answer DISP_E_BADVARTYPE instead of a type mismatch.
INSTANTIATE_TEST_SUITE_P(
    EmptyNullAndErrors, ChangeType,
    testing::Values(
        Conversion{"EmptyIsZero", _variant_t(), VT_I4, S_OK, _variant_t(LONG{0})},
        Conversion{"EmptyIsEmptyText", _variant_t(), VT_BSTR, S_OK, Text(u"")},
        Conversion{"EmptyIsFalse", _variant_t(), VT_BOOL, S_OK, _variant_t(false)},
        Conversion{"AnythingToEmpty", _variant_t(LONG{3}), VT_EMPTY, S_OK, _variant_t()},
        Conversion{"ErrorRefusedAsNumber", _variant_t(LONG{0}, VT_ERROR), VT_I4, DISP_E_TYPEMISMATCH, {}},
        Conversion{"ErrorRefusedAsText", _variant_t(DISP_E_PARAMNOTFOUND, VT_ERROR), VT_BSTR, DISP_E_TYPEMISMATCH,
                   {}},
        Conversion{"RecordRefused", _variant_t(LONG{1}), VARTYPE{36}, DISP_E_BADVARTYPE, {}},
        Conversion{"ReferenceTargetRefused", _variant_t(LONG{1}), VT_BYREF | VT_I4, DISP_E_BADVARTYPE, {}}),
    [](const testing::TestParamInfo<Conversion>& info) { return std::string(info.param.name); });

// Null differs from empty: it never turns into zero, false or an empty text, and no ordinary value
// such as 1 turns into null either.
TEST(ChangeTypeNull, NullConvertsOnlyToNull) {
    VARIANT null;
    VariantInit(&null);
    null.vt = VT_NULL;
    for (VARTYPE target : {VT_I4, VT_BSTR, VT_BOOL, VT_DATE}) {
        _variant_t converted;
        EXPECT_EQ(VariantChangeType(&converted, &null, 0, target), DISP_E_TYPEMISMATCH) << target;
    }
    _variant_t same;
    EXPECT_EQ(VariantChangeType(&same, &null, 0, VT_NULL), S_OK);
    EXPECT_EQ(same.vt, VT_NULL);
    _variant_t number(LONG{1});
    EXPECT_EQ(VariantChangeType(&same, &number, 0, VT_NULL), DISP_E_TYPEMISMATCH);
}

TEST(ChangeTypeDates, TextFormReadsBackToTheSameSecond) {
    // The values cover both ends of the date range, 0100-01-01 and the last seconds of 9999-12-31,
    // and a negative day with a fraction: -1.75 means 18:00 on 1899-12-29. The text holds whole
    // seconds, so the date read back may differ by up to one second, 1/86400 of a day.
    for (double date : {-657434.0, -1.75, 0.999988, 36526.000011574, 45000.999, 2958465.99998}) {
        _variant_t text;
        _variant_t source(date, VT_DATE);
        ASSERT_EQ(VariantChangeType(&text, &source, 0, VT_BSTR), S_OK) << date;
        _variant_t back;
        ASSERT_EQ(VariantChangeType(&back, &text, 0, VT_DATE), S_OK) << static_cast<const char*>(_bstr_t(text));
        EXPECT_NEAR(back.date, date, 1.0 / 86400) << static_cast<const char*>(_bstr_t(text));
    }
}

TEST(ChangeTypeNumbers, RealTextReadsBackExactly) {
    // Includes the largest finite double and the smallest denormal, 5e-324. The comparison is
    // exact on purpose: the text must carry enough digits to pick out the same double again.
    for (double value : {0.1, 1.0 / 3, -123456.789e-300, 1.7976931348623157e308, 5e-324}) {
        _variant_t text;
        _variant_t source(value);
        ASSERT_EQ(VariantChangeType(&text, &source, 0, VT_BSTR), S_OK);
        _variant_t back;
        ASSERT_EQ(VariantChangeType(&back, &text, 0, VT_R8), S_OK) << static_cast<const char*>(_bstr_t(text));
        EXPECT_EQ(back.dblVal, value);
    }
}

TEST(ChangeTypeReferences, ReferencesAreFollowed) {
    LONG number = 7;
    VARIANT byNumber = Reference(VT_I4, &number);
    _variant_t text;
    ASSERT_EQ(VariantChangeType(&text, &byNumber, 0, VT_BSTR), S_OK);
    EXPECT_TRUE(text == Text(u"7"));

    // The test owns this string throughout and frees it itself. A conversion result that shared
    // the pointer would free it a second time when its _variant_t is destroyed.
    BSTR stored = SysAllocString(u"12");
    VARIANT byText = Reference(VT_BSTR, &stored);
    _variant_t whole;
    ASSERT_EQ(VariantChangeType(&whole, &byText, 0, VT_I4), S_OK);
    EXPECT_EQ(whole.lVal, 12);
    _variant_t sameText;
    ASSERT_EQ(VariantChangeType(&sameText, &byText, 0, VT_BSTR), S_OK);
    EXPECT_NE(sameText.bstrVal, stored) << "the referenced text is copied, never shared";
    SysFreeString(stored);

    _variant_t inner(2.5);
    // Two steps are needed here: follow the reference to the inner variant, then convert what that
    // holds, 2.5, which rounds to the even 2. The cast hands over a VARIANT pointer, the type that
    // VT_BYREF with VT_VARIANT promises.
    VARIANT byVariant = Reference(VT_VARIANT, static_cast<VARIANT*>(&inner));
    _variant_t rounded;
    ASSERT_EQ(VariantChangeType(&rounded, &byVariant, 0, VT_I4), S_OK);
    EXPECT_EQ(rounded.lVal, 2);
}

TEST(ChangeTypeInPlace, ReplacesTheValueWithoutLeaking) {
    _variant_t value(u"15");
    // Source and target are the same variant, so the text has to be read before it is released and
    // the number stored only afterwards. Clearing the target first would destroy the input.
    ASSERT_EQ(VariantChangeType(&value, &value, 0, VT_I4), S_OK);
    EXPECT_EQ(value.vt, VT_I4);
    EXPECT_EQ(value.lVal, 15);

    _variant_t text(u"abc");
    // The in-place form of the rule that a failure leaves the target alone: here the target is
    // also the source, so the caller would otherwise lose the only copy.
    ASSERT_EQ(VariantChangeType(&text, &text, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_TRUE(text == Text(u"abc")) << "a failed conversion keeps the value";
}

TEST(ChangeTypeObjects, ConvertThroughTheirValueProperty) {
    ComTestObject object;
    object.value.vt = VT_I4;
    object.value.lVal = 5;
    {
        // The holder takes a reference on an object that lives on the stack, so it must be gone
        // before the object is. The inner scope also lets the count be checked once all holders
        // have let go.
        _variant_t holder(static_cast<IDispatch*>(&object));
        _variant_t text;
        ASSERT_EQ(VariantChangeType(&text, &holder, 0, VT_BSTR), S_OK);
        EXPECT_TRUE(text == Text(u"5"));
        // The text "5" can only have come from asking the object for its value, and one conversion
        // may ask just once.
        EXPECT_EQ(object.invocations, 1);

        _variant_t refused;
        // With VARIANT_NOVALUEPROP the object is not asked, so there is nothing to convert and the
        // invocation count stays at 1.
        EXPECT_EQ(VariantChangeType(&refused, &holder, VARIANT_NOVALUEPROP, VT_BSTR), DISP_E_TYPEMISMATCH);
        EXPECT_EQ(object.invocations, 1);

        _variant_t unknown;
        ASSERT_EQ(VariantChangeType(&unknown, &holder, 0, VT_UNKNOWN), S_OK);
        EXPECT_EQ(unknown.punkVal, static_cast<IUnknown*>(static_cast<IDispatch*>(&object)));
        // One reference for the holder and one for the unknown. Turning a dispatch pointer into an
        // unknown has to add its own reference, because both variants release theirs separately.
        EXPECT_EQ(object.references, 2u);
    }
    EXPECT_EQ(object.references, 0u);

    // The value property now answers null, and the rule for null applies to it as to a null passed
    // directly: it does not become a number.
    object.value.vt = VT_NULL;
    _variant_t holder(static_cast<IDispatch*>(&object));
    _variant_t number;
    EXPECT_EQ(VariantChangeType(&number, &holder, 0, VT_I4), DISP_E_TYPEMISMATCH);
}

// Reading the value yields the same object again, so a conversion that kept following values would
// not end. It has to give up with a type mismatch.
TEST(ChangeTypeObjects, AnObjectWhoseValueIsItselfIsNotFollowedForever) {
    ComTestObject object;
    object.value.vt = VT_DISPATCH;
    object.value.pdispVal = &object;  // no reference kept: the test owns it
    _variant_t holder(static_cast<IDispatch*>(&object));
    _variant_t number;
    EXPECT_EQ(VariantChangeType(&number, &holder, 0, VT_I4), DISP_E_TYPEMISMATCH);
    // The object's value points at the object without holding a reference, so it is emptied by
    // hand before anything could release a reference that was never taken.
    object.value.vt = VT_EMPTY;
}

TEST(VariantCopy, CopiesTextsArraysAndReferencesDeeply) {
    ComTestObject object;
    {
        _variant_t text;
        text.vt = VT_BSTR;
        // The length is passed explicitly because the text has a zero in the middle; measured up
        // to the first zero, it would be one character long instead of three.
        text.bstrVal = SysAllocStringLen(u"a\0b", 3);
        _variant_t copy(text);
        EXPECT_NE(copy.bstrVal, text.bstrVal);
        EXPECT_EQ(SysStringLen(copy.bstrVal), 3u) << "embedded zeros are kept";

        _variant_t holder(static_cast<IDispatch*>(&object));
        _variant_t second(holder);
        // Copying an object variant copies the pointer and adds a reference; the object itself is
        // not duplicated.
        EXPECT_EQ(object.references, 2u);

        _variant_t list;
        list.vt = VT_ARRAY | VT_BSTR;
        list.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
        _variant_t listCopy(list);
        // Each variant destroys its own array at scope end, so a shared pointer here would be
        // destroyed twice.
        EXPECT_NE(listCopy.parray, list.parray);

        BSTR referenced = SysAllocString(u"x");
        VARIANT reference = Reference(VT_BSTR, &referenced);
        // VariantCopy keeps the VT_BYREF pointer, while VariantCopyInd follows it and yields an
        // owned text with the flag gone. The referenced string therefore stays the test's to free,
        // and clearing the shallow copy does not free it.
        _variant_t shallow(reference);
        EXPECT_EQ(shallow.pbstrVal, &referenced) << "VariantCopy keeps references as they are";
        _variant_t deep;
        ASSERT_EQ(VariantCopyInd(&deep, &reference), S_OK);
        EXPECT_EQ(deep.vt, VT_BSTR);
        EXPECT_NE(deep.bstrVal, referenced);
        SysFreeString(referenced);
    }
    EXPECT_EQ(object.references, 0u);
}

// A refused clear must leave the variant as it was, so that the caller can still release it later.
// SafeArrayAccessData locks the array; while the lock is held the clear fails and the type stays,
// and after SafeArrayUnaccessData the same call succeeds.
TEST(VariantClear, RefusesUnknownTypesAndLockedArrays) {
    VARIANT odd;
    VariantInit(&odd);
    odd.vt = 0x0FFF;
    EXPECT_EQ(VariantClear(&odd), DISP_E_BADVARTYPE);

    VARIANT list;
    VariantInit(&list);
    list.vt = VT_ARRAY | VT_I4;
    list.parray = SafeArrayCreateVector(VT_I4, 0, 1);
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(list.parray, &data), S_OK);
    EXPECT_EQ(VariantClear(&list), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(list.vt, VT_ARRAY | VT_I4);
    SafeArrayUnaccessData(list.parray);
    EXPECT_EQ(VariantClear(&list), S_OK);
    EXPECT_EQ(list.vt, VT_EMPTY);
}

// Returns a plain VARIANT, which is enough because a decimal holds its digits inline and has
// nothing to free. A failed conversion is reported but does not stop the test, and the value comes
// back regardless.
VARIANT Decimal(const char* text) {
    VARIANT value{};
    _variant_t source(text);
    EXPECT_EQ(S_OK, VariantChangeType(&value, &source, 0, VT_DECIMAL)) << text;
    return value;
}

std::string TextOf(const VARIANT& value) {
    _variant_t text;
    EXPECT_EQ(S_OK, VariantChangeType(&text, &value, 0, VT_BSTR));
    return static_cast<const char*>(_bstr_t(text));
}

// Decimals keep every digit through their text form; numbers become decimals
// exactly, doubles by their shortest text.
TEST(ChangeTypeDecimals, TextAndNumbersRoundTrip) {
    struct Case {
        const char* text;
        const char* back;
    } cases[] = {
        {"123.4500", "123.45"},   {"-0.5", "-0.5"},        {"0", "0"},     {"  7  ", "7"},  {"1e3", "1000"},
        {"2.5E-3", "0.0025"},     {"-0", "0"},             {".25", "0.25"},
        {"79228162514264337593543950335", "79228162514264337593543950335"},
        {"0.1234567890123456789012345678", "0.1234567890123456789012345678"},
        {"1.00000000000000000000000000005", "1"},  // past 28 places: rounded half to even
    };
    // Trailing zeros and the sign of zero are lost on purpose, so "123.4500" returns as "123.45"
    // and "-0" as "0". The 29-digit number is 2^96 - 1, the largest whole number a decimal can
    // hold.
    for (const Case& each : cases) {
        const VARIANT value = Decimal(each.text);
        EXPECT_EQ(VT_DECIMAL, value.vt);
        EXPECT_EQ(TextOf(value), each.back) << each.text;
    }
    for (const char* refused : {"", "abc", "1.2.3", "1e", "--1"}) {
        VARIANT value{};
        _variant_t source(refused);
        EXPECT_EQ(DISP_E_TYPEMISMATCH, VariantChangeType(&value, &source, 0, VT_DECIMAL)) << refused;
    }
    // One more than the largest decimal. It is a well-formed number, so the answer is overflow and
    // not a type mismatch.
    VARIANT tooLarge{};
    _variant_t source("79228162514264337593543950336");
    EXPECT_EQ(DISP_E_OVERFLOW, VariantChangeType(&tooLarge, &source, 0, VT_DECIMAL));

    const VARIANT fraction = Decimal("-2.5");
    _variant_t whole, real;
    EXPECT_EQ(S_OK, VariantChangeType(&whole, &fraction, 0, VT_I4));
    EXPECT_EQ(-2, whole.lVal);  // half to even
    EXPECT_EQ(S_OK, VariantChangeType(&real, &fraction, 0, VT_R8));
    EXPECT_EQ(-2.5, real.dblVal);

    VARIANT fromNumber{};
    // The lowest 64-bit integer is written as a subtraction because 9223372036854775808 does not
    // fit a signed literal before the minus sign is applied. The money value 12345 is 1.2345 in
    // ten-thousandths.
    _variant_t tenth(0.1), big(LONGLONG(-9223372036854775807LL - 1)), money(Currency(12345));
    EXPECT_EQ(S_OK, VariantChangeType(&fromNumber, &tenth, 0, VT_DECIMAL));
    EXPECT_EQ(TextOf(fromNumber), "0.1");
    EXPECT_EQ(S_OK, VariantChangeType(&fromNumber, &big, 0, VT_DECIMAL));
    EXPECT_EQ(TextOf(fromNumber), "-9223372036854775808");
    EXPECT_EQ(S_OK, VariantChangeType(&fromNumber, &money, 0, VT_DECIMAL));
    EXPECT_EQ(TextOf(fromNumber), "1.2345");

    VARIANT copy{};
    EXPECT_EQ(S_OK, VariantCopy(&copy, &fraction));
    EXPECT_EQ(TextOf(copy), "-2.5");
    // A DECIMAL spans the whole VARIANT, with its reserved first word lying over vt. Copying
    // through a reference must therefore end with vt set to VT_DECIMAL, which the type check below
    // confirms.
    DECIMAL stored = fraction.decVal;
    VARIANT reference{};
    reference.vt = VT_DECIMAL | VT_BYREF;
    reference.pdecVal = &stored;
    EXPECT_EQ(S_OK, VariantCopyInd(&copy, &reference));
    EXPECT_EQ(VT_DECIMAL, copy.vt);
    EXPECT_EQ(TextOf(copy), "-2.5");
}

}  // namespace
