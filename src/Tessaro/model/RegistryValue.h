// A named value of a registry key (automation class RegistryValue): its type,
// its data, stored as text, and whether an uninstall removes it.
#pragma once

#include "CABFileItem.h"

#include <optional>

// Type library enumeration RegistryValueTypes.
enum RegistryValueTypes : int32_t {
    regString = 1,
    regStringExpand = 2,
    regBinary = 3,
    regNumber = 4,
    regStringMulti = 7,
};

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
