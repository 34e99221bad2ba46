#include "CABFile.h"

#include "Components.h"
#include "EngineStrings.h"
#include "ErrorRecord.h"
#include "Report.h"
#include "SetupTypes.h"
#include "storage/DataTransfer.h"

#include "platform/ComCall.h"
#include "platform/Guid.h"

#include <cstring>

namespace {

constexpr size_t kMaxPaths = 65535;
constexpr size_t kMaxMediaPasswordLength = 256;

UUID ToUuid(const CCABFile::GUIDBytes& bytes) {
    UUID uuid;
    uuid.Data1 = LoadLE<DWORD>(bytes.data());
    uuid.Data2 = LoadLE<WORD>(bytes.data() + 4);
    uuid.Data3 = LoadLE<WORD>(bytes.data() + 6);
    std::memcpy(uuid.Data4, bytes.data() + 8, sizeof uuid.Data4);
    return uuid;
}

CCABFile::GUIDBytes FromUuid(const UUID& uuid) {
    CCABFile::GUIDBytes bytes;
    StoreLE<DWORD>(bytes.data(), uuid.Data1);
    StoreLE<WORD>(bytes.data() + 4, uuid.Data2);
    StoreLE<WORD>(bytes.data() + 6, uuid.Data3);
    std::memcpy(bytes.data() + 8, uuid.Data4, sizeof uuid.Data4);
    return bytes;
}

[[noreturn]] void ThrowInvalidArgument(LPCSTR source) {
    throw _Error(IDS_NO_SYSTEM_ERROR, source, errInvalidArgument);
}

}  // namespace

CCABFile::CCABFile(CCmdTarget& engine, CError& error)
    : CCABEngineObject(engine, error, engine), m_platformInfo(CRef<CPlatformInfo>::Adopt(new CPlatformInfo(*this))),
      m_engineURL(EngineString(IDS_DEFAULT_ENGINE_URL)) {
    m_components = CRef<CComponents>::Adopt(new CComponents(*this));
    m_fileGroups = CRef<CFileGroups>::Adopt(new CFileGroups(*this));
    m_setupTypes = CRef<CSetupTypes>::Adopt(new CSetupTypes(*this));
    m_textSubs = CRef<CTextSubs>::Adopt(new CTextSubs(*this));
    m_registrySets = CRef<CRegistrySets>::Adopt(new CRegistrySets(*this));
    m_shellFolders = CRef<CShellFolders>::Adopt(new CShellFolders(*this));
    m_languages = CRef<CLanguages>::Adopt(new CLanguages(*this));
    m_mediaInfo = CRef<CMediaInfo>::Adopt(new CMediaInfo(*this));
    m_arpInfo = CRef<CARPInfo>::Adopt(new CARPInfo(*this));
    m_shellFolders->MakePredefined();
}

IUnknown* CCABFile::GetInterface(REFIID iid) {
    if (iid == IID_ICABFile)
        return GetIDispatch(FALSE);
    if (iid == IID_IConnectionPointContainer)
        return &m_eventContainer;
    return CCABEngineObject::GetInterface(iid);
}

// The children go in the order they were made; a client that still holds one
// finds the cabinet gone through its weak link.
void CCABFile::OnFinalRelease() {
    m_componentNames.ReleaseReferences();
    m_components = nullptr;
    m_fileGroups = nullptr;
    m_setupTypes = nullptr;
    m_textSubs = nullptr;
    m_registrySets = nullptr;
    m_shellFolders = nullptr;
    m_languages = nullptr;
    m_mediaInfo = nullptr;
    m_arpInfo = nullptr;
    m_reader.Close();
    CCABEngineObject::OnFinalRelease();
}

