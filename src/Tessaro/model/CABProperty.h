// A named, freely typed value of a component (automation class CABProperty):
// stored as a record of its name and the variant stream of its value.
#pragma once

#include "CABFileItem.h"

#include "platform/ComClient.h"
#include "platform/Stream.h"

inline constexpr CLSID CLSID_CABProperty = {
    0xC5549AC6, 0x2470, 0x42DC, {0x81, 0x78, 0xEC, 0x17, 0xB0, 0xBB, 0x13, 0x02}};
inline constexpr IID IID_ICABProperty = {0xD10CCB27, 0x806F, 0x437A, {0xA1, 0x60, 0x18, 0x35, 0xCC, 0x9F, 0x0F, 0xC0}};

class CCABProperty : public CCABFileItem<CCABProperty> {
public:
    explicit CCABProperty(CCABFileObject& creator) : CCABFileItem(creator) {}

    const _variant_t& GetValue() const { return m_value; }
    // Keeps a copy of value itself: a by-reference value is followed, so no
    // pointer into the caller's memory is kept.
    void SetValue(const VARIANT& value);

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

    static const CRecordLayout<CCABProperty>& Layout();

protected:
    ~CCABProperty() override = default;

private:
    _variant_t GetValueCopy() { return m_value; }

    // The value's variant stream into the record. A value that cannot be
    // written, or whose stream would not fit the record's 16-bit length, fails
    // the save with errInvalidArgument, the property's name as its source,
    // rather than being stored cut or broken.
    void WriteValue(CMediaDir& builder, DWORD record);
    HRESULT WriteValueTo(IStream* stream);
    // A stream that does not read back is a damaged cabinet (errCABCorrupted).
    void ReadValue(const CRecordView& record);

    _variant_t m_value;
};
