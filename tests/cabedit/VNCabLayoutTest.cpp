// layout.bin rewritten by add and remove keeps every setting of the old one:
// the 64-bit disk size, the cluster size, the files' date and each disk's
// reserved bytes; the cabinet's files keep their permission bits, read-only
// ones staying read-only.
#include "DiskTree.h"
#include "VNCabProcess.h"

#include "Tessaro40.h"

#include "Tessaro/module/SaveClient.h"

#include <gtest/gtest.h>

namespace {

using namespace save_client;

constexpr DISPID kNewLayoutEx = Tessaro40::ILayoutManager::NewLayoutEx;
constexpr DISPID kOpenLayout = Tessaro40::ILayoutManager::OpenLayout;
constexpr DISPID kLayoutSave = Tessaro40::ILayout::Save;
constexpr DISPID kLayoutType = Tessaro40::ILayout::Type;
constexpr DISPID kLayoutSize = Tessaro40::ILayout::Size;
constexpr DISPID kLayoutSizeHigh = Tessaro40::ILayout::SizeHigh;
constexpr DISPID kLayoutFilesDateTime = Tessaro40::ILayout::FilesDateTime;
constexpr DISPID kDisksCount = Tessaro40::IDiskImages::Count;
constexpr DISPID kDiskReservedBytes = Tessaro40::IDiskImage::ReservedBytes;
// The settings in layout.bin's header: type, size, date and cluster size.
constexpr size_t kSettingsAt = 16;
constexpr size_t kSettingsEnd = 38;

const std::string kInfo = "[VNCAB Info]\r\nProduct=VNCAB\r\nVersion=2.0\r\n\r\n";

struct LayoutCase {
    const char* name;
    int32_t type;
    LONG sizeLow;
    LONG sizeHigh;
    double filesDateTime;
    LONG clusterSize;      // 0: the type's own
    LONG reservedOnDisk2;  // 0: disk 2 not asked for
};

class VNCabLayout : public SaveTest, public ::testing::WithParamInterface<LayoutCase> {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        const LayoutCase& layoutCase = GetParam();
        const IDispatchPtr layout = Dispatch(ComMethod(m_manager, kNewLayoutEx, Home("media/disk1").c_str(),
                                                      layoutCase.type, layoutCase.sizeLow, layoutCase.sizeHigh,
                                                      _variant_t(layoutCase.filesDateTime, VT_DATE)));
        if (layoutCase.clusterSize)
            ComPut(layout, layoutClusterSize, layoutCase.clusterSize);
        if (layoutCase.reservedOnDisk2)
            ComPut(Disk(layout, 2), kDiskReservedBytes, layoutCase.reservedOnDisk2);
        IDispatchPtr cabinet = NewCabinet();
        AddComponent(cabinet, "<Data>", {"Program"});
        AddFiles(cabinet, m_files);
        SaveAs(cabinet, "media\\disk1\\media", layout);
        ComMethod(layout, kLayoutSave);
        std::filesystem::create_directories(m_root / "work");
        chmod(Native("media/disk1/media1.hdr").c_str(), 0444);
        chmod(Native("media/disk1/media1.cab").c_str(), 0640);
        m_settings = Settings();
    }

    static IDispatchPtr Disk(IDispatch* layout, int16_t number) {
        return Dispatch(ComGet(Dispatch(ComGet(layout, layoutDisks)), collItem, number));
    }

    // What the layout tells of itself when opened, and the bytes of its settings.
    std::string Settings() {
        const IDispatchPtr layout = Dispatch(ComMethod(m_manager, kOpenLayout, Home("media/disk1/layout.bin").c_str()));
        std::ostringstream settings;
        settings << "type " << ComGet(layout, kLayoutType).lVal << " size " << ComGet(layout, kLayoutSize).lVal << " high "
                 << ComGet(layout, kLayoutSizeHigh).lVal << " cluster " << ComGet(layout, layoutClusterSize).lVal
                 << " date " << ComGet(layout, kLayoutFilesDateTime).date;
        const IDispatchPtr disks = Dispatch(ComGet(layout, layoutDisks));
        for (int16_t disk = 1; disk <= ComGet(disks, kDisksCount).iVal; ++disk)
            settings << " reserved" << disk << " " << ComGet(Disk(layout, disk), kDiskReservedBytes).lVal;
        const std::string bytes = ReadNative(m_root / "media/disk1/layout.bin");
        settings << " bytes";
        for (size_t at = kSettingsAt; at < kSettingsEnd && at < bytes.size(); ++at)
            settings << ' ' << static_cast<int>(static_cast<unsigned char>(bytes[at]));
        return settings.str();
    }

    VNCabRun Run(const char* option, const std::string& sections) {
        WriteNative(m_root / "work/op.ini", kInfo + sections);
        return RunVNCab({Native("media/disk1/media1.hdr"), option, "-i" + Native("work/op.ini")}, m_root / "work",
                        m_root / "work");
    }

    void ExpectKept() {
        EXPECT_EQ(Settings(), m_settings);
        const DiskTree tree = TakeTree(m_root / "media");
        EXPECT_EQ(tree.at("disk1/media1.hdr").mode, 0444u);
        EXPECT_EQ(tree.at("disk1/media1.cab").mode, 0640u);
        ExpectContents(Open("media\\disk1\\media1.hdr"), m_files);
    }

    Contents m_files = {{"Program", {{"a.bin", Noise(70000, 3)}, {"b.txt", "bee"}}}};
    std::string m_settings;
};

TEST_P(VNCabLayout, AddAndRemoveKeepEverySettingAndThePermissions) {
    WriteNative(m_root / "work/new.txt", "new");
    VNCabRun run = Run("-a", "[Program]\r\nFile1=\"new.txt\",\"" + Native("work/new.txt") + "\"\r\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    m_files["Program"]["new.txt"] = "new";
    ExpectKept();
    run = Run("-r", "[Program]\r\nFile1=\"b.txt\"\r\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    m_files["Program"].erase("b.txt");
    ExpectKept();
}

constexpr int32_t kLayoutCDROM = 6;
constexpr int32_t kCustom = 7;
constexpr int32_t kSingle = 0;

INSTANTIATE_TEST_SUITE_P(Layouts, VNCabLayout,
                         ::testing::Values(LayoutCase{"Unlimited", kSingle, -1, 0x7FFFFFFF, 0, 0, 0},
                                           LayoutCase{"OneTebibyte", kCustom, 0, 256, 0, 0, 0},
                                           LayoutCase{"OddClusterSize", kCustom, 10000000, 0, 0, 1536, 0},
                                           LayoutCase{"FilesDate", kLayoutCDROM, 681984000, 0, 45000.5, 0, 0},
                                           LayoutCase{"SeveralDisks", kCustom, 64 * 1024, 0, 0, 1024, 4096}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
