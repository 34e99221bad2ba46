// A file group: a named set of data files stored and installed alike, its
// stored record and its files.
#pragma once

#include "CABFileItem.h"
#include "FileItems.h"
#include "Referrers.h"

#include "platform/Enumeration.h"
#include "storage/ReadAhead.h"

#include <vector>

inline constexpr CLSID CLSID_FileGroup = {0xA605423F, 0x7241, 0x4806, {0x88, 0x4A, 0x13, 0xDF, 0x67, 0xC5, 0x7A, 0xA0}};
inline constexpr IID IID_IFileGroup = {0x1C201195, 0xABE0, 0x4745, {0xA0, 0x1C, 0xF2, 0x5B, 0x80, 0xBF, 0x3A, 0xA5}};

class CFileGroupRefs;
class CFileRead;
class CMediaLibraryWrite;

// Type library enumerations of file groups: their style flags and the
// overwrite rules they start with.
#define FILE_GROUP_STYLES_CONSTANTS(X) \
    X(fgShared, 0x0001)                \
    X(fgEncrypted, 0x0002)             \
    X(fgCompressed, 0x0004)            \
    X(fgDataAsFiles, 0x0008)           \
    X(fgSelfRegistering, 0x0010)       \
    X(fgPotentiallyLocked, 0x0020)     \
    X(fgNotUninstallable, 0x0040)
VN_ENUMERATION(FileGroupStyles, WORD, FILE_GROUP_STYLES_CONSTANTS);

#define OVERWRITE_TYPES_CONSTANTS(X) \
    X(ovwDateNewer, 32)              \
    X(ovwVersionNewer, 512)
VN_ENUMERATION(OverwriteTypes, int32_t, OVERWRITE_TYPES_CONSTANTS);

class CFileGroup : public CCABFileItem<CFileGroup> {
public:
    explicit CFileGroup(CCABFileObject& creator);

    DWORD WriteRecord(CMediaDir& builder) override;
    void Load(const CRecordView& record) override;
    static const CRecordLayout<CFileGroup>& Layout();

    // errComponentAccessDenied unless a component that lists the group is
    // accessible, or none does.
    void CheckAccess();
    void AddReferrer(CFileGroupRefs& referrer) { m_referrers.Add(referrer); }
    void RemoveReferrer(CFileGroupRefs& referrer) { m_referrers.Remove(referrer); }
    // The group leaves every reference collection that lists it.
    void RemoveFromReferrers();

    // Storage settings of the first component that writes the group.
    void ApplyEncryption(bool encrypted);
    // nullptr: the files go into the volumes.
    void SetDataAsFilesFolder(LPCSTR folder);

    // The number of descriptors the group stores in this save: an empty group
    // stores a data-less placeholder, so that every stored group owns a
    // descriptor; a load reads it as no file.
    DWORD GetStoredFileCount();
    // The entries the save stores: the files, or the placeholder alone.
    CFileItems::Files& StoredFiles();
    // Style, sizes and the items' descriptors from the reopened header.
    void Refresh();

    // A save's descriptor pass: on the first visit the files enter the file
    // table; every visit with extraCopy (a data-as-files component) adds the
    // bytes of a copy of its own to the transfer total.
    void WriteFileDescriptors(CMediaDir& builder, bool extraCopy);
    // A save's transfer pass: the files' data into the volumes, or, with a
    // folder, as plain files under it on the current disk; a group already in
    // the volumes is then written again as a plain copy.
    void TransferFiles(CMediaLibraryWrite& writer, LPCSTR folder);
    // Every file listed at its descriptor before the save's transfer.
    void RestoreIndexes();
    // The expanded sizes of the files, each rounded up to whole clusters.
    ULONGLONG GetDiskSize() const { return m_diskSize; }
    struct Statistics {
        DWORD files;
        ULONGLONG size;
        ULONGLONG sizeInLib;
    };
    Statistics GetStatistics() const;

    bool IsMarked() const { return m_marked; }
    void SetMarked(bool marked) { m_marked = marked; }
    CFileItems& GetFiles() { return *m_files; }
    WORD GetStyle() const { return m_style; }
    const CString& GetDataAsFilesFolder() const { return m_dataAsFilesFolder; }

    // The wildcard rules of FindFiles: '*' runs to the next '.', '?' stands for
    // one character or none; letters compare in upper case.
    static bool MatchMask(LPCSTR name, LPCSTR mask);

    CString GetReportText() override;

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

protected:
    ~CFileGroup() override = default;
    void OnFinalRelease() override;

private:
    struct StoredFile;

    // The descriptor of the item, else the opened cabinet's at index.
    StoredFile DescriptorOf(CFileItems::Entry& entry, LONG index);
    void TransferFile(CMediaLibraryWrite& writer, LPCSTR folder, CFileItems::Entry& entry, bool plainCopy);
    // A file added since the last save, from its source file.
    void TransferNewFile(CMediaLibraryWrite& writer, CFileItems::Entry& entry, const StoredFile& file,
                         CString& target);
    void StoreVersion(CMediaLibraryWrite& writer, CFileItems::Entry& entry, const CFileRead& source);
    void AnnounceReadAhead(CFileItems::Entry& entry);
    void LoadFiles(const CRecordView& record);
    bool IsPlaceholder(const CRecordView& descriptor);
    void KeyOf(const CRecordView& descriptor, CString& key);
    void WriteStyle(CMediaDir& builder, DWORD record);
    void ReadStyle(const CRecordView& record);

    IDispatch* GetFilesDispatch() { return m_files->GetIDispatch(TRUE); }
    int32_t GetSize() const { return static_cast<int32_t>(m_size); }
    int32_t GetSizeHigh() const { return static_cast<int32_t>(m_size >> 32); }
    int32_t GetSizeInLib() const { return static_cast<int32_t>(m_sizeInLib); }
    int32_t GetSizeInLibHigh() const { return static_cast<int32_t>(m_sizeInLib >> 32); }
    disp::Bool GetCompressed() const { return (m_style & fgCompressed) != 0; }
    void SetCompressed(disp::Bool compressed);
    int16_t GetStyleValue() const { return static_cast<int16_t>(m_style); }
    IDispatch* FindFiles(const CString& mask, int32_t includeSubdirs);

    bool m_marked = false;
    CRef<CFileItems> m_files;
    // An empty group's entry for the save running; none otherwise.
    CRef<CFileItems> m_placeholder;
    ULONGLONG m_size = 0;
    ULONGLONG m_sizeInLib = 0;
    ULONGLONG m_diskSize = 0;
    WORD m_style = fgCompressed;
    CReferrers<CFileGroupRefs> m_referrers;
    CString m_dataAsFilesFolder;
    CString m_operatingSystems;
    CString m_languages;
    CString m_ftp;
    CString m_http;
    CString m_misc;
    bool m_potentiallyLocked = true;
    bool m_selfRegistering = true;
    bool m_shared = false;
    CString m_compressionEngine;
    CString m_destFolder;
    int32_t m_overwrite = ovwDateNewer + ovwVersionNewer;
    bool m_uninstallable = true;
    int32_t m_dotNetAssembly = 0;
    int32_t m_osFlavors = 0;
};
