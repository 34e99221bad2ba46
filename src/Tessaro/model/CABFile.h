// The cabinet object. So far only what the objects inside a cabinet need of
// it: a command target under the engine that they can name as their cabinet,
// its file groups, its path tables, the reader of the cabinet it was loaded
// from and the facts of that cabinet the file items depend on.
#pragma once

#include "CABEngineObject.h"
#include "ComponentNames.h"
#include "FileGroups.h"

#include "IndexedMap.h"
#include "storage/MediaLibraryRead.h"

inline constexpr IID IID_ICABFile = {0xE3F1F10A, 0x1EDD, 0x401F, {0xA4, 0x58, 0x3F, 0xBB, 0x5F, 0x0B, 0x85, 0xB8}};

class CComponents;
class CSetupTypes;
class CWrite;

class CCABFile : public CCABEngineObject {
public:
    CCABFile(CCmdTarget& engine, CError& error);

    // Opens the cabinet with the reader and loads its path table, file
    // groups, components and setup types.
    void Load(LPCSTR path, LPCSTR password);

    CFileGroups& GetFileGroups() { return *m_fileGroups; }
    CComponents& GetComponents() { return *m_components; }
    CSetupTypes& GetSetupTypes() { return *m_setupTypes; }
    // Every component's full name, at any level, and its object.
    CComponentNames& GetComponentNames() { return m_componentNames; }
    // All ones when the loaded cabinet keeps component passwords as digests.
    DWORD GetPasswordDigestFlag() const {
        return m_reader.GetDescriptor().Context().engineVersion >= kDigestEngineVersion ? ~DWORD{0} : 0;
    }
    CMediaLibraryRead& GetReader() { return m_reader; }

    // The stored file of descriptor index moved into target, expanded: the
    // reader positioned on it (OpenFile), then the transfer through the
    // compression layer and the scrambler, its size and digest checked.
    void ExtractStoredFile(LONG index, CWrite& target);

    // Positions are the 16-bit path indexes of the file descriptors.
    WORD GetPathIndex(LPCSTR path);
    WORD GetSrcPathIndex(LPCSTR path);
    // errCABCorrupted for a position the table does not have.
    CString GetPathByIndex(WORD index) const;
    size_t GetPathCount() const { return m_paths.size(); }

    DWORD GetVersion() const { return m_version; }
    // Major x 100 + minor of EngineVersionMS.
    DWORD GetEngineVersionNumber() const { return EngineVersionNumber(m_engineVersionMS); }
    void SetEngineVersionMS(DWORD engineVersionMS) { m_engineVersionMS = engineVersionMS; }
    bool IsQuickBuild() const { return m_quickBuild; }
    void SetQuickBuild(bool quickBuild) { m_quickBuild = quickBuild; }

    // Progress totals of the running transfer.
    ULONGLONG m_bytesToTransfer = 0;
    ULONGLONG m_bytesTransferred = 0;

protected:
    ~CCABFile() override = default;
    IUnknown* GetInterface(REFIID iid) override {
        return iid == IID_ICABFile ? GetIDispatch(FALSE) : CCABEngineObject::GetInterface(iid);
    }
    void OnFinalRelease() override;

private:
    static WORD IndexIn(CIndexedMap<CString>& table, LPCSTR path, LPCSTR source);
    void LoadPaths();

    CRef<CComponents> m_components;
    CRef<CFileGroups> m_fileGroups;
    CRef<CSetupTypes> m_setupTypes;
    CComponentNames m_componentNames;
    CMediaLibraryRead m_reader;
    CIndexedMap<CString> m_paths;
    CIndexedMap<CString> m_sourcePaths;
    CString m_password;
    DWORD m_version = 0;
    DWORD m_engineVersionMS = 0;
    bool m_quickBuild = false;
};
