#include "CABFile.h"

#include "CABFileSave.h"
#include "Components.h"
#include "EngineStrings.h"
#include "ErrorRecord.h"
#include "Report.h"
#include "SetupTypes.h"
#include "storage/DataTransfer.h"
#include "storage/MediaLibraryWrite.h"
#include "storage/ReadAhead.h"

#include "platform/ComCall.h"
#include "platform/Guid.h"

#include <cstring>
#include <memory>

namespace {

constexpr size_t kMaxPaths = 65535;
constexpr size_t kMaxMediaPasswordLength = 256;
// The common header and the descriptor head, ahead of the counted records.
constexpr DWORD kHeaderHeads = CABHeader::Size + CABDescriptor::Size;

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

CCABFile::GUIDBytes NewGuidBytes() {
    UUID uuid;
    UuidCreate(&uuid);
    return FromUuid(uuid);
}

// What a save owns (its events, its compression pool) reaches the transfers
// while it runs.
template <typename T>
class DuringSave {
public:
    DuringSave(T*& slot, T* value) : m_slot(slot) { m_slot = value; }
    DuringSave(const DuringSave&) = delete;
    DuringSave& operator=(const DuringSave&) = delete;
    ~DuringSave() { m_slot = nullptr; }

private:
    T*& m_slot;
};

[[noreturn]] void ThrowInvalidArgument(LPCSTR source, LPCSTR member, LPCSTR wrong) {
    throw _Error::InvalidArgument(source, member, wrong);
}

// A GUID's index is one of the cabinet's GUIDs.
void CheckGuidIndex(int16_t index, LPCSTR source) {
    if (index >= guidProject && index <= guidCAB)
        return;
    CString wrong;
    wrong.Format("the index %d names no GUID of a cabinet (%d to %d)", index, guidProject, guidCAB);
    ThrowInvalidArgument(source, "GUID", wrong);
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
        CCABEngineObject::Dispatch(),
        disp::Interface(IID_ICABFile, u"ICABFile")
            .Help(u"A cabinet: the root of its setup data, the fields its header stores, and its save."),
        disp::get(u"Components", 0, &C::GetComponentsDispatch).As(u"IComponents"),
        disp::field(u"Style", 1, &C::m_style).As(u"CABFileStyles"),
        disp::get(u"FileGroups", 2, &C::GetFileGroupsDispatch).As(u"IFileGroups"),
        disp::get(u"Name", 3, &C::GetName)
            .Help(u"The name of the first data volume (media1.cab); empty until the cabinet is opened or saved."),
        disp::get(u"Path", 4, &C::GetPath)
            .Help(u"The folder of the header file and the first data volume; empty until the cabinet is opened or "
                  u"saved."),
        disp::get(u"SetupTypes", 5, &C::GetSetupTypesDispatch).As(u"ISetupTypes"),
        disp::get(u"TextSubs", 6, &C::GetTextSubsDispatch).As(u"ITextSubs"),
        disp::get(u"RegistrySets", 7, &C::GetRegistrySetsDispatch).As(u"IRegistrySets"),
        disp::get(u"ShellFolders", 8, &C::GetShellFoldersDispatch).As(u"ICABShellFolders"),
        disp::get(u"Languages", 9, &C::GetLanguagesDispatch).As(u"ILanguages"),
        disp::get(u"PlatformInfo", 10, &C::GetPlatformInfoDispatch).As(u"IPlatformInfo"),
        disp::get(u"Version", 11, &C::GetVersionValue)
            .As(u"CABVersions")
            .Help(u"The format version the cabinet was opened or last saved in."),
        disp::get(u"Report", 12, &C::GetReport)
            .As(u"IReport")
            .Help(u"A summary of the cabinet as header; its components and file groups as text."),
        disp::method(u"SaveAs", 13, &C::SaveAs)
            .Args(u"BaseName", disp::Arg(u"Layout", u"ILayout"), u"SaveLayout")
            .Help(u"Writes the cabinet onto the layout's disks. The last part of BaseName names its files: the "
                  u"header (media1.hdr for media) and the first data volume (media1.cab) land in the layout's first "
                  u"disk folder, not in BaseName's folder, and further volumes count on. File groups that no "
                  u"component lists leave the cabinet. With SaveLayout true the layout's layout.bin is written in "
                  u"the same commit."),
        disp::method(u"Save", 14, &C::Save)
            .Args(disp::Arg(u"Layout", u"ILayout"), u"SaveLayout")
            .Help(u"SaveAs under the base name of the cabinet's own files."),
        disp::method(u"NewPassword", 15, &C::NewPassword)
            .Args(u"OldPassword", u"NewPassword")
            .Help(u"Changes the media password, written at the next save."),
        disp::getput(u"GUID", 16, &C::GetGUID, &C::SetGUID)
            .Args(disp::Arg(u"Index", u"GUIDs"))
            .Help(u"One of the cabinet's identifiers as text; guidCAB is read-only, a save gives it a new value."),
        disp::field(u"ProductName", 17, &C::m_productName), disp::field(u"EngineVersionMS", 18, &C::m_engineVersionMS),
        disp::field(u"EngineVersionLS", 19, &C::m_engineVersionLS), disp::field(u"EngineURL", 20, &C::m_engineURL),
        disp::get(u"MediaInfo", 21, &C::GetMediaInfoDispatch).As(u"IMediaInfo"),
        disp::field(u"EngineOption", 22, &C::m_engineOption),
        disp::get(u"ARPInfo", 23, &C::GetARPInfoDispatch).As(u"IARPInfo"));
    return table;
}

