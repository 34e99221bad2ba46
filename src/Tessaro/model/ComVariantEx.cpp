#include "ComVariantEx.h"

#include "SafeArray.h"

#include "platform/Persist.h"

#include <bit>
#include <vector>

namespace {

static_assert(std::endian::native == std::endian::little, "stream numbers are written as held");

// Type and one value byte: no record is shorter, so bounds that promise more
// elements than the stream has room for cannot be genuine.
constexpr ULONGLONG kShortestRecord = 3;

// Runs work<T, Type>() for the element types arrays are stored with; E_FAIL for
// any other (a by-reference array included).
template <class Work>
HRESULT ForStoredElementType(VARTYPE elementType, Work work) {
    switch (elementType) {
    case VT_I2:
        return work.template operator()<SHORT, VT_I2>();
    case VT_BOOL:
        return work.template operator()<SHORT, VT_BOOL>();
    case VT_I4:
        return work.template operator()<LONG, VT_I4>();
    case VT_R4:
        return work.template operator()<FLOAT, VT_R4>();
    case VT_R8:
        return work.template operator()<DOUBLE, VT_R8>();
    case VT_DATE:
        return work.template operator()<DOUBLE, VT_DATE>();
    case VT_BSTR:
        return work.template operator()<BSTR, VT_BSTR>();
    case VT_VARIANT:
        return work.template operator()<VARIANT, VT_VARIANT>();
    default:
        return E_FAIL;
    }
}

// The element's value_type converts to the record it is stored as (SHORT to
// VT_I2, DOUBLE to VT_R8, a text to VT_BSTR, a variant to itself).
template <class T, VARTYPE Type>
HRESULT WriteElements(CComVariantEx& writer, IStream* stream, SAFEARRAY* source) {
    vn::safe_array<T, Type> array;
    array.CopyFrom(source);
    const LONG bounds[] = {array.LowerBound(), array.UpperBound()};
    HRESULT result = IStream_Write(stream, bounds, sizeof bounds);
    for (LONGLONG index = bounds[0]; SUCCEEDED(result) && index <= bounds[1]; ++index) {
        const _variant_t record(static_cast<typename vn::safe_array<T, Type>::value_type>(array[index]));
        result = writer.WriteScalar(stream, &record);
    }
    return result;
}

// Each record converts to the element's value_type; one that does not is
// refused with the conversion's answer. target changes only on success.
template <class T, VARTYPE Type>
HRESULT ReadElements(CComVariantEx& reader, IStream* stream, LONG lower, LONG upper, VARIANT& target) {
    vn::safe_array<T, Type> array;
    array.Create(lower, upper);
    for (LONGLONG index = lower; index <= upper; ++index) {
        _variant_t record;
        if (HRESULT result = reader.ReadScalar(stream, &record); FAILED(result))
            return result;
        try {
            array[static_cast<LONG>(index)] = static_cast<typename vn::safe_array<T, Type>::value_type>(record);
        } catch (const _com_error& refused) {
            return refused.Error();
        }
    }
    SAFEARRAY* copy = nullptr;
    HRESULT result = SafeArrayCopy(array.get(), &copy);
    if (SUCCEEDED(result)) {
        VariantClear(&target);
        target.vt = VT_ARRAY | Type;
        target.parray = copy;
    }
    return result;
}

HRESULT CheckBounds(IStream* stream, LONG lower, LONG upper) {
    const LONGLONG count = LONGLONG{upper} - lower + 1;
    ULONGLONG remaining = 0;
    HRESULT result = IStream_Remaining(stream, &remaining);
    if (SUCCEEDED(result) && (count < 0 || static_cast<ULONGLONG>(count) > remaining / kShortestRecord))
        result = E_FAIL;
    return result;
}

bool IsAtEnd(IStream* stream) {
    ULONGLONG remaining = 0;
    return SUCCEEDED(IStream_Remaining(stream, &remaining)) && remaining == 0;
}

// A text-stored record whose text names no value of its type.
bool IsConversionFailure(HRESULT result) {
    return result == DISP_E_TYPEMISMATCH || result == DISP_E_OVERFLOW || result == DISP_E_BADVARTYPE;
}

// The stored text of the record whose u32 length is next; a null BSTR for 0.
HRESULT ReadStoredText(IStream* stream, CComVariant& value) {
    ULONG length = 0;
    ULONGLONG remaining = 0;
    HRESULT result = IStream_Read(stream, &length, sizeof length);
    if (SUCCEEDED(result))
        result = IStream_Remaining(stream, &remaining);
    if (FAILED(result) || (length != 0 && (length < sizeof(OLECHAR) || length > remaining)))
        return FAILED(result) ? result : E_FAIL;
    std::vector<BYTE> text(length);
    if (length != 0 && FAILED(result = IStream_Read(stream, text.data(), length)))
        return result;
    value.Clear();
    value.vt = VT_BSTR;
    value.bstrVal = length != 0 ? SysAllocStringByteLen(reinterpret_cast<LPCSTR>(text.data()), length - sizeof(OLECHAR))
                                : nullptr;
    return length != 0 && value.bstrVal == nullptr ? E_OUTOFMEMORY : S_OK;
}

// A record that is whole but names what cannot be had here: an object of a
// class that may not be loaded reads as a null object of its type (whatever
// data it carried is left unread), a value the layer cannot hold as its
// stored text. No writer stores an array as a scalar record: that stays the
// failure it was.
HRESULT ReadKept(IStream* stream, ULARGE_INTEGER start, CComVariant& record, HRESULT failure) {
    LARGE_INTEGER back{};
    back.QuadPart = static_cast<LONGLONG>(start.QuadPart);
    VARTYPE type = VT_EMPTY;
    HRESULT result = stream->Seek(back, STREAM_SEEK_SET, nullptr);
    if (SUCCEEDED(result))
        result = IStream_Read(stream, &type, sizeof type);
    if (FAILED(result) || (type & VT_ARRAY))
        return FAILED(result) ? result : failure;
    record.Clear();
    if (type == VT_DISPATCH || type == VT_UNKNOWN) {
        CLSID skipped{};
        if (FAILED(result = ReadClassStm(stream, &skipped)))
            return result;
        record.vt = type;
        record.punkVal = nullptr;
        return S_OK;
    }
    return ReadStoredText(stream, record);
}

}  // namespace

