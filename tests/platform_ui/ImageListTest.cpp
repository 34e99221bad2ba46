#include "platform/ui/ImageList.h"

#include "PixelCanvas.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF magenta = RGB(255, 0, 255);
constexpr COLORREF green = RGB(0, 128, 0);

// Two 4 x 4 pictures side by side: red with a magenta corner, blue.
HBITMAP TwoPictures() {
    const HBITMAP bitmap = CreateBitmap(8, 4, 1, 32, nullptr);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) SetPixel(dc, x, y, x >= 4 ? blue : (x == 0 && y == 0 ? magenta : red));
    SelectObject(dc, previous);
    DeleteDC(dc);
    return bitmap;
}

TEST(ImageLists, MaskedPicturesDrawThroughTheirMask) {
    const HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 1, 1);
    ASSERT_NE(list, nullptr);
    const HBITMAP bitmap = TwoPictures();
    EXPECT_EQ(ImageList_AddMasked(list, bitmap, magenta), 0);
    EXPECT_EQ(ImageList_AddMasked(list, bitmap, magenta), 2);
    EXPECT_EQ(ImageList_GetImageCount(list), 4);
    DeleteObject(bitmap);

    PixelCanvas canvas(12, 4, green);
    EXPECT_TRUE(ImageList_Draw(list, 0, canvas.dc(), 0, 0, ILD_TRANSPARENT));
    EXPECT_TRUE(ImageList_Draw(list, 1, canvas.dc(), 4, 0, ILD_NORMAL));
    EXPECT_EQ(canvas.At(0, 0), green) << "the magenta corner is transparent";
    EXPECT_EQ(canvas.At(1, 0), red);
    EXPECT_EQ(canvas.At(5, 1), blue);
    EXPECT_FALSE(ImageList_Draw(list, 4, canvas.dc(), 8, 0, ILD_NORMAL));

    // An image taken out as an icon and put back in place of another.
    const HICON icon = ImageList_GetIcon(list, 0, ILD_NORMAL);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(ImageList_ReplaceIcon(list, 3, icon), 3);
    EXPECT_EQ(ImageList_AddIcon(list, icon), 4);
    DestroyIcon(icon);
    EXPECT_TRUE(ImageList_Remove(list, 1));
    ImageList_Draw(list, 2, canvas.dc(), 8, 0, ILD_NORMAL);
    EXPECT_EQ(canvas.At(8, 0), green);
    EXPECT_EQ(canvas.At(9, 0), red);
    EXPECT_TRUE(ImageList_Remove(list, -1));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    EXPECT_TRUE(ImageList_Destroy(list));
    EXPECT_FALSE(ImageList_Destroy(list)) << "a stale handle";
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
}

TEST(ImageLists, BitmapsNarrowerThanAPictureAddNothing) {
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 1));
    const HBITMAP bitmap = TwoPictures();
    EXPECT_EQ(list.Add(bitmap, magenta), -1);
    EXPECT_EQ(list.Add(static_cast<HICON>(nullptr)), -1);
    EXPECT_EQ(list.GetImageCount(), 0);
    DeleteObject(bitmap);
    EXPECT_EQ(ImageList_Create(0, 16, ILC_MASK, 1, 1), nullptr);
}

TEST(ImageLists, SystemListsAreSharedAndStay) {
    const HIMAGELIST small = VNSystemImageList(TRUE);
    const HIMAGELIST large = VNSystemImageList(FALSE);
    int cx = 0;
    int cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(small, &cx, &cy));
    EXPECT_EQ(cx, 16);
    ASSERT_TRUE(ImageList_GetIconSize(large, &cx, &cy));
    EXPECT_EQ(cy, 32);
    EXPECT_EQ(ImageList_GetImageCount(small), 7);
    EXPECT_FALSE(ImageList_Destroy(small));
    EXPECT_EQ(VNSystemImageList(TRUE), small);
    PixelCanvas canvas(16, 16, green);
    ImageList_Draw(small, 0, canvas.dc(), 0, 0, ILD_NORMAL);
    EXPECT_EQ(canvas.At(0, 0), green) << "a folder leaves its corner transparent";
    EXPECT_EQ(canvas.At(8, 8), RGB(255, 204, 0));
}

}  // namespace
