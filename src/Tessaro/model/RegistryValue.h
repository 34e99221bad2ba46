// A named value of a registry key (automation class RegistryValue): its type,
// its data, stored as text, and whether an uninstall removes it.
#pragma once

#include "CABFileItem.h"

#include "platform/Enumeration.h"

#include <optional>

inline constexpr CLSID CLSID_RegistryValue = {
    0x3F24BED5, 0x4C1B, 0x4FDA, {0x87, 0x40, 0xEB, 0xF2, 0x46, 0x74, 0x96, 0x99}};
inline constexpr IID IID_IRegistryValue = {
    0xFA4BA5FC, 0x290D, 0x4BF1, {0x98, 0x3D, 0x8F, 0x4A, 0x8E, 0x1A, 0x4A, 0x26}};

// Type library enumeration RegistryValueTypes.
#define REGISTRY_VALUE_TYPES_CONSTANTS(X) \
    X(regString, 1)                       \
    X(regStringExpand, 2)                 \
    X(regBinary, 3)                       \
    X(regNumber, 4)                       \
    X(regStringMulti, 7)
VN_ENUMERATION(RegistryValueTypes, int32_t, REGISTRY_VALUE_TYPES_CONSTANTS);

class CRegistryValue : public CCABFileItem<CRegistryValue> {
public:
    explicit CRegistryValue(CCABFileObject& creator) : CCABFileItem(creator) {}

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

    static const CRecordLayout<CRegistryValue>& Layout();

    // errCABCorrupted when the stored data text runs outside its block. The
    // text itself is kept whatever the type: a number's text may be no number.
    static void CheckStored(const CRecordView& record) { record.String(RegistryValueRecord::Data); }

protected:
    ~CRegistryValue() override = default;

private:
    _variant_t GetData() const { return m_data; }
    void SetData(const VARIANT& data);
    // The data as 8-bit text: empty when it holds a character the code page
    // lacks; an error for data without a text form, or a number type whose
    // text is no 32-bit number, unless that is the text the value was loaded
    // with: a stored text is written back as it was.
    CString DataText() const;

    void WriteType(CMediaDir& builder, DWORD record);
    void ReadType(const CRecordView& record);
    void WriteData(CMediaDir& builder, DWORD record);
    void ReadData(const CRecordView& record);

    // A new value is a text.
    int32_t m_type = regString;
    _variant_t m_data;
    // The data text of the record the value was loaded from, until the data changes.
    std::optional<CString> m_storedText;
    bool m_uninstallable = true;
};