const disp::DispTable& CCABFile::Dispatch() {
    using C = CCABFile;
    static const auto table = disp::table<C>(
        CCABEngineObject::Dispatch(), disp::get(u"Components", 0, &C::GetComponentsDispatch),
        disp::field(u"Style", 1, &C::m_style),
        disp::get(u"FileGroups", 2, &C::GetFileGroupsDispatch), disp::get(u"Name", 3, &C::GetName),
        disp::get(u"Path", 4, &C::GetPath), disp::get(u"SetupTypes", 5, &C::GetSetupTypesDispatch),
        disp::get(u"TextSubs", 6, &C::GetTextSubsDispatch),
        disp::get(u"RegistrySets", 7, &C::GetRegistrySetsDispatch),
        disp::get(u"ShellFolders", 8, &C::GetShellFoldersDispatch),
        disp::get(u"Languages", 9, &C::GetLanguagesDispatch),
        disp::get(u"PlatformInfo", 10, &C::GetPlatformInfoDispatch),
        disp::get(u"Version", 11, &C::GetVersionValue), disp::get(u"Report", 12, &C::GetReport),
        disp::method(u"NewPassword", 15, &C::NewPassword), disp::getput(u"GUID", 16, &C::GetGUID, &C::SetGUID),
        disp::field(u"ProductName", 17, &C::m_productName), disp::field(u"EngineVersionMS", 18, &C::m_engineVersionMS),
        disp::field(u"EngineVersionLS", 19, &C::m_engineVersionLS), disp::field(u"EngineURL", 20, &C::m_engineURL),
        disp::get(u"MediaInfo", 21, &C::GetMediaInfoDispatch), disp::field(u"EngineOption", 22, &C::m_engineOption),
        disp::get(u"ARPInfo", 23, &C::GetARPInfoDispatch));
    return table;
}

IDispatch* CCABFile::GetComponentsDispatch() { return m_components->GetIDispatch(TRUE); }

IDispatch* CCABFile::GetSetupTypesDispatch() { return m_setupTypes->GetIDispatch(TRUE); }

// The loop runs on a snapshot in which each sink holds a reference, and the
// cabinet keeps itself: a handler may disconnect sinks or let the client's
// last reference to the cabinet go.
LONG CCABFile::FireEvent(DISPID event, const std::vector<_variant_t>& arguments) {
    const CRef<CCABFile> keep(this);
    const VARTYPE resultType = event == eventAbortProc ? VT_BOOL : VT_ERROR;
    LONG result = 0;
    for (const IUnknownPtr& sink : m_events.Sinks()) {
        try {
            const _variant_t answer = ComInvoke(IDispatchPtr(sink.GetInterfacePtr()), event, DISPATCH_METHOD, arguments);
            _variant_t converted;
            if (SUCCEEDED(VariantChangeType(&converted, &answer, 0, resultType)))
                result = resultType == VT_BOOL ? (converted.boolVal != VARIANT_FALSE ? 1 : 0) : converted.scode;
        } catch (const _com_error&) {
            // A sink's failure never stops the work that raised the event.
        }
    }
    return result;
}

void CCABFile::Load(LPCSTR path, LPCSTR password) {
    m_reader.Open(path, password);
    AdoptMediaPassword(password);
    const CRecordView& header = m_reader.GetHeader();
    const CRecordView& descriptor = m_reader.GetDescriptor();
    m_version = header.Get(CABHeader::Version);
    LoadGUIDs();
    LoadPaths();
    m_mediaInfo->LoadFromDescriptor(descriptor);
    m_arpInfo->LoadFromDescriptor(descriptor);
    m_fileGroups->LoadStored(descriptor);
    m_componentNames.LoadStored(descriptor);
    m_components->LoadStored(descriptor, GetPasswordDigestFlag());
    m_setupTypes->LoadTable(descriptor, CABDescriptor::SetupTypes, 0);
    m_textSubs->LoadTable(descriptor, CABDescriptor::TextSubs, 0);
    m_registrySets->LoadTable(descriptor, CABDescriptor::RegistrySets, 0);
    m_shellFolders->LoadPredefined(descriptor, CABDescriptor::ShellFolders);
    m_languages->Load(descriptor);
    m_platformInfo->Load(descriptor);
    LoadHeaderFields();
}

// A header that stores no media password opens with any typed one; adopting
// that text would lock the cabinet with it at the next save.
void CCABFile::AdoptMediaPassword(LPCSTR password) {
    m_mediaPassword = m_reader.StoresMediaPassword() && password ? password : "";
}