const disp::DispTable& CCABFile::Events() {
    static const auto table = disp::events(
        disp::Interface(DIID_ICABFileEvents, u"ICABFileEvents")
            .Help(u"What a cabinet tells its clients while it is saved; a sink need only answer IDispatch."),
        disp::event<void(int32_t, int32_t)>(u"TransferProgress", eventTransferProgress)
            .Args(u"KBytesToTransfer", u"KBytesTransfered")
            .Help(u"The kilobytes the save moves in all and those moved so far."),
        disp::event<void(BSTR)>(u"StartTransferComponent", eventStartTransferComponent).Args(u"Component"),
        disp::event<void(BSTR)>(u"StartTransferFileGroup", eventStartTransferFileGroup).Args(u"FileGroup"),
        disp::event<void(BSTR)>(u"StartTransferFile", eventStartTransferFile).Args(u"File"),
        disp::event<void(BSTR)>(u"StartBuildCABFile", eventStartBuildCABFile)
            .Args(u"CAB")
            .Help(u"A header file or a data volume is begun."),
        disp::event<disp::Bool()>(u"AbortProc", eventAbortProc)
            .Help(u"Asked between blocks: the last sink's true answer aborts the save."));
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

void CCABFile::Load(LPCSTR path, LPCSTR password, LPCSTR headerFile) {
    if (headerFile)
        m_reader.OpenHeaderFile(path, headerFile, password);
    else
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
// The engine's address that a save stores last is no path of the cabinet:
// kept, each open and save would add one.
void CCABFile::LoadPaths() {
    const CRecordView& descriptor = m_reader.GetDescriptor();
    WORD count = descriptor.Get(CABDescriptor::PathCount);
    m_paths.clear();
    if (count == 0)
        return;
    const CRecordView table =
        m_reader.GetFileTable().Slice(descriptor.Get(CABDescriptor::PathTable), ULONGLONG{count} * kTableEntrySize);
    if (IsEngineAddress(table.String(TableEntry(count - 1u)), static_cast<WORD>(count - 1u)))
        --count;
    m_paths.SetAppendAlways(true);
    for (DWORD i = 0; i < count; ++i) {
        LPCSTR text = table.String(TableEntry(i));
        m_paths[text ? text : ""] = text ? text : "";
    }
    m_paths.SetAppendAlways(false);
}

// The address ends in a slash or a backslash, and no file lies in it.
bool CCABFile::IsEngineAddress(LPCSTR path, WORD index) const {
    const size_t length = path ? std::strlen(path) : 0;
    if (length == 0 || (path[length - 1] != '/' && path[length - 1] != '\\'))
        return false;
    const DWORD files = m_reader.GetDescriptor().Get(CABDescriptor::FileCount);
    for (DWORD file = 0; file < files; ++file) {
        if (m_reader.GetFileDescriptor(static_cast<LONG>(file)).Get(FileDescriptor::PathIndex) == index)
            return false;
    }
    return true;
}

void CCABFile::ExtractStoredFile(LONG index, CWrite& target) {
    const ULONGLONG stored = m_reader.OpenFile(index);
    TransferData(m_reader, stored, target);
}

// The totals are written back also when the transfer fails, so that the next
// file's progress goes on from where this one stopped.
void CCABFile::TransferData(CRead& source, ULONGLONG bytes, CWrite& target) {
    CDataTransfer transfer(m_saveEvents, m_compressionPool, &m_inflater);
    transfer.m_quickBuild = m_quickBuild;
    transfer.m_bytesToTransfer = m_bytesToTransfer;
    transfer.m_bytesTransferred = m_bytesTransferred;
    try {
        transfer.TransferData(source, bytes, target);
    } catch (...) {
        m_bytesTransferred = transfer.m_bytesTransferred;
        throw;
    }
    m_bytesTransferred = transfer.m_bytesTransferred;
}

void CCABFile::ReadAhead(const CReadAhead::Source& file) {
    if (m_compressionPool)
        m_compressionPool->ReadAhead().Announce(file);
}

void CCABFile::OpenAddedFile(CFileRead& source, LPCSTR path, ULONGLONG size) {
    if (m_compressionPool && !m_quickBuild) {
        if (const CCompressionPool::Block* read = m_compressionPool->ReadAhead().WholeFile(path)) {
            source.OpenRead(path, read->plain, read->length);
            return;
        }
    }
    if (size <= CCompressionPool::BlockSize && !m_quickBuild) {
        const auto bytes = std::make_unique_for_overwrite<BYTE[]>(static_cast<size_t>(size));
        if (CFileRead::ReadWhole(path, size, bytes.get(), static_cast<DWORD>(size))) {
            source.OpenRead(path, bytes.get(), static_cast<DWORD>(size));
            return;
        }
    }
    source.Open(path, 0);
}

// A cabinet never opened has no base path to save under.
void CCABFile::Save(const VARIANT& layout, disp::Optional saveLayout) {
    if (m_reader.GetCabPath().IsEmpty())
        ThrowInvalidArgument("Save", "Save",
                             "the cabinet was never saved or opened, so it has no name to be saved under; use SaveAs");
    SaveTo("Save", m_reader.GetBasePath(), layout, CCABFileSave::IsAsked(saveLayout, "Save"));
}

void CCABFile::SaveAs(const disp::Path& baseName, const VARIANT& layout, disp::Optional saveLayout) {
    SaveTo("SaveAs", baseName, layout, CCABFileSave::IsAsked(saveLayout, "SaveAs"));
}

// The writer lives only for this call: its destruction removes every temporary
// file not yet handed to the layout, whatever failed. A layout refused changes
// nothing.
void CCABFile::SaveTo(LPCSTR member, const CString& baseName, const VARIANT& layout, bool savesLayout) {
    DWORD clusterSize = 0;
    const IDispatchPtr layoutDispatch = CCABFileSave::LayoutOf(layout, member, clusterSize);
    m_version = ver95;
    m_guids[guidCAB] = NewGuidBytes();
    m_layoutClusterSize = clusterSize;
    m_bytesToTransfer = 0;
    m_bytesTransferred = 0;
    CCABFileSave save(*this);
    const DuringSave<CCabinetEvents> events(m_saveEvents, &save);
    const std::unique_ptr<CCompressionPool> pool = CCompressionPool::ForMachine(CDataTransfer::GetCompressionLevel());
    const DuringSave<CCompressionPool> compression(m_compressionPool, pool.get());
    CMediaLibraryWrite writer(save.GetSavedCabinet());
    writer.GetMediaDir().SetContext({m_version, GetEngineVersionNumber()});
    PrepareHeader(writer);
    const DWORD files = CountStoredFiles(writer.GetMediaDir());
    const auto paths = static_cast<DWORD>(m_paths.size() + 1);
    const auto sourcePaths = static_cast<DWORD>(m_sourcePaths.size());
    const DWORD reserve = writer.GetMediaDir().GetRecordBytes() + writer.GetMediaDir().GetStringBytes() +
                          FileDescriptor::Size * files + kTableEntrySize * (paths + sourcePaths) + kHeaderHeads;
    writer.Open(baseName, reserve, layoutDispatch);
    PrepareHeader(writer);
    writer.GetMediaDir().SetupFileTables(files, paths, sourcePaths);
    m_components->WriteFileGroups(writer.GetMediaDir());
    WritePathTables(writer.GetMediaDir());
    writer.WriteTables();
    CMediaLibraryRead written;
    TransferAndFinish(writer, savesLayout, written);
    Reopen(written);
}

// The old cabinet is read from until the last file has moved. A save that
// fails on the way leaves the files listed at their old descriptors, so that
// the cabinet still stands for the one it was opened from.
void CCABFile::TransferAndFinish(CMediaLibraryWrite& writer, bool saveLayout, CMediaLibraryRead& written) {
    try {
        m_components->TransferFiles(writer);
        writer.CloseFiles();
        CCABFileSave::CheckWrittenHeader(*this, writer.GetWrittenCabinetPath(), writer.GetHeaderFile(), written);
        m_reader.Close();
        m_reader.CloseVolume();
        writer.Finish(saveLayout);
    } catch (...) {
        m_fileGroups->RestoreIndexes();
        throw;
    }
}

DWORD CCABFile::CountStoredFiles(CMediaDir& builder) {
    DWORD files = 0;
    for (LPCSTR name = builder.GetFirstFileGroup(); name != nullptr; name = builder.GetNextFileGroup())
        files += m_fileGroups->GetItems().find(name)->second->GetStoredFileCount();
    return files;
}

// The engine's web address is always the last path.
void CCABFile::WritePathTables(CMediaDir& builder) {
    for (const auto& [key, path] : m_paths)
        builder.AddPath(path);
    const int length = m_engineURL.GetLength();
    if (length == 0 || (m_engineURL[length - 1] != '/' && m_engineURL[length - 1] != '\\'))
        m_engineURL += '/';
    builder.AddPath(m_engineURL);
    for (const auto& [key, path] : m_sourcePaths)
        builder.AddSourcePath(path);
}

// A quick-build cabinet cannot be read back; it stays without an opened one.
// Any other stands for the header the commit checked and moved in.
void CCABFile::Reopen(const CMediaLibraryRead& written) {
    if (m_quickBuild)
        return;
    m_reader.AdoptImage(written);
    m_fileGroups->RefreshAll();
}

void CCABFile::PrepareHeader(CMediaLibraryWrite& writer) {
    CMediaDir& builder = writer.GetMediaDir();
    m_fileGroups->MarkAll(true);
    m_components->WriteTable(builder);
    m_fileGroups->RemoveMarked();
    builder.Set(0, CABDescriptor::LanguageCount, static_cast<WORD>(m_languages->GetCount()));
    builder.Set(0, CABDescriptor::Languages, m_languages->WriteRecord(builder));
    m_platformInfo->WriteRecord(builder);
    builder.Set(0, CABDescriptor::SetupTypes, m_setupTypes->WriteTable(builder));
    builder.Set(0, CABDescriptor::TextSubs, m_textSubs->WriteTable(builder));
    builder.Set(0, CABDescriptor::RegistrySets, m_registrySets->WriteTable(builder));
    builder.Set(0, CABDescriptor::MediaInfo, m_mediaInfo->WriteRecord(builder));
    builder.Set(0, CABDescriptor::ARPInfo, m_arpInfo->WriteRecord(builder));
    builder.Set(0, CABDescriptor::ShellFolders, m_shellFolders->WritePredefined(builder));
    builder.Finish(m_productName);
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

const CString& CCABFile::GetPathByIndex(WORD index) const {
    if (index >= m_paths.size())
        CRecordView::Corrupted();
    return m_paths.at(index).second;
}

CString CCABFile::GetName() const { return m_reader.GetName(); }

disp::Path CCABFile::GetPath() const { return m_reader.GetFolder(); }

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
    if (newPassword.GetLength() > static_cast<int>(kMaxMediaPasswordLength)) {
        CString wrong;
        wrong.Format("the new password is longer than %zu bytes", kMaxMediaPasswordLength);
        ThrowInvalidArgument("NewPassword", "NewPassword", wrong);
    }
    m_mediaPassword = newPassword;
}

CString CCABFile::GetGUID(int16_t index) const {
    CheckGuidIndex(index, "GetGUID");
    const UUID uuid = ToUuid(m_guids[static_cast<size_t>(index)]);
    RPC_CSTR text = nullptr;
    if (UuidToStringA(&uuid, &text) != RPC_S_OK)
        throw _Error("GetGUID", errOutOfMemory);
    const CString result(reinterpret_cast<LPCSTR>(text));
    RpcStringFreeA(&text);
    return result;
}

void CCABFile::SetGUID(int16_t index, const CString& text) {
    CheckGuidIndex(index, "SetGUID");
    if (index == guidCAB)
        throw _Error(IDS_NO_SYSTEM_ERROR, "SetGUID", errGUIDReadOnly);
    UUID uuid;
    if (UuidFromStringA(reinterpret_cast<RPC_CSTR>(const_cast<LPSTR>(static_cast<LPCSTR>(text))), &uuid) != RPC_S_OK)
        throw _Error(IDS_NO_SYSTEM_ERROR, "SetGUID", errInvalidGUID, static_cast<int>(index));
    m_guids[static_cast<size_t>(index)] = FromUuid(uuid);
}
