#include "CABProperty.h"

#include "ComException.h"
#include "ComVariantEx.h"
#include "ErrorRecord.h"

#include <limits>
#include <optional>
#include <vector>

namespace {

_COM_SMARTPTR_TYPEDEF(IStream, IID_IStream);

// Room for most values; the stream grows the block for larger ones.
constexpr SIZE_T kValueBlockSize = 1024;

// A stream over a new zero-filled block of size bytes, freed with the stream.
IStreamPtr NewValueStream(SIZE_T size) {
    HGLOBAL block = GlobalAlloc(GHND, size);
    if (!block)
        throw _Error("", errOutOfMemory);
    IStreamPtr stream;
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
        GlobalFree(block);
        throw _Error("", errOutOfMemory);
    }
    return stream;
}

// The bytes from the start of the stream to its position; none when they
// would not fit the record's 16-bit length.
std::optional<std::vector<BYTE>> WrittenBytes(IStream* stream) {
    ULARGE_INTEGER end{};
    vn::check(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &end));
    if (end.QuadPart > std::numeric_limits<WORD>::max())
        return std::nullopt;
    std::vector<BYTE> bytes(end.QuadPart);
    vn::check(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr));
    vn::check(IStream_Read(stream, bytes.data(), static_cast<ULONG>(bytes.size())));
    return bytes;
}

// The kind of a value that a cabinet cannot store, as the message names it.
CString KindOf(const VARIANT& value) {
    CString kind;
    const VARTYPE element = static_cast<VARTYPE>(value.vt & ~(VT_ARRAY | VT_BYREF));
    if (!(value.vt & VT_ARRAY) || value.parray == nullptr)
        kind.Format("a value of VARTYPE %u", value.vt);
    else if (const UINT dimensions = SafeArrayGetDim(value.parray); dimensions != 1)
        kind.Format("an array of %u dimensions", dimensions);
    else
        kind.Format("an array of VARTYPE %u elements", element);
    return kind;
}

}  // namespace

void CCABProperty::SetValue(const VARIANT& value) {
    _variant_t copy;
    if (HRESULT result = VariantCopyInd(&copy, &value); FAILED(result))
        _com_issue_error(result);
    m_value = std::move(copy);
}

const disp::DispTable& CCABProperty::Dispatch() {
    static const auto table = disp::table<CCABProperty>(
        CCABFileObject::Dispatch(),
        disp::Interface(IID_ICABProperty, u"ICABProperty").Without(kReportId).Help(u"A named value of a component."),
        disp::getput(u"Value", DISPID_VALUE, &CCABProperty::GetValueCopy, &CCABProperty::SetValue)
            .Help(u"Any value, one-dimensional arrays included."),
        disp::get(u"Name", 1, &CCABFileObject::GetName));
    return table;
}

const CRecordLayout<CCABProperty>& CCABProperty::Layout() {
    using L = CRecordLayout<CCABProperty>;
    constexpr DWORD valueWidth = PropertyRecord::ValueLength.width + PropertyRecord::Value.width;
    static const L layout(PropertyRecord::Size,
                          {L::Name(PropertyRecord::Name),
                           L::Custom(PropertyRecord::ValueLength.at, valueWidth, &CCABProperty::WriteValue,
                                     &CCABProperty::ReadValue)});
    return layout;
}

void CCABProperty::WriteValue(CMediaDir& builder, DWORD record) {
    IStreamPtr stream = NewValueStream(kValueBlockSize);
    const HRESULT result = WriteValueTo(stream);
    if (result == E_OUTOFMEMORY)
        throw _Error(IDS_NO_SYSTEM_ERROR, GetName(), errOutOfMemory);
    CString wrong;
    if (FAILED(result)) {
        wrong.Format("the property '%s' holds %s, which a cabinet cannot store", static_cast<LPCSTR>(GetName()),
                     static_cast<LPCSTR>(KindOf(m_value)));
        throw _Error::InvalidArgument(GetName(), "Value", wrong);
    }
    const std::optional<std::vector<BYTE>> bytes = WrittenBytes(stream);
    if (!bytes) {
        wrong.Format("the value of the property '%s' takes more than %u bytes when stored",
                     static_cast<LPCSTR>(GetName()), unsigned{std::numeric_limits<WORD>::max()});
        throw _Error::InvalidArgument(GetName(), "Value", wrong);
    }
    const auto length = static_cast<DWORD>(bytes->size());
    builder.Set(record, PropertyRecord::ValueLength, static_cast<WORD>(length));
    builder.Set(record, PropertyRecord::Value, builder.AddData(bytes->data(), length));
}

// The value lends itself to the writer and is taken back whatever happens;
// the array and conversion failures the writer throws are answered too.
HRESULT CCABProperty::WriteValueTo(IStream* stream) {
    CComVariantEx writer;
    writer.Attach(&m_value);
    HRESULT result = E_FAIL;
    try {
        result = writer.WriteToStream(stream);
    } catch (const vn::com_exception& failure) {
        result = failure.Error();
    } catch (const _com_error& failure) {
        result = failure.Error();
    }
    writer.Detach(&m_value);
    return result;
}

void CCABProperty::ReadValue(const CRecordView& record) {
    const WORD length = record.Get(PropertyRecord::ValueLength);
    const CRecordView stored = record.TableAt(record.Get(PropertyRecord::Value), length, 1);
    IStreamPtr stream = NewValueStream(0);
    if (length != 0) {
        vn::check(IStream_Write(stream, stored.Bytes(0, length), length));
        vn::check(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr));
    }
    CComVariantEx reader;
    if (FAILED(reader.ReadFromStream(stream)))
        CRecordView::Corrupted();
    reader.Detach(&m_value);
}
