// The base of every object inside a cabinet: the cabinet it belongs to, its
// name, and the three operations its report is composed of.
#pragma once

#include "CABEngineObject.h"

class CCABFile;

class CCABFileObject : public CCABEngineObject {
public:
    // Made by the cabinet itself, with the cabinet as parent.
    explicit CCABFileObject(CCABFile& cabinet);
    // Made by creator inside creator's cabinet, with creator as parent.
    explicit CCABFileObject(CCABFileObject& creator);

    // The cabinet, or nullptr once it is gone.
    CCABFile* GetCABFile() const { return m_cabinet.Get(); }
    // The cabinet, for work that cannot be done without it: once it is gone,
    // errItemNotInCollection saying so.
    CCABFile& GetCABFileOrFail() const;
    // The object leaves its cabinet (it was removed from it): whatever it
    // makes or resolves from now on belongs to no cabinet.
    void ForgetCABFile() { m_cabinet = CWeakRef<CCABFile>(); }
    const CString& GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }

    virtual CString GetReportText();
    // The string of GetReportTitleID; empty for 0.
    virtual CString GetReportTitle();
    virtual UINT GetReportTitleID();

    // DISPIDs of the members every object inside a cabinet has.
    static constexpr DISPID kCABFileId = 1002;
    static constexpr DISPID kReportId = 1006;

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

protected:
    ~CCABFileObject() override = default;

private:
    IDispatch* GetCABFileDispatch();
    IDispatch* GetReport();

    CWeakRef<CCABFile> m_cabinet;
    CString m_name;
};
