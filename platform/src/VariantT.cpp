/*
 * Implements a C++ owner for VARIANT values, where each object is responsible for whatever its
 * VARIANT holds. Constructors delegate to the default one, so the object is a valid empty VARIANT
 * before a setter or a system call touches it, and its destructor still runs if a later step
 * raises. Reads convert a temporary copy and leave the object unchanged. Failed HRESULTs and
 * unsuitable types go to _com_issue_error. Ownership moves by copying the raw VARIANT and then
 * emptying the source, so one side alone clears it.
 */
#include "platform/ComClient.h"

#include <cstring>

namespace {

void Check(HRESULT result) {
    if (FAILED(result)) {
        _com_issue_error(result);
    }
}

// Raises E_INVALIDARG unless the type is listed. Constructors call it before storing, so a
// rejected type leaves the object empty.
void RequireType(VARTYPE type, std::initializer_list<VARTYPE> allowed) {
    for (VARTYPE each : allowed) {
        if (type == each) {
            return;
        }
    }
    _com_issue_error(E_INVALIDARG);
}

// Automation's true is -1 with all bits set, not 1, so a C++ bool has to be translated before it
// is stored.
VARIANT_BOOL AsBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

}  // namespace

// VT_ERROR with this code is how Automation marks an optional argument that was left out.
const _variant_t vtMissing(DISP_E_PARAMNOTFOUND, VT_ERROR);

_variant_t::_variant_t() noexcept { VariantInit(this); }

// VariantCopy releases its destination first, which is why the delegated initialisation must come
// before it.
_variant_t::_variant_t(const VARIANT& other) : _variant_t() { Check(VariantCopy(this, &other)); }

_variant_t::_variant_t(const VARIANT* other) : _variant_t() {
    if (other == nullptr) {
        _com_issue_error(E_POINTER);
    }
    Check(VariantCopy(this, other));
}

_variant_t::_variant_t(const _variant_t& other) : _variant_t(static_cast<const VARIANT&>(other)) {}

// Takes the bits without copying strings or adding references; emptying other keeps its destructor
// from releasing the same content.
_variant_t::_variant_t(_variant_t&& other) noexcept : VARIANT(other) { VariantInit(&other); }

// With copy false the content moves here and other is left VT_EMPTY.
_variant_t::_variant_t(VARIANT& other, bool copy) : _variant_t() {
    if (copy) {
        Check(VariantCopy(this, &other));
    } else {
        Attach(other);
    }
}

_variant_t::_variant_t(SHORT value, VARTYPE type) : _variant_t() {
    RequireType(type, {VT_I2, VT_BOOL});
    // For VT_BOOL any non-zero value is normalised: 5 is stored as VARIANT_TRUE, not as 5.
    SetScalar(type, type == VT_BOOL ? AsBool(value != 0) : value);
}

_variant_t::_variant_t(LONG value, VARTYPE type) : _variant_t() {
    RequireType(type, {VT_I4, VT_INT, VT_ERROR, VT_BOOL});
    // Separate branches keep the stored width right: SetScalar copies sizeof its argument, and a
    // conditional expression would widen the VARIANT_BOOL to LONG.
    if (type == VT_BOOL) {
        SetScalar(type, AsBool(value != 0));
    } else {
        SetScalar(type, value);
    }
}

_variant_t::_variant_t(FLOAT value) : _variant_t() { SetScalar(VT_R4, value); }

_variant_t::_variant_t(DOUBLE value, VARTYPE type) : _variant_t() {
    RequireType(type, {VT_R8, VT_DATE});
    SetScalar(type, value);
}

_variant_t::_variant_t(const CY& value) : _variant_t() { SetScalar(VT_CY, value); }

// SetText takes ownership, so it receives a copy and text keeps its own string.
_variant_t::_variant_t(const _bstr_t& text) : _variant_t() { SetText(text.copy()); }

// Detach takes the BSTR out of the temporary, which would otherwise free it at the end of the
// statement.
_variant_t::_variant_t(const char16_t* text) : _variant_t() { SetText(_bstr_t(text).Detach()); }

_variant_t::_variant_t(const char* text) : _variant_t() { SetString(text); }

_variant_t::_variant_t(IDispatch* object, bool addRef) : _variant_t() { SetObject(VT_DISPATCH, object, addRef); }

_variant_t::_variant_t(IUnknown* object, bool addRef) : _variant_t() { SetObject(VT_UNKNOWN, object, addRef); }

_variant_t::_variant_t(bool value) : _variant_t() { SetScalar(VT_BOOL, AsBool(value)); }

_variant_t::_variant_t(BYTE value) : _variant_t() { SetScalar(VT_UI1, value); }

_variant_t::_variant_t(CHAR value) : _variant_t() { SetScalar(VT_I1, value); }

_variant_t::_variant_t(USHORT value) : _variant_t() { SetScalar(VT_UI2, value); }

_variant_t::_variant_t(ULONG value, VARTYPE type) : _variant_t() {
    RequireType(type, {VT_UI4, VT_UINT});
    SetScalar(type, value);
}

_variant_t::_variant_t(LONGLONG value) : _variant_t() { SetScalar(VT_I8, value); }

_variant_t::_variant_t(ULONGLONG value) : _variant_t() { SetScalar(VT_UI8, value); }

_variant_t::~_variant_t() { VariantClear(this); }

_variant_t& _variant_t::operator=(const VARIANT& other) {
    Check(VariantCopy(this, &other));
    return *this;
}

