// A VARIANT that writes itself to a stream and reads itself back, one-
// dimensional arrays included. The stream bytes are stored verbatim in cabinet
// headers (property values), so their form never changes.
//
// A value without VT_ARRAY is one scalar record (CComVariant's stream form). An
// array is its u16 VARTYPE, the i32 lower and upper bound, then one scalar
// record per element from the lower bound up:
//   VT_I2, VT_BOOL   VT_I2 records       VT_R8, VT_DATE   VT_R8 records
//   VT_I4            VT_I4 records       VT_BSTR          VT_BSTR records
//   VT_R4            VT_R4 records       VT_VARIANT       each element's own record
// Arrays of other element types are not written (E_FAIL after the type).
#pragma once

#include "platform/ComVariant.h"

class CComVariantEx : public CComVariant {
public:
    CComVariantEx() = default;
    virtual ~CComVariantEx() = default;
    CComVariantEx(const CComVariantEx&) = delete;
    CComVariantEx& operator=(const CComVariantEx&) = delete;

    // One scalar record into destination (VariantCopy); destination is left as
    // it was when the record cannot be read. A whole record of an object whose
    // class may not be loaded reads as a null object of its type; one whose
    // text names no value of its type (a type this layer cannot hold) reads as
    // that text, VT_BSTR. Only damaged bytes fail.
    virtual HRESULT ReadScalar(IStream* stream, VARIANT* destination);
    // A copy of source as one scalar record; a source that cannot be copied is
    // written as the VT_ERROR of the failure.
    virtual HRESULT WriteScalar(IStream* stream, const VARIANT* source);

    // A null value is its u16 type alone. An array that is not one-
    // dimensional throws vn::safe_array_exception (E_INVALIDARG); failing
    // SAFEARRAY calls throw vn::com_exception.
    HRESULT WriteToStream(IStream* stream);
    // Replaces this value by the record at the stream's position (a type of
    // VT_NULL that ends the stream is a null value), or leaves it
    // as it was and answers why not: damaged or foreign bytes (a short record,
    // bounds no stream of that size can hold, an element that does not convert
    // to the array's element type, an element type not written) are refused.
    HRESULT ReadFromStream(IStream* stream);
};