HRESULT CComVariantEx::ReadScalar(IStream* stream, VARIANT* destination) {
    ULARGE_INTEGER start{};
    HRESULT result = stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &start);
    if (FAILED(result))
        return result;
    CComVariant record;
    result = record.ReadFromStream(stream);
    if (result == REGDB_E_CLASSNOTREG || IsConversionFailure(result))
        result = ReadKept(stream, start, record, result);
    return FAILED(result) ? result : VariantCopy(destination, &record);
}

HRESULT CComVariantEx::WriteScalar(IStream* stream, const VARIANT* source) {
    CComVariant record(*source);
    return record.WriteToStream(stream);
}

// A null value has no text: its record is its type alone, as the format's
// writers have always left it. Inside an array no reader could step over it,
// so an element stays refused there (WriteScalar).
HRESULT CComVariantEx::WriteToStream(IStream* stream) {
    if (vt == VT_NULL)
        return IStream_Write(stream, &vt, sizeof vt);
    if (!(vt & VT_ARRAY))
        return WriteScalar(stream, this);
    HRESULT result = IStream_Write(stream, &vt, sizeof vt);
    if (FAILED(result))
        return result;
    return ForStoredElementType(static_cast<VARTYPE>(vt & ~VT_ARRAY), [&]<class T, VARTYPE Type>() {
        return WriteElements<T, Type>(*this, stream, parray);
    });
}

HRESULT CComVariantEx::ReadFromStream(IStream* stream) {
    ULARGE_INTEGER start{};
    VARTYPE type = VT_EMPTY;
    HRESULT result = stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &start);
    if (SUCCEEDED(result))
        result = IStream_Read(stream, &type, sizeof type);
    if (FAILED(result))
        return result;
    if (type == VT_NULL && IsAtEnd(stream)) {
        Clear();
        vt = VT_NULL;
        return S_OK;
    }
    if (!(type & VT_ARRAY)) {
        LARGE_INTEGER back{};
        back.QuadPart = static_cast<LONGLONG>(start.QuadPart);
        result = stream->Seek(back, STREAM_SEEK_SET, nullptr);
        // The record's own type is the one it was read as: no type is set here.
        return FAILED(result) ? result : ReadScalar(stream, this);
    }
    LONG bounds[2] = {};
    result = IStream_Read(stream, bounds, sizeof bounds);
    if (SUCCEEDED(result))
        result = CheckBounds(stream, bounds[0], bounds[1]);
    if (FAILED(result))
        return result;
    return ForStoredElementType(static_cast<VARTYPE>(type & ~VT_ARRAY), [&]<class T, VARTYPE Type>() {
        return ReadElements<T, Type>(*this, stream, bounds[0], bounds[1], *this);
    });
}
