// A setup type of a cabinet (automation class SetupType): a named choice of
// the installation with the components it installs.
#pragma once

#include "CABFileItem.h"

class CComponentRefs;

class CSetupType : public CCABFileItem<CSetupType> {
public:
    explicit CSetupType(CCABFileObject& creator);

    CComponentRefs& GetComponents() { return *m_components; }
    // Lets go of the components it installs; a client that still holds it
    // can make it install none of the cabinet's.
    void LeaveCABFile();

    static const CRecordLayout<CSetupType>& Layout();

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

protected:
    ~CSetupType() override = default;
    void OnFinalRelease() override;

private:
    IDispatch* GetComponentsDispatch();

    CRef<CComponentRefs> m_components;
    CString m_description;
    CString m_displayName;
};
