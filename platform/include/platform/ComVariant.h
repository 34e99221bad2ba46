// The template library's VARIANT wrapper, with its stream form.
//
// Stream form of a value (little-endian): the u16 VARTYPE as held, then
//   VT_I1, VT_UI1                                   1 byte
//   VT_I2, VT_UI2, VT_BOOL                          2 bytes
//   VT_I4, VT_UI4, VT_R4, VT_INT, VT_UINT, VT_ERROR 4 bytes
//   VT_R8, VT_CY, VT_DATE                           8 bytes
//   VT_DISPATCH, VT_UNKNOWN                         the object as OleSaveToStream
//                                                   writes it (CLSID_NULL for none)
//   any other type                                  the value as text: u32 N, then
//       N bytes of UTF-16 text and a zero unit (N = 0 for a null BSTR); a
//       type other than VT_BSTR is converted to text and back.
#pragma once

#include "platform/Ole.h"
#include "platform/Stream.h"

class CComVariant : public VARIANT {
public:
    CComVariant() noexcept;
    // A copy; when it fails the value is VT_ERROR holding the failure.
    CComVariant(const VARIANT& source);
    CComVariant(const CComVariant& source);
    ~CComVariant();

    CComVariant& operator=(const VARIANT& source);
    CComVariant& operator=(const CComVariant& source);

    HRESULT Clear();
    HRESULT Copy(const VARIANT* source);
    // Takes the source's value over; the source becomes VT_EMPTY.
    HRESULT Attach(VARIANT* source);
    // Hands the value over to target (cleared first); this becomes VT_EMPTY.
    HRESULT Detach(VARIANT* target);
    HRESULT ChangeType(VARTYPE type, const VARIANT* source = nullptr);

    HRESULT WriteToStream(IStream* stream);
    // Replaces the value by the one at the stream's position. A value that
    // cannot be read leaves this unchanged: a short stream is E_FAIL, as is a
    // text length of 1 or one beyond the stream's end; an object of a class
    // OleLoadFromStream may not create fails with its answer; a type that the
    // text does not convert to fails with the conversion's answer.
    HRESULT ReadFromStream(IStream* stream);
};
