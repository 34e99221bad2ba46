#include "DiskImages.h"

#include "DiskImage.h"
#include "LayoutFileWriter.h"
#include "storage/FileDateTime.h"

namespace {

// What the directory tables of a medium take before any file is placed.
constexpr DWORD kFirstDirectoryBytes = 7681;

}  // namespace

CDiskImages::CDiskImages(CLayoutManagerObject& layout, std::shared_ptr<const LayoutSettings> settings)
    : CLayoutManagerObject(layout),
      m_directoryBytes(std::make_shared<DWORD>(kFirstDirectoryBytes)),
      m_settings(std::move(settings)) {}

CDiskImages::~CDiskImages() = default;

const disp::DispTable& CDiskImages::Dispatch() {
    static const auto table =
        disp::table<CDiskImages>(CLayoutManagerObject::Dispatch(), disp::get(u"Item", 0, &CDiskImages::GetItem),
                                 disp::get(u"Count", 1, &CDiskImages::GetCount));
    return table;
}

IUnknown* CDiskImages::GetInterface(REFIID iid) {
    return iid == IID_IDiskImages ? GetIDispatch(FALSE) : CLayoutManagerObject::GetInterface(iid);
}

CDiskImage& CDiskImages::CreateDisk(WORD number) {
    m_highest = std::max(m_highest, number);
    CRef<CDiskImage>& disk = m_disks[number];
    if (!disk)
        disk = CRef<CDiskImage>::Adopt(new CDiskImage(*this, number, *m_settings, m_directoryBytes));
    return *disk;
}

// Disk numbers start at 1; the layout index has no place for others.
IDispatch* CDiskImages::GetItem(int16_t number) {
    if (number < 1)
        throw _Error("", errInvalidArgument);
    return CreateDisk(static_cast<WORD>(number)).GetIDispatch(TRUE);
}

int16_t CDiskImages::GetCount() { return static_cast<int16_t>(m_highest); }

void CDiskImages::Save() {
    CreateDisk(1);
    const LayoutSettings& settings = *m_settings;
    CLayoutFileWriter writer(settings.DiskFolder(1), settings.type, settings.sizeLow, settings.sizeHigh,
                             settings.filesDateTime, settings.clusterSize);
    for (auto& [number, disk] : m_disks)
        disk->SaveToLayoutFile(writer);
    SetFileDateTime(writer.Write(), settings.filesDateTime);
}
