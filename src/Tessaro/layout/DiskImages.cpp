/*
 * Makes the disks of a layout on demand and writes the layout file that describes them. Save
 * deletes the marked files and writes at once, while StageSave hands the same work to a commit.
 * KeepCounts before a save and RestoreCounts after a failed one bring the disks' accounts back.
 * All the disks share one settings object and one directory byte count.
 */
#include "DiskImages.h"

#include "DiskImage.h"
#include "LayoutFileWriter.h"
#include "storage/FileDateTime.h"
#include "storage/SaveCommit.h"

namespace {

// What the directory tables of a medium take before any file is placed.
constexpr DWORD kFirstDirectoryBytes = 7681;

}  // namespace

// The directory count lives behind a shared pointer, so a name placed on disk 2 also lowers the
// free room of disk 1.
CDiskImages::CDiskImages(CLayoutManagerObject& layout, std::shared_ptr<const LayoutSettings> settings)
    : CLayoutManagerObject(layout),
      m_directoryBytes(std::make_shared<DWORD>(kFirstDirectoryBytes)),
      m_settings(std::move(settings)) {}

CDiskImages::~CDiskImages() = default;

const disp::DispTable& CDiskImages::Dispatch() {
    static const auto table = disp::table<CDiskImages>(
        CLayoutManagerObject::Dispatch(),
        disp::Interface(IID_IDiskImages, u"IDiskImages").Help(u"The disks of a layout by number."),
        disp::get(u"Item", 0, &CDiskImages::GetItem)
            .Args(u"DiskNumber")
            .As(u"IDiskImage")
            .Help(u"The disk of that number, made on first use."),
        disp::get(u"Count", 1, &CDiskImages::GetCount).Help(u"The highest disk number asked for so far."));
    return table;
}

CDiskImage& CDiskImages::CreateDisk(WORD number) {
    // The highest number is not the number of disks: asking for disk 3 first gives a Count of 3
    // with one disk made.
    m_highest = std::max(m_highest, number);
    CRef<CDiskImage>& disk = m_disks[number];
    if (!disk)
        disk = CRef<CDiskImage>::Adopt(new CDiskImage(*this, number, *m_settings, m_directoryBytes));
    return *disk;
}

// Disk numbers start at 1; the layout index has no place for others.
IDispatch* CDiskImages::GetItem(int16_t number) {
    if (number < 1) {
        CString wrong;
        wrong.Format("the disk number %d is below 1", number);
        throw _Error::InvalidArgument("", "Item", wrong);
    }
    return CreateDisk(static_cast<WORD>(number)).GetIDispatch(TRUE);
}

int16_t CDiskImages::GetCount() { return static_cast<int16_t>(m_highest); }

CLayoutFileWriter CDiskImages::MakeLayoutFileWriter() {
    // Disk 1 holds the layout file, so it gets a record even if nobody has asked for it.
    CreateDisk(1);
    const LayoutSettings& settings = *m_settings;
    return CLayoutFileWriter(settings.DiskFolder(1), settings.type, settings.sizeLow, settings.sizeHigh,
                             settings.filesDateTime, settings.clusterSize);
}

void CDiskImages::Save() {
    // The writer comes first because making it may create disk 1, which the loops below must
    // include.
    CLayoutFileWriter writer = MakeLayoutFileWriter();
    for (const auto& [number, disk] : m_disks)
        disk->RefuseRemovingOpenCabinets();
    for (auto& [number, disk] : m_disks)
        disk->SaveToLayoutFile(writer);
    SetFileDateTime(writer.Write(), m_settings->filesDateTime);
}

// The new layout.bin waits, stamped, in disk 1's folder.
void CDiskImages::StageSave(CSaveCommit& commit) {
    CLayoutFileWriter writer = MakeLayoutFileWriter();
    // AddToLayoutFile is used here because SaveToLayoutFile would delete the marked files at once.
    for (auto& [number, disk] : m_disks)
        disk->AddToLayoutFile(writer);
    const CString temporary = commit.WriteTemporary(m_settings->DiskFolder(1), writer.GetImage());
    SetFileDateTime(temporary, m_settings->filesDateTime);
    commit.Place(temporary, writer.GetPath());
    for (auto& [number, disk] : m_disks)
        disk->StageRemovals(commit);
}

struct CDiskImages::Kept {
    DWORD directoryBytes;
    WORD highest;
    std::map<WORD, CDiskImage::Counts> disks;
};

// Takes copies, so later placements do not alter them. A second call replaces the earlier
// snapshot.
void CDiskImages::KeepCounts() {
    m_kept = std::make_unique<Kept>(Kept{*m_directoryBytes, m_highest, {}});
    for (auto& [number, disk] : m_disks)
        m_kept->disks[number] = disk->GetCounts();
}

// A disk first asked for during the save counts nothing again.
void CDiskImages::RestoreCounts() {
    // Without a snapshot nothing changes. Otherwise the directory count is written through the
    // shared pointer, so every disk sees the old value again.
    if (!m_kept)
        return;
    *m_directoryBytes = m_kept->directoryBytes;
    m_highest = m_kept->highest;
    // Disks made since the snapshot are kept as objects but emptied: if the highest number was 2
    // and disk 3 came later, Count returns to 2 and disk 3 has no used bytes or names.
    for (auto& [number, disk] : m_disks) {
        const auto kept = m_kept->disks.find(number);
        disk->SetCounts(kept != m_kept->disks.end() ? kept->second : CDiskImage::Counts{});
    }
    // The snapshot serves once; another call does nothing until KeepCounts runs again.
    m_kept.reset();
}
