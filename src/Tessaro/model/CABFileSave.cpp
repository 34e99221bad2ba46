#include "CABFileSave.h"

#include "ConvertedArgument.h"
#include "ErrorRecord.h"

#include <cstring>

CCABFileSave::CCABFileSave(CCABFile& cabinet) : m_cabinet(cabinet) {
    m_saved.engineVersionMS = cabinet.GetEngineVersionMS();
    m_saved.engineVersionLS = cabinet.GetEngineVersionLS();
    m_saved.engineOption = cabinet.GetEngineOption();
    for (DWORD i = 0; i < CCABFile::kGUIDCount; ++i)
        std::memcpy(m_saved.guids + i * CABHeader::GUIDSize, cabinet.GetGUIDBytes(i).data(), CABHeader::GUIDSize);
    m_saved.mediaPassword = cabinet.GetMediaPassword();
    m_saved.quickBuild = cabinet.IsQuickBuild();
    m_saved.neverSplit = (cabinet.GetStyle() & cabNeverSplit) != 0;
    m_saved.componentNoSplit = [&cabinet] { return cabinet.IsNoSplit(); };
    m_saved.clusterSize = cabinet.GetLayoutClusterSize();
    m_saved.events = this;
    m_saved.opened = &cabinet.GetReader().GetOpenCabinet();
}

// The kilobyte counts travel as 32-bit integers.
void CCABFileSave::TransferProgress(DWORD kBytesToTransfer, DWORD kBytesTransferred) {
    m_cabinet.FireEvent(eventTransferProgress, {_variant_t(static_cast<LONG>(kBytesToTransfer), VT_I4),
                                                _variant_t(static_cast<LONG>(kBytesTransferred), VT_I4)});
}

void CCABFileSave::StartBuildCABFile(LPCSTR name) { m_cabinet.FireEvent(eventStartBuildCABFile, {_variant_t(name)}); }

bool CCABFileSave::AbortProc() { return m_cabinet.FireEvent(eventAbortProc) != 0; }

bool CCABFileSave::IsAsked(disp::Optional saveLayout, LPCSTR member) {
    if (saveLayout.IsMissing())
        return false;
    return ConvertedArgument(saveLayout, VT_BOOL, member, member, "SaveLayout").boolVal != VARIANT_FALSE;
}

void CCABFileSave::CheckWrittenHeader(CCABFile& cabinet, const CString& cabPath, const CString& headerFile,
                                      CMediaLibraryRead& written) {
    if (!cabinet.IsQuickBuild())
        written.OpenHeaderFile(cabPath, headerFile, cabinet.GetMediaPassword());
}
