#include "RegistryValue.h"

#include "ComException.h"
#include "ErrorRecord.h"

#include "platform/Text.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace {

constexpr WORD kTypeMask = kCountMask;
constexpr WORD kNotUninstallable = kCountFlag;

// Decimal digits with an optional '-', whose value a DWORD or a signed 32-bit
// number holds: what a number's data converts to and back from.
bool IsNumberText(LPCSTR text) {
    const bool negative = *text == '-';
    LPCSTR digits = negative ? text + 1 : text;
    size_t count = 0;
    while (std::isdigit(static_cast<unsigned char>(digits[count])))
        ++count;
    if (count == 0 || count > 10 || digits[count] != '\0')
        return false;
    const unsigned long long value = std::strtoull(digits, nullptr, 10);
    return negative ? value <= 0x80000000ull : value <= 0xFFFFFFFFull;
}

// Wide text in the ANSI code page; empty when some character has no form there.
CString Narrowed(BSTR wide) {
    if (wide == nullptr || *wide == 0)
        return CString();
    const int size = WideCharToMultiByte(CP_ACP, WC_ERR_INVALID_CHARS, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return CString();
    std::vector<char> text(static_cast<size_t>(size));
    if (WideCharToMultiByte(CP_ACP, WC_ERR_INVALID_CHARS, wide, -1, text.data(), size, nullptr, nullptr) != size)
        return CString();
    return CString(text.data());
}

}  // namespace

const disp::DispTable& CRegistryValue::Dispatch() {
    using C = CRegistryValue;
    static const auto table = disp::table<C>(
        CCABFileObject::Dispatch(),
        disp::Interface(IID_IRegistryValue, u"IRegistryValue")
            .Without(kReportId)
            .Help(u"A named registry value: its type and its data, stored as text."),
        disp::getput(u"Data", DISPID_VALUE, &C::GetData, &C::SetData)
            .Help(u"Any value with a text form; a cabinet reloads it as text."),
        disp::field(u"Type", 1, &C::m_type).As(u"RegistryValueTypes"), disp::get(u"Name", 2, &CCABFileObject::GetName),
        disp::field(u"Uninstallable", 3, &C::m_uninstallable));
    return table;
}

const CRecordLayout<CRegistryValue>& CRegistryValue::Layout() {
    using L = CRecordLayout<CRegistryValue>;
    using R = RegistryValueRecord;
    static const L layout(R::Size, {L::Name(R::Name),
                                    L::Custom(R::Type.at, R::Type.width, &CRegistryValue::WriteType,
                                              &CRegistryValue::ReadType),
                                    L::Custom(R::Data.at, R::Data.width, &CRegistryValue::WriteData,
                                              &CRegistryValue::ReadData)});
    return layout;
}

// The value is kept without references, so that a later change of what the
// caller passed by reference does not reach it.
void CRegistryValue::SetData(const VARIANT& data) {
    _variant_t copy;
    vn::check(VariantCopyInd(&copy, &data));
    m_data = std::move(copy);
    m_storedText.reset();
}

// The save stores the data as text; data that has none, or a number value's
// text that is no number, is the Data the client gave wrong.
CString CRegistryValue::DataText() const {
    constexpr LPCSTR kSource = "CRegistryValue::WriteRecord";
    _variant_t text;
    CString wrong;
    if (FAILED(VariantChangeType(&text, &m_data, 0, VT_BSTR))) {
        wrong.Format("the data of the registry value '%s' cannot be read as a text", static_cast<LPCSTR>(GetName()));
        throw _Error::InvalidArgument(kSource, "Data", wrong);
    }
    const CString narrowed = Narrowed(text.bstrVal);
    if ((m_type & kTypeMask) == regNumber && !IsNumberText(narrowed) && narrowed != m_storedText) {
        wrong.Format("the registry value '%s' is of type regNumber, and its data '%s' is no number",
                     static_cast<LPCSTR>(GetName()), static_cast<LPCSTR>(narrowed));
        throw _Error::InvalidArgument(kSource, "Data", wrong);
    }
    return narrowed;
}

void CRegistryValue::WriteType(CMediaDir& builder, DWORD record) {
    const WORD type = static_cast<WORD>(m_type & kTypeMask);
    builder.Set(record, RegistryValueRecord::Type, static_cast<WORD>(m_uninstallable ? type : type | kNotUninstallable));
}

void CRegistryValue::ReadType(const CRecordView& record) {
    const WORD stored = record.Get(RegistryValueRecord::Type);
    m_type = stored & kTypeMask;
    m_uninstallable = (stored & kNotUninstallable) == 0;
}

void CRegistryValue::WriteData(CMediaDir& builder, DWORD record) {
    builder.Set(record, RegistryValueRecord::Data, builder.AddString(DataText()));
}

// Whatever the type, the data comes back as its text.
void CRegistryValue::ReadData(const CRecordView& record) {
    LPCSTR text = record.String(RegistryValueRecord::Data);
    m_storedText = text ? text : "";
    m_data = _variant_t(static_cast<LPCSTR>(*m_storedText));
}
