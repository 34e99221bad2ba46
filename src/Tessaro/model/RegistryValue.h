// A named value of a registry key (automation class RegistryValue): its type,
// its data, stored as text, and whether an uninstall removes it.
#pragma once

#include "CABFileItem.h"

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

    // errCABCorrupted unless the stored data text has the form of the stored
    // type: a number's text is a 32-bit number.
    static void CheckStored(const CRecordView& record);

protected:
    ~CRegistryValue() override = default;

private:
    _variant_t GetData() const { return m_data; }
    void SetData(const VARIANT& data);
    // The data as 8-bit text: empty when it holds a character the code page
    // lacks; an error for data without a text form, or a number type whose
    // text is no 32-bit number.
    CString DataText() const;

    void WriteType(CMediaDir& builder, DWORD record);
    void ReadType(const CRecordView& record);
    void WriteData(CMediaDir& builder, DWORD record);
    void ReadData(const CRecordView& record);

    // A new value is a text.
    int32_t m_type = regString;
    _variant_t m_data;
    bool m_uninstallable = true;
};