_variant_t& _variant_t::operator=(const _variant_t& other) { return operator=(static_cast<const VARIANT&>(other)); }

// The self-check matters: clearing first would destroy the very content about to be moved.
_variant_t& _variant_t::operator=(_variant_t&& other) noexcept {
    if (this != &other) {
        VariantClear(this);
        static_cast<VARIANT&>(*this) = other;
        VariantInit(&other);
    }
    return *this;
}

// Converts into a temporary, then copies the first sizeof(T) bytes of the union. Its members share
// one address, so llVal serves for every T. T must match the type's storage, as LONG does for
// VT_I4.
template <class T>
T _variant_t::Extract(VARTYPE type) const {
    _variant_t converted;
    Check(VariantChangeType(&converted, this, 0, type));
    T value;
    std::memcpy(&value, &converted.llVal, sizeof(T));
    return value;
}

_variant_t::operator SHORT() const { return Extract<SHORT>(VT_I2); }
_variant_t::operator LONG() const { return Extract<LONG>(VT_I4); }
_variant_t::operator FLOAT() const { return Extract<FLOAT>(VT_R4); }
_variant_t::operator DOUBLE() const { return Extract<DOUBLE>(VT_R8); }
_variant_t::operator CY() const { return Extract<CY>(VT_CY); }
_variant_t::operator bool() const { return Extract<VARIANT_BOOL>(VT_BOOL) != VARIANT_FALSE; }
_variant_t::operator BYTE() const { return Extract<BYTE>(VT_UI1); }
_variant_t::operator CHAR() const { return Extract<CHAR>(VT_I1); }
_variant_t::operator USHORT() const { return Extract<USHORT>(VT_UI2); }
_variant_t::operator ULONG() const { return Extract<ULONG>(VT_UI4); }
_variant_t::operator LONGLONG() const { return Extract<LONGLONG>(VT_I8); }
_variant_t::operator ULONGLONG() const { return Extract<ULONGLONG>(VT_UI8); }

_variant_t::operator _bstr_t() const {
    _variant_t converted;
    Check(VariantChangeType(&converted, this, 0, VT_BSTR));
    // The false makes _bstr_t adopt the string, and the null left behind stops the temporary from
    // freeing it too.
    return _bstr_t(std::exchange(converted.bstrVal, nullptr), false);
}

// The reference held by the temporary passes to the caller, who must release it. The IUnknown
// conversion works the same way.
_variant_t::operator IDispatch*() const {
    _variant_t converted;
    Check(VariantChangeType(&converted, this, 0, VT_DISPATCH));
    return std::exchange(converted.pdispVal, nullptr);
}

_variant_t::operator IUnknown*() const {
    _variant_t converted;
    Check(VariantChangeType(&converted, this, 0, VT_UNKNOWN));
    return std::exchange(converted.punkVal, nullptr);
}

// Types must match exactly, with no conversion: a VT_I2 of 5 differs from a VT_I4 of 5.
bool _variant_t::operator==(const VARIANT& other) const noexcept {
    if (vt != other.vt) {
        return false;
    }
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
        return true;
    case VT_BSTR:
        return VarBstrCmp(bstrVal, other.bstrVal, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
    case VT_BOOL:
        // Any two non-zero values are equal, so 1 matches -1.
        return (boolVal != 0) == (other.boolVal != 0);
    // Floating values need a numeric comparison: 0.0 equals -0.0 although their bits differ, and a
    // NaN equals nothing.
    case VT_R4:
        return fltVal == other.fltVal;
    case VT_R8:
    case VT_DATE:
        return dblVal == other.dblVal;
    default:
        break;
    }
    // Whole numbers, objects and references compare by their bits.
    return std::memcmp(&llVal, &other.llVal, sizeof(llVal)) == 0;
}

// A null source converts the object in place.
void _variant_t::ChangeType(VARTYPE type, const _variant_t* source) {
    Check(VariantChangeType(this, source == nullptr ? this : source, 0, type));
}

void _variant_t::Clear() { Check(VariantClear(this)); }

// Releases the old content, then takes over other's bits without copying what they refer to.
void _variant_t::Attach(VARIANT& other) {
    Clear();
    static_cast<VARIANT&>(*this) = other;
    other.vt = VT_EMPTY;
}

// The caller becomes the owner and must clear the result; the object stays usable as an empty one.
VARIANT _variant_t::Detach() noexcept {
    VARIANT result = *this;
    vt = VT_EMPTY;
    return result;
}

// Meant for output parameters: clearing first keeps a callee's overwrite from losing content still
// owned here.
VARIANT* _variant_t::GetAddress() {
    Clear();
    return this;
}

void _variant_t::SetString(const char* text) { SetText(_com_util::ConvertStringToBSTR(text)); }

// Takes ownership of text. A null pointer still gives VT_BSTR, not VT_EMPTY.
void _variant_t::SetText(BSTR text) {
    Clear();
    vt = VT_BSTR;
    bstrVal = text;
}

// Releases nothing, so the object must hold no string or reference when this is called; the
// constructors here guarantee that.
template <class T>
void _variant_t::SetScalar(VARTYPE type, T value) {
    vt = type;
    std::memcpy(&llVal, &value, sizeof(T));
}

// With addRef false the object adopts the caller's reference, and its destructor will release it.
void _variant_t::SetObject(VARTYPE type, IUnknown* object, bool addRef) {
    SetScalar(type, object);
    if (addRef && object != nullptr) {
        object->AddRef();
    }
}
