// CMediaLibraryWrite: writes a cabinet, the header file and the data volumes,
// for the disks of a layout. It is the target of every file transfer of a
// save: it places the data into volumes, fills the file descriptors in the
// mapped header as files arrive, shares the data of files already stored,
// splits files over volumes when a disk is full and accounts the bytes used
// on each disk.
//
// The save holds the cabinet alone from Open on, and everything is made as
// temporary files in the folders of the disks they are for, plain files of
// disk folders beside their targets, each named in the save's journal
// (CSaveCommit) before it exists. Only Finish hands them to the layout's
// disks under their final names: with a layout of this engine in one commit,
// the old files kept until every new one is in place. Until then a failure,
// an abort or a killed process leaves the disks as they were, also when the
// cabinet is saved over itself: destruction, or else the next save or open,
// removes every temporary file and the folders made for them.
//
// Order of use: GetMediaDir for the counting pass, Open, the layout pass and
// the file tables on GetMediaDir, WriteTables, the transfers (SelectFileGroup,
// then per file the data mode and TransferData), CloseFiles, Finish.
#pragma once

#include "storage/DataTargetFile.h"
#include "storage/MediaDir.h"
#include "storage/SaveCommit.h"
#include "storage/SavedCabinet.h"
#include "storage/StagedLayout.h"
#include "storage/Write.h"

