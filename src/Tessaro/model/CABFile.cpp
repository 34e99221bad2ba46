#include "CABFile.h"

#include "Components.h"
#include "ErrorRecord.h"
#include "SetupTypes.h"
#include "storage/DataTransfer.h"
#include "storage/StoredHashTable.h"

CCABFile::CCABFile(CCmdTarget& engine, CError& error)
    : CCABEngineObject(engine, error, engine),
      m_components(CRef<CComponents>::Adopt(new CComponents(*this))),
      m_fileGroups(CRef<CFileGroups>::Adopt(new CFileGroups(*this))),
      m_setupTypes(CRef<CSetupTypes>::Adopt(new CSetupTypes(*this))) {}

void CCABFile::OnFinalRelease() {
    m_componentNames.ReleaseReferences();
    m_components = nullptr;
    m_fileGroups = nullptr;
    m_setupTypes = nullptr;
    CCABEngineObject::OnFinalRelease();
}

void CCABFile::Load(LPCSTR path, LPCSTR password) {
    m_reader.Open(path, password);
    m_password = password;
    const CRecordView& header = m_reader.GetHeader();
    m_version = header.Get(CABHeader::Version);
    m_engineVersionMS = header.Get(CABHeader::EngineVersionMS);
    LoadPaths();
    const CRecordView& descriptor = m_reader.GetDescriptor();
    m_fileGroups->LoadStored(descriptor);
    m_componentNames.LoadStored(descriptor);
    m_components->LoadStored(descriptor, GetPasswordDigestFlag());
    m_setupTypes->LoadTable(descriptor, CABDescriptor::SetupTypes, 0);
}

// Every stored path gets its own position, also two that differ only in case.
void CCABFile::LoadPaths() {
    const CRecordView& descriptor = m_reader.GetDescriptor();
    const WORD count = descriptor.Get(CABDescriptor::PathCount);
    m_paths.clear();
    if (count == 0)
        return;
    const CRecordView table =
        m_reader.GetFileTable().Slice(descriptor.Get(CABDescriptor::PathTable), ULONGLONG{count} * kTableEntrySize);
    m_paths.SetAppendAlways(true);
    for (DWORD i = 0; i < count; ++i) {
        LPCSTR text = table.String(TableEntry(i));
        m_paths[text ? text : ""] = text ? text : "";
    }
    m_paths.SetAppendAlways(false);
}

void CCABFile::ExtractStoredFile(LONG index, CWrite& target) {
    const ULONGLONG stored = m_reader.OpenFile(index);
    CDataTransfer transfer;
    transfer.m_quickBuild = m_quickBuild;
    transfer.m_bytesToTransfer = m_bytesToTransfer;
    transfer.m_bytesTransferred = m_bytesTransferred;
    transfer.TransferData(m_reader, stored, target);
    m_bytesTransferred = transfer.m_bytesTransferred;
}

WORD CCABFile::GetPathIndex(LPCSTR path) { return IndexIn(m_paths, path, "GetPathIndex"); }

WORD CCABFile::GetSrcPathIndex(LPCSTR path) { return IndexIn(m_sourcePaths, path, "GetSrcPathIndex"); }

// A full table refuses even a path it holds.
WORD CCABFile::IndexIn(CIndexedMap<CString>& table, LPCSTR path, LPCSTR source) {
    constexpr size_t kMaxPaths = 65535;
    if (table.size() >= kMaxPaths)
        throw _Error(IDS_NO_SYSTEM_ERROR, source, errPathIndexLimit);
    table[path] = path;
    return static_cast<WORD>(table.find(path) - table.begin());
}

CString CCABFile::GetPathByIndex(WORD index) const {
    if (index >= m_paths.size())
        CRecordView::Corrupted();
    return m_paths.at(index).second;
}
