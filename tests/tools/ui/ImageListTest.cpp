#include "tools/ui/ImageListEx.h"
#include "tools/ui/ImageListState.h"
#include "tools/ui/ImageListSystem.h"

#include "platform/ShellInfo.h"
#include "platform/ui/SystemColors.h"
#include "platform_ui/PixelCanvas.h"
#include "support/IconImages.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF green = RGB(0, 128, 0);
constexpr COLORREF yellow = RGB(255, 255, 0);
constexpr COLORREF background = RGB(10, 20, 30);

// The colour at (x, y) of image index drawn alone over the background.
COLORREF PixelOf(HIMAGELIST list, int index, int x, int y) {
    PixelCanvas canvas(32, 32, background);
    ImageList_Draw(list, index, canvas.dc(), 0, 0, ILD_NORMAL);
    return canvas.At(x, y);
}

using ImageListFromFile = TempFolderTest;

TEST_F(ImageListFromFile, ImagesFollowTheGroupsOfTheFile) {
    const std::string program = WriteFile("app.exe", BareProgram());
    ASSERT_TRUE(PutIconGroup(program, 101, {{16, red}, {32, blue}}, 1));
    ASSERT_TRUE(PutIconGroup(program, 5, {{16, green}}, 3));
    ASSERT_TRUE(PutIconGroup(program, 300, {{32, yellow}}, 4));
    CImageListEx list;
    ASSERT_TRUE(list.CreateEx(CVNPath(program.c_str()), ILC_COLOR32 | ILC_MASK, 32, 32));
    ASSERT_EQ(list.GetImageCount(), 3);
    ASSERT_EQ(CImageListEx::m_dwArrayIds.GetSize(), 3);
    EXPECT_EQ(CImageListEx::m_dwArrayIds[0], 5u);
    EXPECT_EQ(CImageListEx::m_dwArrayIds[1], 101u);
    EXPECT_EQ(CImageListEx::m_dwArrayIds[2], 300u);
    EXPECT_EQ(CImageListEx::m_cx, 32);
    EXPECT_EQ(PixelOf(list, 0, 31, 31), green) << "the only picture, stretched";
    EXPECT_EQ(PixelOf(list, 1, 31, 31), blue) << "the picture of the size asked for";
    EXPECT_EQ(PixelOf(list, 2, 31, 31), yellow);
}

TEST_F(ImageListFromFile, FilesWithoutGroupsGiveAnEmptyListAndOthersNone) {
    CImageListEx bare;
    EXPECT_TRUE(bare.CreateEx(CVNPath(WriteFile("bare.exe", BareProgram()).c_str()), ILC_MASK, 16, 16));
    EXPECT_EQ(bare.GetImageCount(), 0);
    CImageListEx text;
    EXPECT_FALSE(text.CreateEx(CVNPath(WriteFile("notes.txt", {'h', 'i'}).c_str()), ILC_MASK, 16, 16));
    CImageListEx missing;
    EXPECT_FALSE(missing.CreateEx(CVNPath((m_folder / "missing.exe").string().c_str()), ILC_MASK, 16, 16));
}

TEST_F(ImageListFromFile, AGroupThatCannotBeLoadedKeepsItsPlace) {
    const std::string program = WriteFile("app.exe", BareProgram());
    ASSERT_TRUE(PutResource(program, RT_GROUP_ICON, MAKEINTRESOURCEA(1), {0, 0, 1, 0, 9, 0}));
    ASSERT_TRUE(PutIconGroup(program, 2, {{16, green}}, 1));
    CImageListEx list;
    ASSERT_TRUE(list.CreateEx(CVNPath(program.c_str()), ILC_COLOR32 | ILC_MASK, 16, 16));
    ASSERT_EQ(list.GetImageCount(), 2);
    EXPECT_EQ(PixelOf(list, 0, 8, 8), background);
    EXPECT_EQ(PixelOf(list, 1, 8, 8), green);
}

