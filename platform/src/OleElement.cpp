/*
 * Sizes, copies and releases single automation values according to their type. Texts, interfaces
 * and variants own something and have branches of their own; other types are plain bytes whose
 * number comes from OleElementSize. The type checks build on the same function, taking size 0 to
 * mean that a type cannot be an element. What OleElementCopy makes is to be given up through
 * OleElementRelease with the same type.
 */
#include "OleElement.h"

#include "platform/Com.h"

#include <cstring>

namespace {

// Elements need not be aligned for their type inside a caller's buffer.
template <class T>
T Load(const void* at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

bool IsScalarType(VARTYPE type) {
    switch (type) {
    case VT_EMPTY:
    case VT_NULL:
        return true;
    default:
        // VT_VARIANT has a size but is no scalar: a variant holds another one only by reference or
        // within an array.
        return type != VT_VARIANT && OleElementSize(type) != 0;
    }
}

}  // namespace

ULONG OleElementSize(VARTYPE type) {
    switch (type) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
        return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
        return 8;
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH:
        return sizeof(void*);
    case VT_VARIANT:
        return sizeof(VARIANT);
    case VT_DECIMAL:
        return sizeof(DECIMAL);
    default:
        return 0;
    }
}

HRESULT OleElementCopy(VARTYPE type, const void* source, void* target) {
    switch (type) {
    case VT_BSTR: {
        auto text = Load<BSTR>(source);
        // Copied by byte length, so embedded nulls and odd lengths survive. A null text stays null
        // and is not taken for a failed allocation.
        BSTR copy = text == nullptr ? nullptr
                                    : SysAllocStringByteLen(reinterpret_cast<LPCSTR>(text), SysStringByteLen(text));
        std::memcpy(target, &copy, sizeof(copy));
        return text != nullptr && copy == nullptr ? E_OUTOFMEMORY : S_OK;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
        auto* object = Load<IUnknown*>(source);
        if (object != nullptr) {
            object->AddRef();
        }
        std::memcpy(target, &object, sizeof(object));
        return S_OK;
    }
    case VT_VARIANT: {
        auto* variant = static_cast<VARIANT*>(target);
        // VariantCopy clears its target first, so raw memory must be made an empty variant
        // beforehand.
        VariantInit(variant);
        return VariantCopy(variant, static_cast<const VARIANT*>(source));
    }
    default:
        std::memcpy(target, source, OleElementSize(type));
        return S_OK;
    }
}

void OleElementRelease(VARTYPE type, void* value) {
    switch (type) {
    case VT_BSTR: {
        SysFreeString(Load<BSTR>(value));
        break;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
        if (auto* object = Load<IUnknown*>(value)) {
            object->Release();
        }
        break;
    }
    case VT_VARIANT:
        VariantClear(static_cast<VARIANT*>(value));
        break;
    default:
        break;
    }
    // Zeroed so that a second release finds null pointers or an empty variant.
    std::memset(value, 0, OleElementSize(type));
}

// Types a VARIANT may hold: scalars, arrays of element types, references to either.
bool OleIsVariantType(VARTYPE type) {
    VARTYPE base = type & VT_TYPEMASK;
    // Refuses other flags, such as VT_VECTOR.
    if ((type & ~(VT_TYPEMASK | VT_BYREF | VT_ARRAY)) != 0) {
        return false;
    }
    // Tested before VT_BYREF, so a reference to an array is judged by its elements.
    if ((type & VT_ARRAY) != 0) {
        return OleElementSize(base) != 0;
    }
    if ((type & VT_BYREF) != 0) {
        // VT_EMPTY and VT_NULL are valid by themselves but leave nothing to refer to.
        return base == VT_VARIANT || (base != VT_EMPTY && base != VT_NULL && IsScalarType(base));
    }
    return IsScalarType(base);
}

