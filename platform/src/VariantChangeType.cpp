// VariantChangeType: conversions between numbers, booleans, texts and dates
// with the platform's rules, in the fixed text forms of OleText.
#include "Decimal.h"
#include "OleElement.h"
#include "OleText.h"
#include "platform/Com.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A scalar value on its way between two types.
struct Number {
    enum class Kind { Signed, Unsigned, Real, Currency, Boolean } kind;
    int64_t whole = 0;  // Signed, Boolean (-1 or 0), and Currency scaled by 10000
    uint64_t wholeUnsigned = 0;
    double real = 0;
};

Number Signed(int64_t value) { return {Number::Kind::Signed, value}; }
Number Unsigned(uint64_t value) { return {Number::Kind::Unsigned, 0, value}; }
Number Real(double value) { return {Number::Kind::Real, 0, 0, value}; }

// Whole when it is whole and fits 64 bits, else the nearest double.
Number FromDecimal(const DECIMAL& value) {
    int64_t whole = 0;
    uint64_t wholeUnsigned = 0;
    if (OleDecimalToSigned(value, whole))
        return Signed(whole);
    if (OleDecimalToUnsigned(value, wholeUnsigned))
        return Unsigned(wholeUnsigned);
    return Real(OleDecimalToReal(value));
}

bool ReadNumber(const VARIANT& value, Number& number) {
    switch (value.vt) {
    case VT_EMPTY: number = Signed(0); return true;
    case VT_I1: number = Signed(value.cVal); return true;
    case VT_I2: number = Signed(value.iVal); return true;
    case VT_I4:
    case VT_INT: number = Signed(value.lVal); return true;
    case VT_I8: number = Signed(value.llVal); return true;
    case VT_UI1: number = Unsigned(value.bVal); return true;
    case VT_UI2: number = Unsigned(value.uiVal); return true;
    case VT_UI4:
    case VT_UINT: number = Unsigned(value.ulVal); return true;
    case VT_UI8: number = Unsigned(value.ullVal); return true;
    case VT_R4: number = Real(value.fltVal); return true;
    case VT_R8: number = Real(value.dblVal); return true;
    case VT_DATE: number = Real(value.date); return true;
    case VT_CY: number = {Number::Kind::Currency, value.cyVal.int64}; return true;
    case VT_BOOL: number = {Number::Kind::Boolean, value.boolVal != 0 ? -1 : 0}; return true;
    case VT_DECIMAL: number = FromDecimal(value.decVal); return true;
    default: return false;
    }
}

Number FromText(const OleTextNumber& parsed) {
    switch (parsed.kind) {
    case OleTextNumber::Kind::Signed: return Signed(parsed.whole);
    case OleTextNumber::Kind::Unsigned: return Unsigned(parsed.wholeUnsigned);
    default: return Real(parsed.real);
    }
}

// Round half to even.
double RoundEven(double value) {
    double floor = std::floor(value);
    double rest = value - floor;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(floor, 2.0) != 0.0)) {
        return floor + 1.0;
    }
    return floor;
}

int64_t DivideRoundEven(int64_t value, int64_t divisor) {
    int64_t quotient = value / divisor;
    int64_t rest = value % divisor;
    int64_t twice = 2 * (rest < 0 ? -rest : rest);
    if (twice > divisor || (twice == divisor && quotient % 2 != 0)) {
        quotient += value < 0 ? -1 : 1;
    }
    return quotient;
}

using Wide = __int128;

// The number as a whole number in [low, high], rounding half to even.
HRESULT ToWhole(const Number& number, Wide low, Wide high, Wide& result) {
    switch (number.kind) {
    case Number::Kind::Signed: result = number.whole; break;
    // True is all bits set, also in an unsigned type.
    case Number::Kind::Boolean: result = number.whole == 0 ? 0 : (low < 0 ? -1 : high); break;
    case Number::Kind::Unsigned: result = number.wholeUnsigned; break;
    case Number::Kind::Currency: result = DivideRoundEven(number.whole, 10000); break;
    case Number::Kind::Real: {
        double rounded = RoundEven(number.real);
        // high + 1 is a power of two, so both limits are exact doubles.
        if (!(rounded >= static_cast<double>(low) && rounded < static_cast<double>(high + 1))) {
            return DISP_E_OVERFLOW;
        }
        result = static_cast<Wide>(rounded);
        break;
    }
    }
    return result < low || result > high ? DISP_E_OVERFLOW : S_OK;
}

double ToReal(const Number& number) {
    switch (number.kind) {
    case Number::Kind::Signed:
    case Number::Kind::Boolean: return static_cast<double>(number.whole);
    case Number::Kind::Unsigned: return static_cast<double>(number.wholeUnsigned);
    case Number::Kind::Currency: return static_cast<double>(number.whole) / 10000.0;
    default: return number.real;
    }
}

