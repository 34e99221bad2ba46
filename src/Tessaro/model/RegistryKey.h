// A registry key that an installation writes (automation class RegistryKey):
// its default text, whether it is shared, and its named values.
#pragma once

#include "CABFileItem.h"

inline constexpr CLSID CLSID_RegistryKey = {
    0x4600D249, 0x4DA1, 0x4156, {0xBB, 0xE1, 0x11, 0x69, 0x9F, 0x0D, 0x8F, 0xD9}};
inline constexpr IID IID_IRegistryKey = {0xEA8C1CEA, 0x0A05, 0x4B1B, {0xAF, 0x3F, 0xE3, 0xCD, 0x70, 0xA5, 0x1F, 0x2C}};

class CRegistryValues;

class CRegistryKey : public CCABFileItem<CRegistryKey> {
public:
    explicit CRegistryKey(CCABFileObject& creator);

    CRegistryValues& GetValues() { return *m_values; }

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

    static const CRecordLayout<CRegistryKey>& Layout();

protected:
    ~CRegistryKey() override;
    void OnFinalRelease() override;

private:
    IDispatch* GetValuesDispatch();

    CRef<CRegistryValues> m_values;
    CString m_default;
    bool m_shared = false;
};
