// CDiskImage (coclass DiskImage): one disk of a layout, a folder that receives
// the files destined for the disk, with the bytes they take in whole clusters.
#pragma once

#include "LayoutManagerObject.h"
#include "LayoutSettings.h"

#include "storage/StagedLayout.h"

#include "platform/Enumeration.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

inline constexpr CLSID CLSID_DiskImage = {0x4F2F3FE8, 0x3BA3, 0x4FFF, {0xAA, 0x0C, 0x34, 0xAA, 0x2B, 0x01, 0x5B, 0x78}};
inline constexpr IID IID_IDiskImage = {0x1FB15ED3, 0xABAC, 0x410A, {0xBD, 0x48, 0x64, 0x09, 0x61, 0x50, 0x05, 0x0B}};

// Type library enumeration FileOperations; fileOverwrite combines with one
// of the others.
#define FILE_OPERATIONS_CONSTANTS(X) \
    X(fileCopy, 1)                   \
    X(fileMove, 2)                   \
    X(fileOverwrite, 4)
VN_ENUMERATION(FileOperations, int32_t, FILE_OPERATIONS_CONSTANTS);

class CDiskImageFiles;
class CLayoutFileWriter;
struct LayoutDisk;

class CDiskImage : public CLayoutManagerObject, public CStagedDisk {
public:
    // What the disk has counted, to go back to.
    struct Counts {
        ULONGLONG usedBytes = 0;
        std::vector<CString> names;
        std::map<std::string, CString> removals;
        std::vector<CString> dataAsFileNames;
    };

    // Takes the type, disk size, FilesDateTime and cluster size of settings.
    CDiskImage(CLayoutManagerObject& collection, WORD number, const LayoutSettings& settings,
               std::shared_ptr<DWORD> directoryBytes);

    // The account of a disk read from layout.bin.
    void Restore(const LayoutDisk& disk);
    // Signed: an overfilled disk has less than nothing left. Saturated, never
    // wrapped.
    LONGLONG GetFree() const;
    // 0 for a file that cannot be read; else its size in whole clusters.
    ULONGLONG GetClusterRoundedSize(LPCSTR path) const;
    // Deletes the files marked for removal (inside the disk folder only) and
    // adds the disk's record and names to the writer.
    void SaveToLayoutFile(CLayoutFileWriter& writer);
    // Refuses a removal that would take a file of a cabinet open in this
    // process (errInvalidArgument): Save checks every disk before it removes
    // anything.
    void RefuseRemovingOpenCabinets() const;
    // The disk's record and names, for layout.bin.
    void AddToLayoutFile(CLayoutFileWriter& writer) const;
    // The files marked for removal that exist inside the disk folder leave in
    // the commit.
    void StageRemovals(CSaveCommit& commit) const;

    void StageFile(CSaveCommit& commit, const CString& temporary, const CString& name) override;
    void StageDataAsFile(const CString& relativePath, const CString& measured) override;

    Counts GetCounts() const;
    void SetCounts(const Counts& counts);

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

protected:
    ~CDiskImage() override;

private:
    int32_t GetReservedBytes();
    // Reserved bytes at or beyond the disk size are refused.
    void SetReservedBytes(int32_t bytes);
    int32_t GetFreeBytes();
    int32_t GetFreeBytesHigh();
    disp::Path GetPath();
    IDispatch* GetFiles();
    void AddFile(disp::Path source, disp::Path destination, int32_t operation);
    // With a commit, the move is left to it and source gets the stamp.
    void Place(const CString& source, const CString& destination, int32_t operation, CSaveCommit* commit);
    void EnterDataAsFile(const CString& file, const CString& measured);
    // The removal names that lie inside the disk folder, as paths.
    std::vector<CPath> RemovedPaths() const;
    void RemoveFile(disp::Path file);
    void AddDataAsFile(disp::Path file);

    CPath InDisk(const CString& name) const;
    ULONGLONG ClustersOf(ULONGLONG count) const;
    // Folders above name inside the disk folder that do not exist yet.
    ULONGLONG MissingFolders(const CString& name) const;
    void PlaceFile(const CString& source, const CPath& target, int32_t operation) const;

    CPath m_folder;
    ULONGLONG m_size;
    ULONGLONG m_usedBytes = 0;
    std::shared_ptr<DWORD> m_directoryBytes;
    WORD m_type;
    DATE m_filesDateTime;
    DWORD m_clusterSize;
    // Upper-cased name to the name as given, which is what Save deletes.
    std::map<std::string, CString> m_removals;
    WORD m_number;
    CRef<CDiskImageFiles> m_files;
    std::vector<CString> m_dataAsFileNames;
    DWORD m_reservedBytes = 0;
};