bool IsNonZero(const Number& number) {
    switch (number.kind) {
    case Number::Kind::Signed:
    case Number::Kind::Boolean:
    case Number::Kind::Currency: return number.whole != 0;
    case Number::Kind::Unsigned: return number.wholeUnsigned != 0;
    default: return number.real != 0.0;
    }
}

HRESULT ToCurrency(const Number& number, int64_t& scaled) {
    constexpr Wide Low = std::numeric_limits<int64_t>::min();
    constexpr Wide High = std::numeric_limits<int64_t>::max();
    Wide value = 0;
    switch (number.kind) {
    case Number::Kind::Currency: scaled = number.whole; return S_OK;
    case Number::Kind::Signed:
    case Number::Kind::Boolean: value = Wide{number.whole} * 10000; break;
    case Number::Kind::Unsigned: value = Wide{number.wholeUnsigned} * 10000; break;
    case Number::Kind::Real: {
        double rounded = RoundEven(number.real * 10000.0);
        if (!(rounded >= static_cast<double>(Low) && rounded < static_cast<double>(High + 1))) {
            return DISP_E_OVERFLOW;
        }
        value = static_cast<Wide>(rounded);
        break;
    }
    }
    if (value < Low || value > High) {
        return DISP_E_OVERFLOW;
    }
    scaled = static_cast<int64_t>(value);
    return S_OK;
}

// Exact for whole numbers and currency; a double through its text form, so
// that 0.1 becomes 0.1.
HRESULT ToDecimal(const Number& number, DECIMAL& target) {
    switch (number.kind) {
    case Number::Kind::Unsigned: OleDecimalFromWhole(false, number.wholeUnsigned, 0, target); return S_OK;
    case Number::Kind::Real:
        return std::isfinite(number.real) ? OleParseDecimal(OleFormatReal(number.real), target) : DISP_E_OVERFLOW;
    default: {
        const bool negative = number.whole < 0;
        const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(number.whole) : static_cast<uint64_t>(number.whole);
        OleDecimalFromWhole(negative, magnitude, number.kind == Number::Kind::Currency ? 4 : 0, target);
        return S_OK;
    }
    }
}

template <class T>
HRESULT StoreWhole(const Number& number, T& target) {
    Wide value = 0;
    HRESULT result = ToWhole(number, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), value);
    if (SUCCEEDED(result)) {
        target = static_cast<T>(value);
    }
    return result;
}

// Writes the number into result, whose vt is already the target type.
HRESULT StoreNumber(const Number& number, VARIANT& result) {
    switch (result.vt) {
    case VT_I1: return StoreWhole(number, result.cVal);
    case VT_I2: return StoreWhole(number, result.iVal);
    case VT_I4:
    case VT_INT: return StoreWhole(number, result.lVal);
    case VT_I8: return StoreWhole(number, result.llVal);
    case VT_UI1: return StoreWhole(number, result.bVal);
    case VT_UI2: return StoreWhole(number, result.uiVal);
    case VT_UI4:
    case VT_UINT: return StoreWhole(number, result.ulVal);
    case VT_UI8: return StoreWhole(number, result.ullVal);
    case VT_R4: {
        double value = ToReal(number);
        if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
            return DISP_E_OVERFLOW;
        }
        result.fltVal = static_cast<float>(value);
        return S_OK;
    }
    case VT_R8: result.dblVal = ToReal(number); return S_OK;
    case VT_CY: return ToCurrency(number, result.cyVal.int64);
    case VT_DATE:
        result.date = ToReal(number);
        return OleIsDateInRange(result.date) ? S_OK : DISP_E_OVERFLOW;
    case VT_BOOL: result.boolVal = IsNonZero(number) ? VARIANT_TRUE : VARIANT_FALSE; return S_OK;
    case VT_DECIMAL: return ToDecimal(number, result.decVal);
    default: return DISP_E_TYPEMISMATCH;
    }
}

std::optional<std::string> FormatValue(const VARIANT& value) {
    switch (value.vt) {
    case VT_EMPTY: return std::string();
    case VT_BOOL: return OleFormatBoolean(value.boolVal != 0);
    case VT_R4: return OleFormatFloat(value.fltVal);
    case VT_R8: return OleFormatReal(value.dblVal);
    case VT_CY: return OleFormatCurrency(value.cyVal.int64);
    case VT_DATE: return OleFormatDate(value.date);
    case VT_DECIMAL: return OleFormatDecimal(value.decVal);
    default: break;
    }
    Number number{};
    if (!ReadNumber(value, number)) {
        return std::nullopt;
    }
    return number.kind == Number::Kind::Unsigned ? OleFormatUnsigned(number.wholeUnsigned) : OleFormatSigned(number.whole);
}

