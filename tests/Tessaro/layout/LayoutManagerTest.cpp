#include "LayoutFixture.h"

#include <algorithm>

#include "src/Tessaro/layout/LayoutFile.h"


namespace {

struct MediaCase {
    LayoutTypes type;
    DWORD sizeLow;
    DWORD sizeHigh;
    DWORD clusterSize;
};

class LayoutMediaTest : public LayoutTest, public ::testing::WithParamInterface<MediaCase> {};

TEST_P(LayoutMediaTest, NewLayoutTakesTheSizeAndClusterOfItsType) {
    const MediaCase& media = GetParam();
    IDispatchPtr layout = NewLayout(Home("out\\Disk1"), media.type);
    EXPECT_EQ(ComGet(layout, 1).lVal, media.type);
    EXPECT_EQ(static_cast<DWORD>(ComGet(layout, 2).lVal), media.sizeLow);
    EXPECT_EQ(static_cast<DWORD>(ComGet(layout, 5).lVal), media.sizeHigh);
    EXPECT_EQ(static_cast<DWORD>(ComGet(layout, 3).lVal), media.clusterSize);
    EXPECT_EQ(Path(Disk(layout, 1)), Native("out/Disk1"));
    EXPECT_FALSE(Exists("out")) << "nothing is written before files are added or Save is called";
}

INSTANTIATE_TEST_SUITE_P(EveryMediaType, LayoutMediaTest,
                         ::testing::Values(MediaCase{layoutSingle, 0xFFFFFFFF, 0x7FFFFFFF, 512},
                                           MediaCase{layout144, 1457664, 0, 512},
                                           MediaCase{layout288, 2931712, 0, 1024},
                                           MediaCase{layout18, 1800000, 0, 512},
                                           MediaCase{layout4, 4000000, 0, 1024},
                                           MediaCase{layout12, 1213952, 0, 512},
                                           MediaCase{layoutCDROM, 681984000, 0, 2048}));

TEST_F(LayoutTest, CustomAndUnknownTypesNeedASize) {
    EXPECT_EQ(ErrorOf([&] { NewLayout(Home("a"), layoutCustom); }), errMediaSize);
    EXPECT_EQ(ErrorOf([&] { NewLayout(Home("a"), static_cast<LayoutTypes>(9)); }), errMediaSize);
    IDispatchPtr custom = Object(ComMethod(Manager(), 2, Home("a").c_str(), int32_t{layoutCustom}, int32_t{5000000}));
    EXPECT_EQ(ComGet(custom, 2).lVal, 5000000);
    EXPECT_EQ(ComGet(custom, 3).lVal, 2048);
    IDispatchPtr unknown = Object(ComMethod(Manager(), 2, Home("a").c_str(), int32_t{9}, int32_t{1000}));
    EXPECT_EQ(ComGet(unknown, 3).lVal, 512);
}

TEST_F(LayoutTest, TheFailureIsRecordedUnderTheLayoutManager) {
    try {
        NewLayout(Home("a"), layoutCustom);
        FAIL();
    } catch (const _com_error& error) {
        EXPECT_EQ(_bstr_t(error.Source()), "Layout Manager");
        EXPECT_EQ(_bstr_t(error.Description()), "Unknown media size for media type 7");
    }
    IDispatchPtr record = Object(ComGet(Manager(), 1));
    EXPECT_EQ(ComGet(record, 1).lVal, errMediaSize);
}

TEST_F(LayoutTest, NewLayoutExJoinsSizeHighWithSize) {
    IDispatchPtr layout =
        Object(ComMethod(Manager(), 4, Home("big").c_str(), int32_t{layoutCustom}, int32_t{0}, int32_t{1}));
    EXPECT_EQ(ComGet(layout, 2).lVal, 0);
    EXPECT_EQ(ComGet(layout, 5).lVal, 1);
    EXPECT_EQ(FreeBytes(Disk(layout, 2)), 4294967296LL);
    EXPECT_EQ(ErrorOf([&] { ComMethod(Manager(), 4, Home("big").c_str(), int32_t{layoutCustom}, vtMissing, int32_t{1}); }),
              errInvalidArgument);
    EXPECT_EQ(ErrorOf([&] { ComMethod(Manager(), 4, Home("big").c_str(), int32_t{layoutCustom}, "many", int32_t{1}); }),
              errInvalidArgument);
    EXPECT_EQ(ErrorOf([&] { ComMethod(Manager(), 2, Home("big").c_str(), int32_t{layout144}, vtMissing, "soon"); }),
              errInvalidArgument);
}

TEST_F(LayoutTest, ClusterSizeRefusesZeroAndBelow) {
    IDispatchPtr layout = NewLayout(Home("d"), layout144);
    EXPECT_EQ(ErrorOf([&] { ComPut(layout, 3, int32_t{0}); }), errInvalidArgument);
    EXPECT_EQ(ErrorOf([&] { ComPut(layout, 3, int32_t{-512}); }), errInvalidArgument);
    ComPut(layout, 3, int32_t{4096});
    EXPECT_EQ(ComGet(layout, 3).lVal, 4096);
    EXPECT_NE(ErrorOf([&] { ComPut(layout, 2, int32_t{5}); }), 0) << "Size is read-only";
}

TEST_F(LayoutTest, ParentsAndManagerAreHandedOut) {
    IDispatchPtr layout = NewLayout(Home("d"), layout144);
    IDispatchPtr disks = Object(ComGet(layout, 0));
    IDispatchPtr disk = Object(ComGet(disks, 0, int16_t{1}));
    EXPECT_EQ(Object(ComGet(disk, 1001)).GetInterfacePtr(), disks.GetInterfacePtr());
    EXPECT_EQ(Object(ComGet(disks, 1001)).GetInterfacePtr(), layout.GetInterfacePtr());
    EXPECT_EQ(Object(ComGet(layout, 1001)).GetInterfacePtr(), Manager());
    EXPECT_EQ(Object(ComGet(disk, 1000)).GetInterfacePtr(), Manager());
}

TEST_F(LayoutTest, ARelativeOrNativePathIsMadeFull) {
    IDispatchPtr layout = NewLayout(Native("out/Disk1"), layout144);
    EXPECT_EQ(Path(Disk(layout, 1)), Native("out/Disk1"));
    EXPECT_EQ(Path(Disk(layout, 2)), Native("out/Disk2"));
}

// The members that take paths, given home-form or native ones (true).
class LayoutPathForms : public LayoutTest, public ::testing::WithParamInterface<bool> {
protected:
    // The place in the folder in the form of the test; a name inside a disk
    // (not full) only has its separators in that form.
    std::string Place(const std::string& relative, bool full = true) const {
        if (GetParam())
            return full ? Native(relative) : relative;
        std::string home = full ? Home(relative) : relative;
        std::replace(home.begin(), home.end(), '/', '\\');
        return home;
    }
    std::string Source(const std::string& relative, size_t size) {
        MakeFile(relative, size);
        return Place(relative);
    }
};

INSTANTIATE_TEST_SUITE_P(HomeAndNative, LayoutPathForms, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Native" : "Home"; });

TEST_P(LayoutPathForms, ASavedLayoutOpensWithTheSameAccount) {
    const std::string folder = Native("out/Disk1");
    IDispatchPtr layout = Object(ComMethod(Manager(), 2, Place("out/Disk1").c_str(), int32_t{layout144}, vtMissing, 36526.5));
    ComPut(layout, 3, int32_t{1024});
    IDispatchPtr one = Disk(layout, 1);
    IDispatchPtr three = Disk(layout, 3);
    ComPut(three, 1, int32_t{4096});
    AddFile(one, Source("src/a.txt", 10), "a.txt", fileCopy);
    AddFile(one, Source("src/b.txt", 3000), Place("sub/b.txt", false), fileCopy);
    AddFile(three, Source("src/c.txt", 1), "c.txt", fileCopy);
    ComMethod(layout, 4);
    ASSERT_TRUE(Exists("out/Disk1/layout.bin"));

    IDispatchPtr opened = OpenLayout(Place("out/Disk1/layout.bin"));
    EXPECT_EQ(ComGet(opened, 1).lVal, layout144);
    EXPECT_EQ(ComGet(opened, 2).lVal, 1457664);
    EXPECT_EQ(ComGet(opened, 3).lVal, 1024);
    EXPECT_EQ(ComGet(Object(ComGet(opened, 0)), 1).iVal, 3);
    IDispatchPtr openedOne = Disk(opened, 1);
    IDispatchPtr openedThree = Disk(opened, 3);
    EXPECT_EQ(Path(openedOne), folder);
    EXPECT_EQ(Names(openedOne), (std::vector<std::string>{"a.txt", "sub\\b.txt"}));
    EXPECT_EQ(Names(Disk(opened, 2)), std::vector<std::string>{});
    EXPECT_EQ(Names(openedThree), std::vector<std::string>{"c.txt"});
    EXPECT_EQ(ComGet(openedThree, 1).lVal, 4096);
    EXPECT_EQ(FreeBytes(openedThree), FreeBytes(three));
    EXPECT_EQ(FreeBytes(Disk(opened, 2)), 1457664 / 1024 * 1024);
    EXPECT_EQ(FreeBytes(openedOne), FreeBytes(one));
    EXPECT_EQ(FreeBytes(openedOne), (1457664 - 1024 - 4096 - 8192) / 1024 * 1024);

    ASSERT_EQ(LoadLayoutFile(Home("out\\Disk1\\layout.bin").c_str()), 0);
    EXPECT_EQ(GetLayoutHeader().filesDateTime, 36526.5);
    FreeLayoutFile();
}

TEST_F(LayoutTest, OpenLayoutOfAMissingFileFailsWith147) {
    try {
        OpenLayout(Home("none\\layout.bin"));
        FAIL();
    } catch (const _com_error& error) {
        EXPECT_EQ(static_cast<uint32_t>(error.Error()), 0x80040200u + errOpenLayout);
        EXPECT_EQ(std::string(static_cast<const char*>(_bstr_t(error.Description()))),
                  "Could not load " + Native("none/layout.bin"));
    }
}

}  // namespace

namespace {

IDispatchPtr ObjectOf(const _variant_t& value) { return IDispatchPtr(value.pdispVal); }
IDispatchPtr FirstDisk(IDispatch* layout) { return ObjectOf(ComGet(ObjectOf(ComGet(layout, 0)), 0, int16_t{1})); }

struct SourceCase {
    const char* name;
    // manager, a new layout, a folder of the test's own
    std::function<void(IDispatch*, IDispatch*, const std::string&)> fail;
    const char* source;
};

class LayoutSourceTest : public LayoutTest, public ::testing::WithParamInterface<SourceCase> {};

// The error object's Source names the operation only where one is given;
// the rest leave it empty.
TEST_P(LayoutSourceTest, ErrorObjectKeepsTheSourceOfTheFailure) {
    IDispatchPtr layout = NewLayout(Home("s\\Disk1"), layout144);
    EXPECT_NE(ErrorOf([&] { GetParam().fail(Manager(), layout, Home("other")); }), 0);
    IDispatchPtr record = Object(ComGet(Manager(), 1));
    EXPECT_EQ(Text(ComGet(record, 3)), GetParam().source);
}

const SourceCase kSourceCases[] = {
    {"OpenLayout",
     [](IDispatch* manager, IDispatch*, const std::string& folder) {
         ComMethod(manager, 3, (folder + "\\layout.bin").c_str());
     },
     ""},
    {"DiskImagesItem", [](IDispatch*, IDispatch* layout, const std::string&) {
         ComGet(ObjectOf(ComGet(layout, 0)), 0, int16_t{0});
     }, ""},
    {"DiskFilesItem", [](IDispatch*, IDispatch* layout, const std::string&) {
         ComGet(ObjectOf(ComGet(FirstDisk(layout), 4)), 2, int32_t{1});
     }, ""},
    {"ReservedBytes", [](IDispatch*, IDispatch* layout, const std::string&) {
         ComPut(FirstDisk(layout), 1, int32_t{2000000});
     }, ""},
    {"ClusterSize", [](IDispatch*, IDispatch* layout, const std::string&) { ComPut(layout, 3, int32_t{0}); },
     "SetClusterSize"},
    {"NewLayout",
     [](IDispatch* manager, IDispatch*, const std::string& folder) {
         ComMethod(manager, 2, folder.c_str(), int32_t{layoutCustom});
     },
     "NewLayout"},
};

INSTANTIATE_TEST_SUITE_P(LayoutMembers, LayoutSourceTest, ::testing::ValuesIn(kSourceCases),
                         [](const ::testing::TestParamInfo<SourceCase>& info) { return info.param.name; });

}  // namespace
