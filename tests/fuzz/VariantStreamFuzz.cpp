// libFuzzer harness: any bytes as a stored variant stream (a property value).
// A value the reader accepts is converted to every type; the value and each
// conversion that can be written must read back and write again the same
// bytes.
#include "StreamBytes.h"
#include "model/ComVariantEx.h"

#include <cstdlib>

namespace {

constexpr VARTYPE kScalarTypes[] = {VT_EMPTY, VT_NULL, VT_I2,  VT_I4,  VT_R4,  VT_R8,   VT_CY,   VT_DATE,
                                    VT_BSTR,  VT_ERROR, VT_BOOL, VT_DECIMAL, VT_I1, VT_UI1, VT_UI2, VT_UI4,
                                    VT_I8,    VT_UI8,  VT_INT, VT_UINT, VT_DISPATCH, VT_UNKNOWN, VT_VARIANT};
// The element types arrays are stored with.
constexpr VARTYPE kArrayTypes[] = {VT_I2, VT_BOOL, VT_I4, VT_R4, VT_R8, VT_DATE, VT_BSTR, VT_VARIANT};

// Written, read back and written again: the same bytes. mustWrite: a value
// the reader gave must be writable.
void RoundTrip(const VARIANT& value, bool mustWrite) {
    CComVariantEx first;
    if (FAILED(first.Copy(&value)))
        return;
    IStreamPtr stream = StreamOver({});
    if (FAILED(first.WriteToStream(stream))) {
        if (mustWrite)
            std::abort();
        return;
    }
    const Bytes bytes = StreamBytes(stream);
    CComVariantEx second;
    if (FAILED(second.ReadFromStream(StreamOver(bytes))))
        std::abort();  // written bytes that do not read back
    IStreamPtr again = StreamOver({});
    if (FAILED(second.WriteToStream(again)) || StreamBytes(again) != bytes)
        std::abort();  // a value that changes on its way through the stream
}

void ConvertTo(const VARIANT& value, VARTYPE type) {
    VARIANT converted;
    VariantInit(&converted);
    if (SUCCEEDED(VariantChangeType(&converted, &value, 0, type)))
        RoundTrip(converted, false);
    VariantClear(&converted);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CComVariantEx value;
    if (FAILED(value.ReadFromStream(StreamOver(Bytes(data, data + size)))))
        return 0;
    RoundTrip(value, true);
    for (VARTYPE type : kScalarTypes)
        ConvertTo(value, type);
    for (VARTYPE type : kArrayTypes)
        ConvertTo(value, static_cast<VARTYPE>(VT_ARRAY | type));
    return 0;
}