HRESULT TextToValue(BSTR text, VARIANT& result) {
    std::optional<std::string> ascii = OleAsciiText(text);
    if (!ascii) {
        return DISP_E_TYPEMISMATCH;
    }
    if (result.vt == VT_DATE) {
        std::optional<double> date = OleParseDate(*ascii);
        if (!date) {
            return DISP_E_TYPEMISMATCH;
        }
        result.date = *date;
        return S_OK;
    }
    if (result.vt == VT_DECIMAL) {
        return OleParseDecimal(*ascii, result.decVal);
    }
    if (result.vt == VT_BOOL) {
        if (std::optional<bool> flag = OleParseBoolean(*ascii)) {
            result.boolVal = *flag ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        }
    }
    OleTextNumber parsed{};
    HRESULT outcome = OleParseNumber(*ascii, parsed);
    return FAILED(outcome) ? outcome : StoreNumber(FromText(parsed), result);
}

HRESULT ConvertScalar(const VARIANT& value, VARIANT& result) {
    if (result.vt == VT_BSTR) {
        std::optional<std::string> text = FormatValue(value);
        if (!text) {
            return value.vt == VT_DATE ? E_INVALIDARG : DISP_E_TYPEMISMATCH;
        }
        result.bstrVal = OleTextToBstr(*text);
        return result.bstrVal == nullptr ? E_OUTOFMEMORY : S_OK;
    }
    if (value.vt == VT_BSTR) {
        return TextToValue(value.bstrVal, result);
    }
    Number number{};
    if (!ReadNumber(value, number)) {
        return DISP_E_TYPEMISMATCH;
    }
    return StoreNumber(number, result);
}

HRESULT Convert(const VARIANT& value, USHORT flags, VARTYPE type, VARIANT& result);

// An object converts through its value property.
HRESULT ConvertObjectValue(IDispatch* object, USHORT flags, VARTYPE type, VARIANT& result) {
    if (object == nullptr || (flags & VARIANT_NOVALUEPROP) != 0) {
        return DISP_E_TYPEMISMATCH;
    }
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT property;
    VariantInit(&property);
    HRESULT outcome = object->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                     &property, nullptr, nullptr);
    if (SUCCEEDED(outcome)) {
        VARIANT direct;
        VariantInit(&direct);
        outcome = VariantCopyInd(&direct, &property);
        // An object whose value is an object again is not followed further.
        if (SUCCEEDED(outcome)) {
            outcome = Convert(direct, flags | VARIANT_NOVALUEPROP, type, result);
        }
        VariantClear(&direct);
    }
    VariantClear(&property);
    return outcome;
}

HRESULT QueryObject(IUnknown* object, REFIID iid, VARIANT& result) {
    result.punkVal = nullptr;
    return object == nullptr ? S_OK : object->QueryInterface(iid, reinterpret_cast<void**>(&result.punkVal));
}

// value holds no reference; result.vt is type and its value is empty.
HRESULT Convert(const VARIANT& value, USHORT flags, VARTYPE type, VARIANT& result) {
    if (value.vt == type) {
        return VariantCopy(&result, &value);
    }
    if (type == VT_EMPTY) {
        return S_OK;
    }
    result.vt = type;
    if (((value.vt | type) & VT_ARRAY) != 0 || value.vt == VT_NULL || type == VT_NULL || value.vt == VT_ERROR ||
        type == VT_ERROR) {
        return DISP_E_TYPEMISMATCH;
    }
    if (type == VT_UNKNOWN || type == VT_DISPATCH) {
        if (value.vt != VT_UNKNOWN && value.vt != VT_DISPATCH) {
            return DISP_E_TYPEMISMATCH;
        }
        return QueryObject(value.punkVal, type == VT_UNKNOWN ? IID_IUnknown : IID_IDispatch, result);
    }
    if (value.vt == VT_DISPATCH) {
        result.vt = VT_EMPTY;
        return ConvertObjectValue(value.pdispVal, flags, type, result);
    }
    return ConvertScalar(value, result);
}

}  // namespace

HRESULT VariantChangeTypeEx(VARIANTARG* target, const VARIANTARG* source, LCID, USHORT flags, VARTYPE type) {
    if (target == nullptr || source == nullptr) {
        return E_INVALIDARG;
    }
    if ((type & VT_BYREF) != 0 || !OleIsVariantType(type)) {
        return DISP_E_BADVARTYPE;
    }
    VARIANT value;
    VariantInit(&value);
    HRESULT outcome = VariantCopyInd(&value, source);
    if (FAILED(outcome)) {
        return outcome;
    }
    VARIANT result;
    VariantInit(&result);
    outcome = Convert(value, flags, type, result);
    VariantClear(&value);
    // A failed conversion may leave a half-set value: nothing owned is in it.
    return FAILED(outcome) ? outcome : OleMoveVariant(result, target);
}

HRESULT VariantChangeType(VARIANTARG* target, const VARIANTARG* source, USHORT flags, VARTYPE type) {
    return VariantChangeTypeEx(target, source, LOCALE_USER_DEFAULT, flags, type);
}
