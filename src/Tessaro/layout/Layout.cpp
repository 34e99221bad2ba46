#include "Layout.h"

#include "DiskImages.h"

#include <array>

namespace {

struct MediaSize {
    DWORD sizeLow;
    DWORD sizeHigh;
    DWORD clusterSize;
    bool hasSize;
    const char* medium;
};

// By LayoutTypes value.
constexpr std::array<MediaSize, 8> kMedia = {{
    {0xFFFFFFFF, 0x7FFFFFFF, 512, true, "One folder of unlimited size for every file"},
    {1457664, 0, 512, true, "3.5-inch diskettes of 1.44 MB"},
    {2931712, 0, 1024, true, "3.5-inch diskettes of 2.88 MB"},
    {1800000, 0, 512, true, "Diskettes formatted to 1.8 MB"},
    {4000000, 0, 1024, true, "Media of 4 MB"},
    {1213952, 0, 512, true, "5.25-inch diskettes of 1.2 MB"},
    {681984000, 0, 2048, true, "CD-ROMs"},
    {0, 0, 2048, false, "Disks of the size NewLayout is given (Size is required)"},
}};
constexpr DWORD kClusterSizeOutsideTable = 512;

const MediaSize* MediaOf(LONG type) {
    return type >= 0 && static_cast<size_t>(type) < kMedia.size() ? &kMedia[static_cast<size_t>(type)] : nullptr;
}

}  // namespace

CLayout::CLayout(CLayoutManager& manager, const LayoutSettings& settings)
    : CLayoutManagerObject(manager),
      m_settings(std::make_shared<LayoutSettings>(settings)),
      m_disks(CRef<CDiskImages>::Adopt(new CDiskImages(*this, m_settings))) {}

CLayout::~CLayout() = default;

DWORD CLayout::DefaultClusterSize(LONG type) {
    const MediaSize* media = MediaOf(type);
    return media ? media->clusterSize : kClusterSizeOutsideTable;
}

std::string CLayout::TypeMeaning(LONG type) {
    const MediaSize* media = MediaOf(type);
    if (!media)
        return std::string();
    std::string meaning = media->medium;
    if (type != layoutSingle && media->hasSize)
        meaning += ": " + std::to_string((ULONGLONG{media->sizeHigh} << 32) | media->sizeLow) + " bytes a disk";
    return meaning + "; clusters of " + std::to_string(media->clusterSize) + " bytes.";
}

bool CLayout::DefaultSize(LONG type, DWORD& low, DWORD& high) {
    const MediaSize* media = MediaOf(type);
    if (!media || !media->hasSize)
        return false;
    low = media->sizeLow;
    high = media->sizeHigh;
    return true;
}

const disp::DispTable& CLayout::Dispatch() {
    static const auto table = disp::table<CLayout>(
        CLayoutManagerObject::Dispatch(),
        disp::Interface(IID_ILayout, u"ILayout")
            .Help(u"The folders that stand for the disks of a medium, with the size of a disk and its clusters."),
        disp::get(u"Disks", 0, &CLayout::GetDisksDispatch).As(u"IDiskImages"),
        disp::get(u"Type", 1, &CLayout::GetType).As(u"LayoutTypes"),
        disp::get(u"Size", 2, &CLayout::GetSize)
            .Help(u"The low 32 bits of the bytes one disk holds: the Size NewLayout was given, else its type's "
                  u"(LayoutTypes); a disk is full when its files, each counted in whole clusters, reach it."),
        disp::getput(u"ClusterSize", 3, &CLayout::GetClusterSize, &CLayout::SetClusterSize),
        disp::method(u"Save", 4, &CLayout::Save)
            .Help(u"Writes layout.bin in the first disk's folder and deletes the files marked for removal."),
        disp::get(u"SizeHigh", 5, &CLayout::GetSizeHigh).Help(u"The high 32 bits of the bytes one disk holds."),
        disp::get(u"FilesDateTime", 6, &CLayout::GetFilesDateTime)
            .Help(u"The time every file placed on the disks is given; 0 keeps each file's own."));
    return table;
}

IDispatch* CLayout::GetDisksDispatch() { return m_disks->GetIDispatch(TRUE); }
LayoutTypes CLayout::GetType() { return static_cast<LayoutTypes>(m_settings->type); }
int32_t CLayout::GetSize() { return static_cast<int32_t>(m_settings->sizeLow); }
int32_t CLayout::GetSizeHigh() { return static_cast<int32_t>(m_settings->sizeHigh); }
disp::Date CLayout::GetFilesDateTime() { return m_settings->filesDateTime; }
int32_t CLayout::GetClusterSize() { return static_cast<int32_t>(m_settings->clusterSize); }

void CLayout::SetClusterSize(int32_t size) {
    if (size <= 0) {
        CString wrong;
        wrong.Format("the size %d is not above 0", size);
        throw _Error::InvalidArgument("SetClusterSize", "ClusterSize", wrong);
    }
    m_settings->clusterSize = static_cast<DWORD>(size);
}

void CLayout::Save() { m_disks->Save(); }

void CLayout::KeepAccounts() { m_disks->KeepCounts(); }

void CLayout::RestoreAccounts() { m_disks->RestoreCounts(); }

void CLayout::StageSave(CSaveCommit& commit) { m_disks->StageSave(commit); }
