// The cabinet object (automation class CABFile): the root of a cabinet's object
// tree, the cabinet-level fields its header stores, its path tables, the
// reader of the cabinet it was opened from, and the source of the events that
// its save raises.
#pragma once

#include "ARPInfo.h"
#include "CABEngineObject.h"
#include "ComponentNames.h"
#include "FileGroups.h"
#include "Languages.h"
#include "MediaInfo.h"
#include "PlatformInfo.h"
#include "RegistrySets.h"
#include "ShellFolders.h"
#include "TextSubs.h"

#include "IndexedMap.h"
#include "storage/CabinetEvents.h"
#include "storage/DataTransfer.h"
#include "storage/DestinationFolders.h"
#include "storage/FileRead.h"
#include "storage/MediaLibraryRead.h"
#include "storage/ReadAhead.h"

#include "platform/ConnectionPointContainer.h"
#include "platform/Enumeration.h"

#include <array>
#include <vector>

inline constexpr CLSID CLSID_CABFile = {0x4E6E9C22, 0xF661, 0x4DBF, {0x9D, 0xFC, 0x98, 0xF6, 0x32, 0x00, 0x58, 0xEB}};
inline constexpr IID IID_ICABFile = {0xE3F1F10A, 0x1EDD, 0x401F, {0xA4, 0x58, 0x3F, 0xBB, 0x5F, 0x0B, 0x85, 0xB8}};
inline constexpr IID DIID_ICABFileEvents = {
    0xBDABF302, 0xE74B, 0x446B, {0x81, 0xDE, 0x7F, 0x0E, 0xAD, 0xD3, 0x44, 0xBF}};

// The events of ICABFileEvents, by DISPID.
enum CABFileEvents : DISPID {
    eventTransferProgress = 1,     // KBytesToTransfer, KBytesTransfered (I4)
    eventStartTransferComponent = 2,  // the component's name
    eventStartTransferFileGroup = 3,  // the file group's name
    eventStartTransferFile = 4,       // the file's name
    eventStartBuildCABFile = 5,       // the header or volume file's name
    eventAbortProc = 6,               // no argument; a true answer aborts the save
};

// Type library enumeration GUIDs: the indexes a client may address.
#define GUIDS_CONSTANTS(X) \
    X(guidProject, 0)      \
    X(guidRelease, 1)      \
    X(guidMedia, 2)        \
    X(guidBuild, 3)        \
    X(guidCAB, 4)
VN_ENUMERATION(GUIDs, int16_t, GUIDS_CONSTANTS);

// Type library enumeration CABFileStyles.
#define CABFILE_STYLES_CONSTANTS(X) \
    X(cabNeverSplit, 1)
VN_ENUMERATION(CABFileStyles, int32_t, CABFILE_STYLES_CONSTANTS);

class CComponents;
class CMediaLibraryWrite;
class CSetupTypes;
class CWrite;

class CCompressionPool;

class CCABFile : public CCABEngineObject {
public:
    static constexpr DWORD kGUIDCount = CABHeader::GUIDCount;
    using GUIDBytes = std::array<BYTE, CABHeader::GUIDSize>;

    // A new empty cabinet under engine, whose dispatch interface is its parent.
    CCABFile(CCmdTarget& engine, CError& error);

    // Fills a new cabinet from the header file at path; password is the media
    // password the reader checks. With headerFile the header is read from
    // that file instead.
    void Load(LPCSTR path, LPCSTR password, LPCSTR headerFile = nullptr);

    // Raises event on every connected sink, first connected first, with the
    // arguments first to last. Answers the result of the last sink that gave
    // one it could convert (AbortProc: 1 to abort, 0 not to), 0 when none did;
    // a sink that fails is passed over.
    LONG FireEvent(DISPID event, const std::vector<_variant_t>& arguments = {});