TEST(ImageListIndexes, ANumberKeepsItsFirstMapping) {
    CImageListEx list;
    ASSERT_TRUE(list.CreateEx(4, 1, ILC_COLOR32, 16, 16));
    list.SetImageIndex(3, 7);
    list.SetImageIndex(3, 9);
    list.SetImageIndex(-2, 0);
    EXPECT_EQ(list.GetImageIndex(3), 7);
    EXPECT_EQ(list.GetImageIndex(-2), 0);
    EXPECT_EQ(list.GetImageIndex(4), -1);
}

TEST(ImageListState, NineCheckBoxesAndTheirStateValues) {
    VNToolsInit();
    CImageListState state;
    ASSERT_EQ(state.GetImageCount(), 9);
    const DWORD values[] = {state.m_dwTreeUnchecked,         state.m_dwTreeChecked,
                            state.m_dwTreeUncheckedDisabled, state.m_dwTreeCheckedDisabled,
                            state.m_dwListUnchecked,         state.m_dwListChecked,
                            state.m_dwListUncheckedDisabled, state.m_dwListCheckedDisabled,
                            state.m_dwListUncheckedFace,     state.m_dwListCheckedFace,
                            state.m_dwListUncheckedDisabledFace, state.m_dwListCheckedDisabledFace};
    const DWORD expected[] = {0x1000, 0x2000, 0x3000, 0x4000, 0x2000, 0x3000,
                              0x4000, 0x5000, 0x6000, 0x7000, 0x8000, 0x9000};
    for (size_t index = 0; index < std::size(values); ++index) EXPECT_EQ(values[index], expected[index]) << index;

    // The pictures in the system colours: frame, inside, check mark, face.
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    struct Expected {
        int image;
        COLORREF outside, frame, inside, mark;
    };
    for (const Expected& e : {Expected{0, background, background, background, background},
                              Expected{1, background, text, window, window}, Expected{2, background, text, window, text},
                              Expected{3, background, grey, window, window}, Expected{4, background, grey, window, grey},
                              Expected{5, face, text, window, window}, Expected{6, face, text, window, text},
                              Expected{7, face, grey, face, face}, Expected{8, face, grey, face, grey}}) {
        EXPECT_EQ(PixelOf(state, e.image, 0, 0), e.outside) << e.image;
        EXPECT_EQ(PixelOf(state, e.image, 1, 1), e.frame) << e.image;
        EXPECT_EQ(PixelOf(state, e.image, 3, 3), e.inside) << e.image;
        EXPECT_EQ(PixelOf(state, e.image, 7, 8), e.mark) << e.image;
    }
}

using SystemImageList = TempFolderTest;

TEST_F(SystemImageList, PicturesByKindOfItem) {
    CImageListSystem small(false);
    int cx = 0;
    int cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(small, &cx, &cy));
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 16);
    CImageListSystem large(true);
    ASSERT_TRUE(ImageList_GetIconSize(large, &cx, &cy));
    EXPECT_EQ(cx, 32);

    const std::string folder = m_folder.string();
    const std::string program = WriteFile("setup.EXE", {1});
    const std::string other = WriteFile("data.bin", {1});
    EXPECT_EQ(small.GetIconIndex(folder.c_str(), 0), 0);
    EXPECT_EQ(small.GetSelectedIconIndex(folder.c_str(), 0), 1);
    EXPECT_EQ(small.GetIconIndex(other.c_str(), 0), 2);
    EXPECT_EQ(large.GetIconIndex(program.c_str(), 0), 3);
    EXPECT_EQ(large.GetIconIndex((m_folder / "missing.txt").string().c_str(), 0), -1);
    EXPECT_EQ(large.GetIconIndex((m_folder / "missing.txt").string().c_str(), SHGFI_USEFILEATTRIBUTES), 4);

    Bytes item(2 + program.size() + 1 + 2, 0);
    Put16(item, 0, static_cast<uint32_t>(2 + program.size() + 1));
    std::memcpy(item.data() + 2, program.c_str(), program.size());
    EXPECT_EQ(small.GetIconIndex(reinterpret_cast<ITEMIDLIST*>(item.data()), 0), 3);
}

}  // namespace
