// Arrays for the variant stream's tests and fuzzing seeds.
#pragma once

#include "platform/ComClient.h"

#include <initializer_list>

// A one-dimensional array of type holding the elements converted to it.
inline _variant_t Vector(VARTYPE type, LONG lower, std::initializer_list<_variant_t> elements) {
    SAFEARRAY* array = SafeArrayCreateVector(type, lower, static_cast<ULONG>(elements.size()));
    LONG index = lower;
    for (const _variant_t& element : elements) {
        _variant_t stored = element;
        if (type != VT_VARIANT)
            stored.ChangeType(type);
        void* value = type == VT_VARIANT ? static_cast<void*>(&stored)
                      : type == VT_BSTR  ? static_cast<void*>(stored.bstrVal)
                                         : static_cast<void*>(&stored.llVal);
        SafeArrayPutElement(array, &index, value);
        ++index;
    }
    VARIANT value;
    value.vt = static_cast<VARTYPE>(VT_ARRAY | type);
    value.parray = array;
    return _variant_t(value, false);
}
