#include "ControlTestSupport.h"

#include "tools/ui/WizPicture.h"

#include "platform/ui/Controls.h"

#include <fstream>

namespace {

class StaticBitmapTest : public ControlTest {
protected:
    HWND Picture(DWORD style = SS_LEFT, DWORD exStyle = 0)
    {
        return Child("Static", "", style, {10, 10, 60, 40}, 1200, exStyle);
    }
};

TEST_F(StaticBitmapTest, AFileBitmapIsShownAndSized)
{
    CVNStaticBitmap picture;
    ASSERT_TRUE(picture.SubclassWindow(Picture(SS_BITMAP)));
    EXPECT_EQ(picture.SetBitmapFromFile(CPathEx(TEST_PICTURES "/halves.bmp")), nullptr);
    CSize size;
    ASSERT_TRUE(picture.GetBitmapSize(size));
    EXPECT_EQ(size.cx, 8);
    EXPECT_EQ(size.cy, 4);
    EXPECT_NE(picture.GetBitmap(), nullptr);
    picture.UpdateWindow();
    EXPECT_EQ(Pixel(picture, 0, 0), RGB(255, 0, 0)) << "left half red";
    EXPECT_EQ(Pixel(picture, 7, 3), RGB(0, 0, 255)) << "right half blue";
    DeleteObject(picture.SetBitmap(nullptr));
}

TEST_F(StaticBitmapTest, AFileThatIsNoBitmapShowsNothing)
{
    const std::string path = (m_folder / "notes.bmp").string();
    std::ofstream(path) << "not a picture";
    CVNStaticBitmap picture;
    ASSERT_TRUE(picture.SubclassWindow(Picture(SS_BITMAP)));
    HBITMAP shown = picture.SetBitmapFromFile(CPathEx(TEST_PICTURES "/halves.bmp"));
    EXPECT_EQ(shown, nullptr);
    HBITMAP previous = picture.SetBitmapFromFile(CPathEx(path.c_str()));
    EXPECT_NE(previous, nullptr) << "the bitmap shown before goes back to the caller";
    EXPECT_EQ(picture.GetBitmap(), nullptr);
    CSize size(5, 5);
    EXPECT_FALSE(picture.GetBitmapSize(size));
    EXPECT_EQ(size.cx, 5);
    DeleteObject(previous);
}

TEST_F(StaticBitmapTest, NoBitmapLoadedHasNoSize)
{
    CVNStaticBitmap picture;
    ASSERT_TRUE(picture.SubclassWindow(Picture(SS_BITMAP)));
    CSize size;
    EXPECT_FALSE(picture.GetBitmapSize(size));
}

TEST_F(StaticBitmapTest, EachResourceBitmapHandsBackTheOneBefore)
{
    CVNStaticBitmap picture;
    ASSERT_TRUE(picture.SubclassWindow(Picture(SS_BITMAP)));
    EXPECT_EQ(picture.SetBitmapFromResource(1), nullptr);
    HBITMAP first = picture.GetBitmap();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(picture.SetBitmapFromResource(2), first);
    EXPECT_NE(picture.GetBitmap(), first);
    DeleteObject(first);
    DeleteObject(picture.SetBitmap(nullptr));
}

struct CutinCase {
    bool setCutin;
    bool cutin;
    bool sunken;
};

class WizPictureStyleTest : public StaticBitmapTest, public ::testing::WithParamInterface<CutinCase> {};

TEST_P(WizPictureStyleTest, TheCutInFlagGivesTheSunkenStylesAtSubclassing)
{
    const CutinCase& given = GetParam();
    CWizPicture picture;
    if (given.setCutin) {
        EXPECT_EQ(picture.SetCutin(given.cutin), 0);
    }
    ASSERT_TRUE(picture.SubclassWindow(Picture(SS_CENTER | SS_NOTIFY)));
    const DWORD style = picture.GetStyle();
    EXPECT_EQ(style & SS_TYPEMASK, SS_BITMAP);
    EXPECT_TRUE(style & SS_NOTIFY) << "other bits stay";
    EXPECT_EQ((style & SS_SUNKEN) != 0, given.sunken);
    EXPECT_EQ((picture.GetExStyle() & WS_EX_STATICEDGE) != 0, given.sunken);
}

INSTANTIATE_TEST_SUITE_P(Flags, WizPictureStyleTest,
                         ::testing::Values(CutinCase{false, false, true}, CutinCase{true, false, false},
                                           CutinCase{true, true, true}));

TEST_F(StaticBitmapTest, AWizardPictureAnswersZeroAndLeavesAnUnreadSizeAlone)
{
    CWizPicture picture;
    ASSERT_TRUE(picture.SubclassWindow(Picture()));
    CSize size(3, 3);
    EXPECT_EQ(picture.GetImageSize(size), 0);
    EXPECT_EQ(size.cx, 3);
    EXPECT_EQ(picture.Fill(1), 0);
    EXPECT_EQ(picture.GetImageSize(size), 0);
    EXPECT_EQ(size.cx, 8);
    EXPECT_EQ(size.cy, 4);
    DeleteObject(picture.SetBitmap(nullptr));
}

}  // namespace