void CCABFile::LoadGUIDs() {
    const BYTE* stored = m_reader.GetHeader().Get(CABHeader::GUIDs);
    for (GUIDBytes& guid : m_guids) {
        std::memcpy(guid.data(), stored, guid.size());
        stored += guid.size();
    }
}

void CCABFile::LoadHeaderFields() {
    const CRecordView& header = m_reader.GetHeader();
    LPCSTR productName = m_reader.GetDescriptor().String(CABDescriptor::ProductName);
    m_productName = productName ? productName : "";
    m_engineVersionMS = static_cast<int32_t>(header.Get(CABHeader::EngineVersionMS));
    m_engineVersionLS = static_cast<int32_t>(header.Get(CABHeader::EngineVersionLS));
    m_engineOption = static_cast<int32_t>(header.Get(CABHeader::EngineOption));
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

CString CCABFile::GetName() const { return m_reader.GetName(); }

CString CCABFile::GetPath() const { return m_reader.GetFolder(); }

IDispatch* CCABFile::GetReport() {
    const CString text = m_components->GetReportTitle() + m_components->GetReportText() +
                         m_fileGroups->GetReportTitle() + m_fileGroups->GetReportText();
    return (new CReport(text, GetReportText()))->GetIDispatch(FALSE);
}

CString CCABFile::GetReportText() {
    DWORD files = 0;
    ULONGLONG size = 0;
    ULONGLONG sizeInLib = 0;
    for (auto& [name, group] : m_fileGroups->GetItems()) {
        const CFileGroup::Statistics statistics = group->GetStatistics();
        files += statistics.files;
        size += statistics.size;
        sizeInLib += statistics.sizeInLib;
    }
    CString text = EngineString(IDS_REPORT_SUMMARY_TITLE);
    CString tree;
    CString line;
    line.Format(EngineString(IDS_REPORT_FEATURE_COUNT), m_components->ListTree(tree, 0));
    text += line;
    line.Format(EngineString(IDS_REPORT_COMPONENT_COUNT), m_fileGroups->GetCount());
    text += line;
    line.Format(EngineString(IDS_REPORT_FILE_COUNT), files);
    text += line;
    if (size != 0) {
        line.Format(EngineString(IDS_REPORT_FILES_SIZE), size);
        text += line;
    }
    if (sizeInLib != 0) {
        line.Format(EngineString(IDS_REPORT_LIBRARY_SIZE), sizeInLib);
        text += line;
    }
    return text + "\r\n" + tree + "\r\n";
}

void CCABFile::NewPassword(const CString& oldPassword, const CString& newPassword) {
    if (std::strcmp(oldPassword, m_mediaPassword) != 0)
        throw _Error(IDS_NO_SYSTEM_ERROR, "NewPassword", errMediaPassword);
    if (newPassword.GetLength() > static_cast<int>(kMaxMediaPasswordLength))
        ThrowInvalidArgument("NewPassword");
    m_mediaPassword = newPassword;
}

CString CCABFile::GetGUID(int16_t index) const {
    if (index < guidProject || index > guidCAB)
        ThrowInvalidArgument("GetGUID");
    const UUID uuid = ToUuid(m_guids[static_cast<size_t>(index)]);
    RPC_CSTR text = nullptr;
    if (UuidToStringA(&uuid, &text) != RPC_S_OK)
        throw _Error("GetGUID", errOutOfMemory);
    const CString result(reinterpret_cast<LPCSTR>(text));
    RpcStringFreeA(&text);
    return result;
}

void CCABFile::SetGUID(int16_t index, const CString& text) {
    if (index < guidProject || index > guidCAB)
        ThrowInvalidArgument("SetGUID");
    if (index == guidCAB)
        throw _Error(IDS_NO_SYSTEM_ERROR, "SetGUID", errGUIDReadOnly);
    UUID uuid;
    if (UuidFromStringA(reinterpret_cast<RPC_CSTR>(const_cast<LPSTR>(static_cast<LPCSTR>(text))), &uuid) != RPC_S_OK)
        throw _Error(IDS_NO_SYSTEM_ERROR, "SetGUID", errInvalidGUID, static_cast<int>(index));
    m_guids[static_cast<size_t>(index)] = FromUuid(uuid);
}