#include "platform/ComClient.h"
#include "tools/Path.h"

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class CMediaLibraryWrite : public CWrite {
public:
    explicit CMediaLibraryWrite(SavedCabinet& cabinet);
    CMediaLibraryWrite(const CMediaLibraryWrite&) = delete;
    CMediaLibraryWrite& operator=(const CMediaLibraryWrite&) = delete;
    ~CMediaLibraryWrite() override;

    // The header image builder; the descriptor of the mapped header after Open.
    CMediaDir& GetMediaDir() { return m_dir; }

    // basePath: folder and base name of the cabinet. headerReserve: the bytes
    // of the header file before its name pool (512 + the descriptor + the
    // tables). layout may be null; the first call that needs it then fails.
    void Open(LPCSTR basePath, DWORD headerReserve, IDispatch* layout);
    // After both builder passes: the name pool behind the reserve, the sizes
    // in the header, and volume 1 opened.
    void WriteTables();
    void NewVolume(bool newDisk);
    void CloseVolume();
    void SelectFileGroup(LPCSTR name);
    // The descriptor the next transfer fills.
    DWORD GetFileIndex() const { return m_fileIndex; }
    WORD GetDiskNumber() const { return m_diskNumber; }
    // The layout's disk image of the current disk.
    IDispatchPtr GetCurrentDisk() const { return Disk(m_diskNumber); }
    // The header and the last volume closed: every file is complete.
    void CloseFiles();
    // The complete header file, where it waits for Finish.
    const CString& GetHeaderFile() const { return m_temporaries.at(0); }
    // Hands the header file, the volumes and the plain files to their disks,
    // and with saveLayout saves the layout too (layout.bin, and the removal
    // of the files marked for it). Everything that can fail runs first; with
    // a layout of this engine the files then move in one commit, with
    // another each at once.
    void Finish(bool saveLayout = false);
    // Disk 1's folder and the name of volume 1, once the files are closed.
    const CPath& GetWrittenCabinetPath() const { return m_writtenPath; }

    // How the next files are placed; the file group build sets them. In
    // plain-file mode the descriptors were filled by the caller and each file
    // ends the one after the last.
    void SetPlainFileMode(bool plain) { m_plainFileMode = plain; }
    // Not empty: the next file is a plain file at this path in its disk's
    // folder; it may not leave that folder.
    void SetRelativeTargetPath(LPCSTR path) { m_relativePath = path ? path : ""; }
    // The next file is built for the disk's web folder "http".
    void SetWebFile(bool web) { m_web = web; }
    // Registers the plain file just written at this path with the current
    // disk. The disk measures the file, so it is told at Finish, once the
    // file is in place.
    void AddDataAsFile(LPCSTR relativePath);

    // The version of the file whose descriptor is at index, once its data are
    // read; a file that shares the data of another keeps that one's facts.
    void SetFileVersion(DWORD index, DWORD ms, DWORD ls);

    void Write(const BYTE* buffer, DWORD length, ULONGLONG expandedSize, DWORD& written, bool noScramble) override;
    void BeginFile() override;
    void EndFile(ULONGLONG expandedSize, const BYTE* digest) override;
    void NextVolume(ULONGLONG expandedSize) override;
    // Free bytes of the current disk less the bytes used on it; below 0 when
    // the disk is overfilled.
    LONGLONG GetFreeSpace() override { return m_freeBytes - m_usedBytes; }

private:
    // A temporary file opened twice, its first bytes mapped for writing. What
    // is written through data waits in pending until a large piece is ready,
    // so many small files take one write; position is the file's own.
    struct MappedFile {
        HANDLE data = INVALID_HANDLE_VALUE;
        HANDLE second = INVALID_HANDLE_VALUE;
        HANDLE mapping = nullptr;
        BYTE* view = nullptr;
        std::vector<BYTE> pending;
        ULONGLONG position = 0;

        // A failure names built, the file that the temporary becomes.
        void Open(const CString& name, DWORD mappedBytes, const CString& built);
        void Unmap();
        // Drops what is pending: Flush first to keep it.
        void Close();
        // Where the next byte goes.
        ULONGLONG Position() const { return position + pending.size(); }
        // False when a write fails.
        bool Write(const BYTE* bytes, DWORD count);
        bool Flush();
        // A place among the pending bytes drops those after it, without a write.
        bool Seek(ULONGLONG to);
    };
    // Per digest and size, the latest descriptors that may share their data:
    // one stored in volume 1, one in any other.
    struct Candidates {
        LONG inVolume1 = -1;
        LONG elsewhere = -1;
    };
    using DigestKey = std::pair<std::array<BYTE, CABHeader::DigestSize>, ULONGLONG>;
    // A digest's bytes are spread evenly already: its first eight make the hash.
    struct DigestHash {
        size_t operator()(const DigestKey& key) const {
            size_t hash = 0;
            std::memcpy(&hash, key.first.data(), sizeof hash);
            return hash ^ static_cast<size_t>(key.second);
        }
    };
    // A plain file for a disk's account.
    struct DataAsFile {
        WORD diskNumber;
        CString path;
        IDispatchPtr disk;
    };
    // A finished temporary file and the disk that takes it under its name.
    struct Handover {
        IDispatchPtr disk;
        WORD diskNumber;
        CString temporary;
        CString name;
    };

    void CreateHeader();
    void FillCommonHeader(BYTE* header);
    CString MakeTemporary(WORD disk);
    void MakeFolder(const CPath& folder);
    CString FileName(int number, LPCSTR extension) const;
    void StartBuild(const CString& name);
    void ReopenVolume(const CString& temporary);
    void CloseHeader();
    void StartFile();
    void OpenDiskFolderTarget();
    void RestartOnNextDisk();
    void ContinueInNextVolume(ULONGLONG expandedSize);
    bool MaySplit() const;
    void WriteChunk(const BYTE* buffer, DWORD length, bool noScramble);
    LONG FindShared(ULONGLONG expandedSize, const BYTE* digest);
    void Share(LONG shared);
    void RollBackVolumes();
    void StoreFile(ULONGLONG expandedSize, const BYTE* digest);
    void ChargeDiskFolderFile(ULONGLONG replaced);
    ULONGLONG CompleteDiskFolderFile(DWORD file);
    std::vector<Handover> PrepareHandovers();
    void CheckRoom(const std::vector<Handover>& handovers) const;
    void RefuseCabinetFiles(const std::vector<Handover>& handovers) const;
    CStagedLayout* StagedLayout(const std::vector<Handover>& handovers) const;
    void CommitStaged(CStagedLayout& layout, const std::vector<Handover>& handovers, bool saveLayout);
    void HandOverEach(const std::vector<Handover>& handovers, bool saveLayout);
    CString WaitingFile(const DataAsFile& file) const;
    void ChangeFlags(DWORD record, U8Field field, BYTE set, BYTE clear);
    DWORD Descriptor(DWORD index) const;
    DWORD FileDescriptorOfFile() const;
    ULONGLONG RoundToClusters(ULONGLONG bytes) const;
    IDispatchPtr Disk(WORD number) const;
    LONGLONG DiskFreeBytes(WORD number) const;
    CPath DiskPath(WORD number) const;
    // Where the volume's file goes on the disk, for messages: it is written
    // under a temporary name until the save hands it over.
    CPath VolumeOnDisk(WORD disk, int volume, LPCSTR extension) const;
    // The volume being written.
    CPath VolumeFile() const;
    // The file that Write writes: a plain file of the disk folder or the volume.
    CPath WrittenFile() const;

    SavedCabinet& m_cabinet;
    CPath m_basePath;
    CPath m_writtenPath;
    CMediaDir m_dir;
    WORD m_diskNumber = 0;
    WORD m_volumeNumber = 0;
    bool m_plainFileMode = false;
    DWORD m_plainIndex = 0;
    CString m_relativePath;
    bool m_web = false;
    ULONGLONG m_keyedPosition = 0;
    IDispatchPtr m_layout;
    MappedFile m_header;
    MappedFile m_volume;
    // Destroyed after the target, which lets its file go first.
    std::unique_ptr<CSaveCommit> m_commit;
    CDataTargetFile m_target;
    LONGLONG m_freeBytes = 0;
    LONGLONG m_usedBytes = 0;
    ULONGLONG m_fileWritten = 0;
    ULONGLONG m_inVolume = 0;
    ULONGLONG m_startPosition = 0;
    ULONGLONG m_pieceOffset = 0;
    LONGLONG m_rollbackUsed = 0;
    LONGLONG m_rollbackFree = 0;
    WORD m_rollbackVolume = 0;
    std::vector<WORD> m_volumeDisks;
    DWORD m_headerReserve = 0;
    DWORD m_fileIndex = 0;
    std::vector<CString> m_temporaries;
    std::vector<PendingTarget> m_pendingTargets;
    std::vector<DataAsFile> m_dataAsFiles;
    // Made before the journal could name them, outermost first.
    std::vector<CString> m_madeFolders;
    bool m_closed = false;
    DWORD m_fileGroup = 0;

    std::unordered_map<DigestKey, Candidates, DigestHash> m_candidates;
    DWORD m_candidatesUpTo = 0;
    std::vector<BYTE> m_scrambled;
};
