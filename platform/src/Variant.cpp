#include "OleElement.h"
#include "platform/Com.h"

#include <cstring>

void VariantInit(VARIANTARG* value) {
    std::memset(value, 0, sizeof(VARIANT));
    value->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG* value) {
    if (value == nullptr) {
        return E_INVALIDARG;
    }
    if (!OleIsVariantType(value->vt)) {
        return DISP_E_BADVARTYPE;
    }
    if ((value->vt & VT_BYREF) == 0) {
        if ((value->vt & VT_ARRAY) != 0) {
            HRESULT result = SafeArrayDestroy(value->parray);
            if (FAILED(result)) {
                return result;
            }
        } else if (value->vt == VT_BSTR || value->vt == VT_UNKNOWN || value->vt == VT_DISPATCH) {
            OleElementRelease(value->vt, &value->bstrVal);
        }
    }
    VariantInit(value);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* target, const VARIANTARG* source) {
    if (target == nullptr || source == nullptr) {
        return E_INVALIDARG;
    }
    if (target == source) {
        return S_OK;
    }
    if (!OleIsVariantType(source->vt)) {
        return DISP_E_BADVARTYPE;
    }
    HRESULT result = VariantClear(target);
    if (FAILED(result)) {
        return result;
    }
    VARIANT copy = *source;
    if ((source->vt & VT_BYREF) == 0) {
        if ((source->vt & VT_ARRAY) != 0) {
            result = SafeArrayCopy(source->parray, &copy.parray);
        } else if (source->vt == VT_BSTR || source->vt == VT_UNKNOWN || source->vt == VT_DISPATCH) {
            result = OleElementCopy(source->vt, &source->bstrVal, &copy.bstrVal);
        }
    }
    if (SUCCEEDED(result)) {
        *target = copy;
    }
    return result;
}

HRESULT VariantCopyInd(VARIANT* target, const VARIANTARG* source) {
    if (target == nullptr || source == nullptr) {
        return E_INVALIDARG;
    }
    if ((source->vt & VT_BYREF) == 0) {
        return VariantCopy(target, source);
    }
    if (!OleIsVariantType(source->vt)) {
        return DISP_E_BADVARTYPE;
    }
    if (source->byref == nullptr) {
        return E_INVALIDARG;
    }
    VARTYPE type = source->vt & ~VT_BYREF;
    VARIANT copy;
    VariantInit(&copy);
    HRESULT result = S_OK;
    if (type == VT_VARIANT) {
        // A reference to a reference is not followed further.
        result = (source->pvarVal->vt & VT_BYREF) != 0 ? E_INVALIDARG : VariantCopy(&copy, source->pvarVal);
    } else if ((type & VT_ARRAY) != 0) {
        result = SafeArrayCopy(*source->pparray, &copy.parray);
        copy.vt = type;
    } else if (type == VT_DECIMAL) {
        // A decimal fills the whole VARIANT, vt's place included.
        copy.decVal = *source->pdecVal;
        copy.vt = type;
    } else {
        result = OleElementCopy(type, source->byref, &copy.llVal);
        copy.vt = type;
    }
    // Source may be target: it has been read completely above.
    return FAILED(result) ? result : OleMoveVariant(copy, target);
}

HRESULT OleMoveVariant(VARIANT& value, VARIANT* target) {
    HRESULT result = VariantClear(target);
    if (FAILED(result)) {
        VariantClear(&value);
        return result;
    }
    *target = value;
    return S_OK;
}
