// CDiskImages (coclass DiskImages): the disks of a layout by number, made on
// first use, and the directory-table bytes that every file placed on any
// disk adds to disk 1.
#pragma once

#include "LayoutManagerObject.h"
#include "LayoutSettings.h"

#include <map>
#include <memory>

inline constexpr CLSID CLSID_DiskImages = {
    0x31CA580B, 0x6386, 0x4249, {0xAF, 0x7E, 0x4C, 0x37, 0xD0, 0x9D, 0x93, 0x9D}};
inline constexpr IID IID_IDiskImages = {0x27CC0B4D, 0x180D, 0x4811, {0x8F, 0xAD, 0x0E, 0xAD, 0xCC, 0x67, 0x0C, 0x0D}};

class CDiskImage;
class CLayoutFileWriter;
class CSaveCommit;

class CDiskImages : public CLayoutManagerObject {
public:
    CDiskImages(CLayoutManagerObject& layout, std::shared_ptr<const LayoutSettings> settings);

    // The disk of that number (from 1), made with the layout's current
    // settings when it does not exist yet.
    CDiskImage& CreateDisk(WORD number);
    // Deletes the files marked for removal and writes layout.bin into disk
    // 1's folder, stamped with the layout's FilesDateTime. Disk 1 is made
    // first when it was never asked for.
    void Save();
    // Save as part of a save's commit.
    void StageSave(CSaveCommit& commit);
    // The counts of every disk, kept and put back (CStagedLayout).
    void KeepCounts();
    void RestoreCounts();

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

protected:
    ~CDiskImages() override;

private:
    IDispatch* GetItem(int16_t number);
    int16_t GetCount();
    // Disk 1 made first when it was never asked for.
    CLayoutFileWriter MakeLayoutFileWriter();

    // Shared with the disks, which may outlive the collection.
    std::shared_ptr<DWORD> m_directoryBytes;
    WORD m_highest = 0;
    std::map<WORD, CRef<CDiskImage>> m_disks;
    std::shared_ptr<const LayoutSettings> m_settings;

    struct Kept;
    std::unique_ptr<Kept> m_kept;
};