    CFileGroups& GetFileGroups() { return *m_fileGroups; }
    CTextSubs& GetTextSubs() { return *m_textSubs; }
    CLanguages& GetLanguages() { return *m_languages; }
    CPlatformInfo& GetPlatformInfo() { return *m_platformInfo; }
    CMediaInfo& GetMediaInfo() { return *m_mediaInfo; }
    CARPInfo& GetARPInfo() { return *m_arpInfo; }
    CRegistrySets& GetRegistrySets() { return *m_registrySets; }
    // The root folders, the predefined ones among them.
    CShellFolders& GetShellFolders() { return *m_shellFolders; }
    CComponents& GetComponents() { return *m_components; }
    CSetupTypes& GetSetupTypes() { return *m_setupTypes; }
    // Every component's full name, at any level, and its object.
    CComponentNames& GetComponentNames() { return m_componentNames; }
    // All ones when the loaded cabinet keeps component passwords as digests.
    DWORD GetPasswordDigestFlag() const {
        return m_reader.GetDescriptor().Context().engineVersion >= kDigestEngineVersion ? ~DWORD{0} : 0;
    }
    CMediaLibraryRead& GetReader() { return m_reader; }
    // The folders extracted files go to, held between extractions.
    CDestinationFolders& GetDestinationFolders() { return m_destinationFolders; }

    // The stored file of descriptor index moved into target in the target's
    // data mode: the reader positioned on it (OpenFile), then the transfer
    // through the compression layer and the scrambler, its size and digest
    // checked.
    void ExtractStoredFile(LONG index, CWrite& target);
    // Moves bytes of source into target, the cabinet's transfer totals kept
    // in step; during a save the transfer raises the save's events.
    void TransferData(CRead& source, ULONGLONG bytes, CWrite& target);
    // A plain file the save compresses after those announced before: a save
    // with a pool of threads reads it ahead.
    void ReadAhead(const CReadAhead::Source& file);
    // Opens source on a file added since the last save, of the size it was
    // added with: a small file read whole, by the pool when it has read the
    // file ahead; any other, and one that no longer has that size, as the
    // transfer reads it. A quick-build save reads no data.
    void OpenAddedFile(CFileRead& source, LPCSTR path, ULONGLONG size);

    // Writes the whole cabinet onto the disks of layout under baseName (a
    // folder and a base name); the cabinet then stands for what it wrote.
    // saveLayout true: the layout is saved in the same commit.
    void SaveAs(const disp::Path& baseName, const VARIANT& layout, disp::Optional saveLayout);
    // SaveAs under the base path of the opened cabinet.
    void Save(const VARIANT& layout, disp::Optional saveLayout);
    // One pass of the header image builder over every record of the cabinet;
    // file groups that no component lists leave the cabinet here.
    void PrepareHeader(CMediaLibraryWrite& writer);

    // Positions are the 16-bit path indexes of the file descriptors. A table
    // holds at most 65535 paths: once full, errPathIndexLimit.
    WORD GetPathIndex(LPCSTR path);
    WORD GetSrcPathIndex(LPCSTR path);
    // errCABCorrupted for a position the table does not have.
    const CString& GetPathByIndex(WORD index) const;
    size_t GetPathCount() const { return m_paths.size(); }
    const CIndexedMap<CString>& GetPaths() const { return m_paths; }
    const CIndexedMap<CString>& GetSourcePaths() const { return m_sourcePaths; }

    DWORD GetVersion() const { return m_version; }
    void SetVersion(DWORD version) { m_version = version; }
    // Major x 100 + minor of EngineVersionMS.
    DWORD GetEngineVersionNumber() const { return EngineVersionNumber(m_engineVersionMS); }
    DWORD GetEngineVersionMS() const { return static_cast<DWORD>(m_engineVersionMS); }
    void SetEngineVersionMS(DWORD engineVersionMS) { m_engineVersionMS = static_cast<int32_t>(engineVersionMS); }
    DWORD GetEngineVersionLS() const { return static_cast<DWORD>(m_engineVersionLS); }
    DWORD GetEngineOption() const { return static_cast<DWORD>(m_engineOption); }
    DWORD GetStyle() const { return static_cast<DWORD>(m_style); }
    const CString& GetMediaPassword() const { return m_mediaPassword; }
    const CString& GetProductName() const { return m_productName; }
    const CString& GetEngineURL() const { return m_engineURL; }
    void SetEngineURL(const CString& url) { m_engineURL = url; }
    const GUIDBytes& GetGUIDBytes(DWORD index) const { return m_guids.at(index); }
    void SetGUIDBytes(DWORD index, const GUIDBytes& bytes) { m_guids.at(index) = bytes; }
    bool IsQuickBuild() const { return m_quickBuild; }
    void SetQuickBuild(bool quickBuild) { m_quickBuild = quickBuild; }
    DWORD GetLayoutClusterSize() const { return m_layoutClusterSize; }
    void SetLayoutClusterSize(DWORD size) { m_layoutClusterSize = size; }
    // The component being transferred forbids splitting its files.
    bool IsNoSplit() const { return m_noSplit; }
    void SetNoSplit(bool noSplit) { m_noSplit = noSplit; }

