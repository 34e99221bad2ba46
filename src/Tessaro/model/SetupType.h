// A setup type of a cabinet (automation class SetupType): a named choice of
// the installation with the components it installs.
#pragma once

#include "CABFileItem.h"

inline constexpr CLSID CLSID_SetupType = {0xD1B26A8E, 0x833D, 0x4D9E, {0xBE, 0x75, 0x06, 0x0E, 0x2F, 0x70, 0xD4, 0x3D}};
inline constexpr IID IID_ISetupType = {0xFCED025B, 0x361E, 0x401A, {0xB6, 0xFE, 0xAC, 0xB1, 0x22, 0x75, 0x6C, 0x40}};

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
