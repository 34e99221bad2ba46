#include "CABFileObject.h"

#include "CABFile.h"
#include "EngineStrings.h"
#include "ErrorRecord.h"
#include "Report.h"

CCABFileObject::CCABFileObject(CCABFile& cabinet) : CCABEngineObject(cabinet), m_cabinet(&cabinet) {}

CCABFileObject::CCABFileObject(CCABFileObject& creator)
    : CCABEngineObject(creator), m_cabinet(creator.m_cabinet) {}

CCABFile& CCABFileObject::GetCABFileOrFail() const {
    CCABFile* cabinet = m_cabinet.Get();
    if (cabinet == nullptr)
        throw _Error::Worded(IDS_NO_CABINET, "", errItemNotInCollection);
    return *cabinet;
}

CString CCABFileObject::GetReportText() { return CString(); }

CString CCABFileObject::GetReportTitle() {
    const UINT id = GetReportTitleID();
    return id != 0 ? EngineString(id) : CString();
}

UINT CCABFileObject::GetReportTitleID() { return 0; }

const disp::DispTable& CCABFileObject::Dispatch() {
    static const auto table = disp::table<CCABFileObject>(
        CCABEngineObject::Dispatch(),
        disp::get(u"CABFile", kCABFileId, &CCABFileObject::GetCABFileDispatch)
            .As(u"ICABFile")
            .Help(u"The cabinet this object belongs to; Nothing once it is gone."),
        disp::get(u"Report", kReportId, &CCABFileObject::GetReport)
            .As(u"IReport")
            .Help(u"A report of the object as it is now: its header and its text."));
    return table;
}

// A cabinet already released answers Nothing.
IDispatch* CCABFileObject::GetCABFileDispatch() {
    CRef<CCABFile> cabinet = m_cabinet.Lock();
    return cabinet ? cabinet->GetIDispatch(TRUE) : nullptr;
}

IDispatch* CCABFileObject::GetReport() {
    return (new CReport(GetReportText(), GetReportTitle()))->GetIDispatch(FALSE);
}
