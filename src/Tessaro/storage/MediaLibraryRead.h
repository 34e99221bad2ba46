// CMediaLibraryRead: the reader of one cabinet. Open finds the header file,
// checks format version, quick-build flag and media password, loads the
// descriptor and the file-table block and checks them whole (CHeaderImageCheck)
// before anything can use them. The loaded blocks stay byte buffers; the record
// loaders read them through CRecordView (GetDescriptor, FindComponent, ...),
// walk a name table with CStoredHashTable(GetDescriptor(), offset).Entries()
// and the component chain from CABDescriptor::FirstComponent.
//
// The same object is the CRead of one stored file at a time (OpenFile): it
// follows duplicates to the data they share, split files from volume to
// volume, and reads the files of data-as-files groups from the volume's
// folder. Volumes are read with positioned reads, every region checked
// against the volume's size: a damaged or shrinking volume is an error
// (errCABCorrupted 112, errFindCAB 117, errFindFileInCAB 118), never a read
// outside it.
#pragma once

#include "ErrorRecord.h"
#include "storage/DataSourceFile.h"
#include "storage/OpenCabinet.h"
#include "storage/Read.h"
#include "storage/RecordView.h"

#include "tools/VNPath.h"

#include <optional>
#include <vector>

class CMediaLibraryRead : public CRead {
public:
    CMediaLibraryRead() = default;
    CMediaLibraryRead(const CMediaLibraryRead&) = delete;
    CMediaLibraryRead& operator=(const CMediaLibraryRead&) = delete;
    ~CMediaLibraryRead() override = default;

    // path names the header file or volume 1 (its extension is replaced);
    // failures are thrown as _Error, leaving the image of the previous open.
    // The password is the cabinet's media password; scrambled data is read
    // with it as key when the header says the cabinet was written so. The
    // header is read under the cabinet's lock, shared with other readers
    // (errOpenCABFile when a save of another process holds it for the whole
    // wait), after what a killed save left is undone or finished.
    BOOL Open(LPCSTR path, LPCSTR password);
    // Undoes or finishes what a killed save of the cabinet at path (its
    // header or volume 1) left, unless a save of this process is under way.
    // Open does it too; a caller that looks for the header first does it
    // before. Answers what was left as it is while the cabinet can still be
    // read as it stands (CSaveCommit::Recover), for the caller to report.
    static std::optional<_Error> FinishSaves(LPCSTR path);
    // As Open, with the header read from headerFile, without the lock.
    void OpenHeaderFile(LPCSTR path, LPCSTR headerFile, LPCSTR password);
    // Stands for the cabinet another reader opened, with its loaded image;
    // from now on that cabinet's files are among those of the open cabinets.
    void AdoptImage(const CMediaLibraryRead& opened);
    void ReadHeader(LPCSTR headerPath, LPCSTR password);

    // The loaded image; none until an open succeeds. The header copy is the
    // first 493 bytes of the header file.
    const CRecordView& GetHeader() const { return m_header; }
    const CRecordView& GetDescriptor() const { return m_descriptor; }
    const CRecordView& GetFileTable() const { return m_fileTable; }
    DWORD GetDescriptorSize() const { return m_descriptorSize; }
    // The loaded header locks the cabinet with a media password.
    bool StoresMediaPassword() const;

    // None when nothing is loaded or index is outside the file table.
    CRecordView GetFileDescriptor(LONG index) const;
    // The record whose name matches without regard to case, searched in the
    // bucket of the name as given; none when there is none.
    CRecordView FindFileGroup(LPCSTR name) const;
    CRecordView FindComponent(LPCSTR name) const;

    // C:\x\media1.cab gives the base path C:\x\media, the folder C:\x, the name
    // media1.cab and the base name media.
    CVNPath GetBasePath() const;
    CVNPath GetFolder() const;
    CVNPath GetName() const;
    CVNPath GetBaseName() const;
    CVNPath GetCabPath() const { return m_cabPath; }
    // The cabinet as the engine's writers know it, once Open succeeded.
    const COpenCabinet& GetOpenCabinet() const { return m_open; }
    // The first file of VolumeCandidates that exists (volume 1: the cabinet
    // path); empty when there is none. Only the disk folders that exist are
    // looked in.
    CVNPath FindVolume(int volume) const;

    // Positions the stream on stored file index (a descriptor index) and
    // answers its stored size, the bytes a transfer reads from it. The data
    // mode, expanded size, digest and scrambler key are those of the file.
    ULONGLONG OpenFile(LONG index);
    // -1 while no file is open; else the descriptor whose data is read.
    LONG GetCurrentFile() const { return m_fileIndex; }
    // True when volume n is (now) the current volume; false when no file of
    // it opens.
    bool OpenVolume(int volume);
    void CloseVolume();

    void Read(BYTE* buffer, DWORD count, DWORD& read) override;
    DWORD GetBlockSize() override { return m_region.GetBlockSize(); }
    BYTE* GetBlock() override { return m_region.GetBlock(); }
    void NextBlock() override;
    // A split file goes on in the next volume (errFindCAB when there is none).
    void NextVolume() override;
    ULONGLONG GetSize() override { return m_region.GetBytesLeft(); }
    // The stored digest of the current file (zero before format ver52).
    void GetMD5(BYTE* digest) override;
    void Close() override;

private:
    CRecordView Find(DWORD table, LPCSTR name, DWORD recordSize) const;
    LONG FollowDuplicates(LONG index) const;
    void CheckDuplicate(LONG index, LONG shared) const;
    CRecordView FileGroupOf(LONG index) const;
    CVNPath DataAsFilePath(const CRecordView& group, const CRecordView& file) const;
    void OpenPiece(ULONGLONG offset, ULONGLONG length);

    CRecordView m_header;
    CRecordView m_descriptor;
    CRecordView m_fileTable;
    mutable std::optional<std::vector<CRecordView>> m_groups;
    DWORD m_descriptorSize = 0;
    CVNPath m_cabPath;
    COpenCabinet m_open;

    // The stream.
    int m_volume = -1;
    CVNPath m_volumePath;
    CRecordView m_volumeHeader;
    CDataSourceFile m_volumeSource{true};
    CDataSourceFile m_region{true};
    LONG m_fileIndex = -1;
    bool m_split = false;
    BYTE m_digest[DigestSize] = {};
};
