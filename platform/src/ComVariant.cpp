#include "platform/ComVariant.h"

#include "OleElement.h"

#include "platform/ComClient.h"
#include "platform/Persist.h"

namespace {

_COM_SMARTPTR_TYPEDEF(IPersistStream, IID_IPersistStream);

// Value bytes of the types stored as they are held in memory; 0 for the
// others (the 64-bit integers are stored as text).
ULONG FixedSize(VARTYPE type) {
    switch (type) {
    case VT_I8:
    case VT_UI8:
    case VT_DECIMAL:
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH:
    case VT_VARIANT:
        return 0;
    default:
        return OleElementSize(type);
    }
}

bool IsObject(VARTYPE type) { return type == VT_DISPATCH || type == VT_UNKNOWN; }

HRESULT WriteObject(IStream* stream, IUnknown* object) {
    if (!object)
        return WriteClassStm(stream, CLSID_NULL);
    IPersistStreamPtr persist;
    HRESULT result = object->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist));
    return FAILED(result) ? result : OleSaveToStream(persist, stream);
}

HRESULT WriteText(IStream* stream, BSTR text) {
    const ULONG length = text ? SysStringByteLen(text) + sizeof(OLECHAR) : 0;
    HRESULT result = IStream_Write(stream, &length, sizeof length);
    if (SUCCEEDED(result) && text)
        result = IStream_Write(stream, text, length);
    return result;
}

// The object is stored behind its class identifier; CLSID_NULL stands for none.
HRESULT ReadObject(IStream* stream, VARTYPE type, VARIANT& value) {
    ULARGE_INTEGER start{};
    CLSID clsid{};
    HRESULT result = stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &start);
    if (SUCCEEDED(result))
        result = ReadClassStm(stream, &clsid);
    if (FAILED(result))
        return result;
    value.punkVal = nullptr;
    if (clsid != CLSID_NULL) {
        LARGE_INTEGER back{};
        back.QuadPart = static_cast<LONGLONG>(start.QuadPart);
        result = stream->Seek(back, STREAM_SEEK_SET, nullptr);
        if (SUCCEEDED(result))
            result = OleLoadFromStream(stream, type == VT_DISPATCH ? IID_IDispatch : IID_IUnknown,
                                       reinterpret_cast<void**>(&value.punkVal));
        if (FAILED(result))
            return result;
    }
    value.vt = type;
    return S_OK;
}

// A length below the zero unit, or beyond what the stream holds, is refused
// before anything is allocated.
HRESULT ReadText(IStream* stream, VARIANT& value) {
    ULONG length = 0;
    HRESULT result = IStream_Read(stream, &length, sizeof length);
    if (FAILED(result))
        return result;
    BSTR text = nullptr;
    if (length != 0) {
        ULONGLONG remaining = 0;
        if (FAILED(result = IStream_Remaining(stream, &remaining)))
            return result;
        if (length < sizeof(OLECHAR) || length > remaining)
            return E_FAIL;
        const UINT textBytes = length - sizeof(OLECHAR);
        if (!(text = SysAllocStringByteLen(nullptr, textBytes)))
            return E_OUTOFMEMORY;
        // The stored zero unit is read apart, so the text stays terminated
        // whatever those bytes hold.
        OLECHAR terminator = 0;
        result = IStream_Read(stream, text, textBytes);
        if (SUCCEEDED(result))
            result = IStream_Read(stream, &terminator, sizeof terminator);
        if (FAILED(result)) {
            SysFreeString(text);
            return result;
        }
    }
    value.vt = VT_BSTR;
    value.bstrVal = text;
    return S_OK;
}

}  // namespace

CComVariant::CComVariant() noexcept : VARIANT{} { vt = VT_EMPTY; }

CComVariant::CComVariant(const VARIANT& source) : CComVariant() { Copy(&source); }

CComVariant::CComVariant(const CComVariant& source) : CComVariant(static_cast<const VARIANT&>(source)) {}

CComVariant::~CComVariant() { Clear(); }

CComVariant& CComVariant::operator=(const VARIANT& source) {
    if (&source != this)
        Copy(&source);
    return *this;
}

CComVariant& CComVariant::operator=(const CComVariant& source) { return *this = static_cast<const VARIANT&>(source); }

HRESULT CComVariant::Clear() { return VariantClear(this); }

HRESULT CComVariant::Copy(const VARIANT* source) {
    HRESULT result = VariantCopy(this, source);
    if (FAILED(result)) {
        VariantClear(this);
        vt = VT_ERROR;
        scode = result;
    }
    return result;
}

HRESULT CComVariant::Attach(VARIANT* source) {
    if (!source)
        return E_INVALIDARG;
    HRESULT result = Clear();
    if (SUCCEEDED(result)) {
        static_cast<VARIANT&>(*this) = *source;
        source->vt = VT_EMPTY;
    }
    return result;
}

HRESULT CComVariant::Detach(VARIANT* target) {
    if (!target)
        return E_POINTER;
    HRESULT result = VariantClear(target);
    if (SUCCEEDED(result)) {
        *target = *this;
        vt = VT_EMPTY;
    }
    return result;
}

HRESULT CComVariant::ChangeType(VARTYPE type, const VARIANT* source) {
    return VariantChangeType(this, source ? source : this, 0, type);
}

HRESULT CComVariant::WriteToStream(IStream* stream) {
    if (!stream)
        return E_INVALIDARG;
    HRESULT result = IStream_Write(stream, &vt, sizeof vt);
    if (FAILED(result))
        return result;
    if (ULONG size = FixedSize(vt))
        return IStream_Write(stream, &llVal, size);
    if (IsObject(vt))
        return WriteObject(stream, punkVal);
    if (vt == VT_BSTR)
        return WriteText(stream, bstrVal);
    CComVariant text;
    result = VariantChangeType(&text, this, VARIANT_NOVALUEPROP, VT_BSTR);
    return FAILED(result) ? result : WriteText(stream, text.bstrVal);
}

HRESULT CComVariant::ReadFromStream(IStream* stream) {
    if (!stream)
        return E_INVALIDARG;
    VARTYPE type = VT_EMPTY;
    HRESULT result = IStream_Read(stream, &type, sizeof type);
    if (FAILED(result))
        return result;
    CComVariant read;
    if (ULONG size = FixedSize(type)) {
        if (FAILED(result = IStream_Read(stream, &read.llVal, size)))
            return result;
        read.vt = type;
    } else if (IsObject(type)) {
        result = ReadObject(stream, type, read);
    } else if (SUCCEEDED(result = ReadText(stream, read)) && type != VT_BSTR) {
        result = read.ChangeType(type);
    }
    return FAILED(result) ? result : Attach(&read);
}
