// A registry key that an installation writes (automation class RegistryKey):
// its default text, whether it is shared, and its named values.
#pragma once

#include "CABFileItem.h"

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