    // The summary of the cabinet's report.
    virtual CString GetReportText();

    // Progress totals of the running transfer.
    ULONGLONG m_bytesToTransfer = 0;
    ULONGLONG m_bytesTransferred = 0;

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }
    // The events of ICABFileEvents, the interface of the cabinet's sinks.
    static const disp::DispTable& Events();

protected:
    ~CCABFile() override = default;
    IUnknown* GetInterface(REFIID iid) override;
    void OnFinalRelease() override;

private:
    // Save and SaveAs, their arguments read.
    void SaveTo(LPCSTR member, const CString& baseName, const VARIANT& layout, bool savesLayout);
    static WORD IndexIn(CIndexedMap<CString>& table, LPCSTR path, LPCSTR source);
    DWORD CountStoredFiles(CMediaDir& builder);
    void WritePathTables(CMediaDir& builder);
    void TransferAndFinish(CMediaLibraryWrite& writer, bool saveLayout, CMediaLibraryRead& written);
    void Reopen(const CMediaLibraryRead& written);
    void LoadPaths();
    // Whether the stored path at index is the engine's address of the save that wrote it.
    bool IsEngineAddress(LPCSTR path, WORD index) const;
    void AdoptMediaPassword(LPCSTR password);
    void LoadHeaderFields();
    void LoadGUIDs();

    IDispatch* GetComponentsDispatch();
    IDispatch* GetFileGroupsDispatch() { return m_fileGroups->GetIDispatch(TRUE); }
    IDispatch* GetSetupTypesDispatch();
    IDispatch* GetTextSubsDispatch() { return m_textSubs->GetIDispatch(TRUE); }
    IDispatch* GetLanguagesDispatch() { return m_languages->GetIDispatch(TRUE); }
    IDispatch* GetPlatformInfoDispatch() { return m_platformInfo->GetIDispatch(TRUE); }
    IDispatch* GetMediaInfoDispatch() { return m_mediaInfo->GetIDispatch(TRUE); }
    IDispatch* GetRegistrySetsDispatch() { return m_registrySets->GetIDispatch(TRUE); }
    IDispatch* GetShellFoldersDispatch() { return m_shellFolders->GetIDispatch(TRUE); }
    IDispatch* GetARPInfoDispatch() { return m_arpInfo->GetIDispatch(TRUE); }
    CString GetName() const;
    disp::Path GetPath() const;
    int32_t GetVersionValue() const { return static_cast<int32_t>(m_version); }
    IDispatch* GetReport();
    void NewPassword(const CString& oldPassword, const CString& newPassword);
    CString GetGUID(int16_t index) const;
    void SetGUID(int16_t index, const CString& text);

    CRef<CComponents> m_components;
    CRef<CFileGroups> m_fileGroups;
    CRef<CSetupTypes> m_setupTypes;
    CRef<CTextSubs> m_textSubs;
    CRef<CLanguages> m_languages;
    CRef<CMediaInfo> m_mediaInfo;
    CRef<CARPInfo> m_arpInfo;
    CRef<CPlatformInfo> m_platformInfo;
    CRef<CRegistrySets> m_registrySets;
    CRef<CShellFolders> m_shellFolders;
    CComponentNames m_componentNames;
    CMediaLibraryRead m_reader;
    CDestinationFolders m_destinationFolders;
    CDataTransfer::KeptLayer m_inflater;
    CIndexedMap<CString> m_paths;
    CIndexedMap<CString> m_sourcePaths;
    DWORD m_layoutClusterSize = 0;
    bool m_quickBuild = false;
    CString m_mediaPassword;
    std::array<GUIDBytes, kGUIDCount> m_guids{};
    DWORD m_version = 0;
    bool m_noSplit = false;
    // The events of the save that is running; none outside a save.
    CCabinetEvents* m_saveEvents = nullptr;
    // The threads that compress for the save that is running, when it has any.
    CCompressionPool* m_compressionPool = nullptr;
    int32_t m_engineVersionMS = 0;
    int32_t m_engineVersionLS = 0;
    int32_t m_engineOption = 0;
    int32_t m_style = 0;
    CString m_productName;
    CString m_engineURL;
    CConnectionPoint m_events{*this, DIID_ICABFileEvents, CConnectionPoint::SinkCheck::Dispatch};
    CConnectionPointContainer m_eventContainer{*this, {&m_events}};
};
