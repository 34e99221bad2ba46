#include "ControlTestSupport.h"

#include "tools/ui/VNComboBoxEx2.h"

#include "platform/ui/SystemColors.h"

#include <cstring>
#include <vector>

namespace {

constexpr COLORREF red = RGB(255, 0, 0);
constexpr COLORREF blue = RGB(0, 0, 255);

// A parent that keeps the extended combo box notifications it sees.
class NotifiedParent : public CWnd {
public:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        // The control's own handlers run first.
        const BOOL handled = CWnd::OnNotify(wParam, lParam, result);
        const auto* item = reinterpret_cast<const NMCOMBOBOXEX*>(lParam);
        if (item->hdr.code == CBEN_INSERTITEM || item->hdr.code == CBEN_DELETEITEM ||
            item->hdr.code == CBEN_GETDISPINFO)
            seen.push_back(*item);
        return handled;
    }
    std::vector<NMCOMBOBOXEX> seen;
};

// The protected parts of the record-keeping combo box.
class RecordCombo : public CVNComboBoxEx2 {
public:
    using CVNComboBoxEx2::BuildVNCBoxEx2ItemData;
    using CVNComboBoxEx2::GetItemIndexFromItemGUID;
    using CVNComboBoxEx2::GetItemIndexFromItemText;
    using CVNComboBoxEx2::GetVNCBoxEx2ItemData;
    using CVNComboBoxEx2::InsertVNCBoxEx2Item;
    using CVNComboBoxEx2::OnGetDispInfo;
};

class ComboBoxExTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ASSERT_TRUE(m_owner.CreateEx(0, nullptr, "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    }

    template <class Combo>
    void Make(Combo& combo)
    {
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 210, 150), &m_owner, 30));
    }

    std::vector<UINT> Codes() const
    {
        std::vector<UINT> codes;
        for (const NMCOMBOBOXEX& item : m_owner.seen)
            codes.push_back(item.hdr.code);
        return codes;
    }

    NotifiedParent m_owner;
};

struct FieldsCase {
    int image;
    int selectedImage;
    DWORD data;
    int indent;
    int overlay;
    UINT mask;
};

class InsertFieldsTest : public ComboBoxExTest, public ::testing::WithParamInterface<FieldsCase> {};

TEST_P(InsertFieldsTest, OnlyTheGivenFieldsAreSet)
{
    const FieldsCase& given = GetParam();
    CVNComboBoxEx combo;
    Make(combo);
    char first[] = "first";
    char second[] = "second";
    EXPECT_EQ(combo.InsertVNCBoxExItem(first), 0);
    EXPECT_EQ(combo.InsertVNCBoxExItem(second, given.image, given.selectedImage, given.data, given.indent,
                                       given.overlay),
              1)
        << "appended at the end";
    ASSERT_EQ(m_owner.seen.size(), 2u);
    const COMBOBOXEXITEM& inserted = m_owner.seen[1].ceItem;
    EXPECT_EQ(inserted.iItem, 1);
    EXPECT_EQ(inserted.mask, given.mask);

    char text[16] = "";
    COMBOBOXEXITEM item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT | CBEIF_OVERLAY | CBEIF_LPARAM;
    item.iItem = 1;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ASSERT_TRUE(combo.GetItem(&item));
    EXPECT_STREQ(text, "second");
    if (given.mask & CBEIF_IMAGE) {
        EXPECT_EQ(item.iImage, given.image);
    }
    if (given.mask & CBEIF_LPARAM) {
        EXPECT_EQ(combo.GetItemData(1), given.data);
    }
    if (given.mask & CBEIF_INDENT) {
        EXPECT_EQ(item.iIndent, given.indent);
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, InsertFieldsTest,
                         ::testing::Values(FieldsCase{-1, -1, 0, -1, 0, CBEIF_TEXT},
                                           FieldsCase{2, -1, 0, -1, 0, CBEIF_TEXT | CBEIF_IMAGE},
                                           FieldsCase{-1, 3, 9, -1, 0, CBEIF_TEXT | CBEIF_SELECTEDIMAGE | CBEIF_LPARAM},
                                           FieldsCase{0, 0, 0, 0, 1,
                                                      CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT |
                                                          CBEIF_OVERLAY}));

TEST_F(ComboBoxExTest, RecordsGetFreshGuidsFoundWhateverTheirCase)
{
    RecordCombo combo;
    Make(combo);
    char text[] = "item";
    ASSERT_EQ(combo.InsertVNCBoxEx2Item(text, 0, 0, 11, -1, 0, ""), 0);
    ASSERT_EQ(combo.InsertVNCBoxEx2Item(text, 0, 0, 12, -1, 0, ""), 1);
    ASSERT_EQ(combo.InsertVNCBoxEx2Item(text, 0, 0, 13, -1, 0, "0A0B0C0D-1111-2222-3333-ABCDEFABCDEF"), 2);
    const CString first = combo.GetVNCBoxEx2ItemData(0)->strGUID;
    const CString second = combo.GetVNCBoxEx2ItemData(1)->strGUID;
    EXPECT_EQ(first.GetLength(), 36);
    EXPECT_EQ(first[8], '-');
    EXPECT_STRNE(first, second) << "two items never share a GUID";

    CString lower = first;
    lower.MakeLower();
    EXPECT_EQ(combo.GetItemIndexFromItemGUID(lower), 0);
    EXPECT_EQ(combo.GetItemIndexFromItemGUID("0a0b0c0d-1111-2222-3333-abcdefabcdef"), 2);
    EXPECT_EQ(combo.GetItemIndexFromItemGUID("00000000-0000-0000-0000-000000000000"), -1);
    EXPECT_EQ(combo.FindItemIndexByData(12), 1);
    EXPECT_EQ(combo.FindItemIndexByData(14), -1);

    combo.GetVNCBoxEx2ItemData(2)->strText = "Display Text";
    EXPECT_EQ(combo.GetItemIndexFromItemText("display text"), 2);
    EXPECT_EQ(combo.GetItemIndexFromItemText("other"), -1);

    TAG_VNCOMBOBOXEX2_ITEM_DATA* kept = combo.GetVNCBoxEx2ItemData(2);
    combo.BuildVNCBoxEx2ItemData(kept, 5, "{AB}");
    EXPECT_EQ(kept, combo.GetVNCBoxEx2ItemData(2)) << "an existing record is filled in place";
    EXPECT_EQ(kept->dwData, 5u);
}

TEST_F(ComboBoxExTest, CallbackItemsShowTheRecordsTextAndImages)
{
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32, 2, 0));
    for (COLORREF colour : {red, blue}) {
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
        HGDIOBJ previous = SelectObject(memory, bitmap);
        HBRUSH brush = CreateSolidBrush(colour);
        RECT all{0, 0, 16, 16};
        FillRect(memory, &all, brush);
        DeleteObject(brush);
        SelectObject(memory, previous);
        images.Add(bitmap, static_cast<HBITMAP>(nullptr));
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
    }
    RecordCombo combo;
    Make(combo);
    combo.SetImageList(images);
    ASSERT_EQ(combo.InsertVNCBoxEx2Item(LPSTR_TEXTCALLBACK, I_IMAGECALLBACK, I_IMAGECALLBACK, 1, -1, 0, ""), 0);
    TAG_VNCOMBOBOXEX2_ITEM_DATA* record = combo.GetVNCBoxEx2ItemData(0);
    record->strText = "Shown text";
    record->iImage = 1;
    record->iSelectedImage = 0;

    CString text;
    combo.GetLBText(0, text);
    EXPECT_STREQ(text, "Shown text");
    ASSERT_FALSE(m_owner.seen.empty());
    EXPECT_EQ(m_owner.seen.back().hdr.code, CBEN_GETDISPINFO) << "the parent sees the request too";

    combo.SetCurSel(0);
    Pump();
    CComboBox* field = combo.GetComboBoxCtrl();
    ASSERT_NE(field, nullptr);
    CRect client;
    field->GetClientRect(&client);
    const int middle = client.Height() / 2;
    EXPECT_EQ(Pixel(*field, 2 + 8, middle), blue) << "the record's image, not the selected one";
    EXPECT_GT(Count(*field, CRect(20, 0, 150, client.Height()), GetSysColor(COLOR_WINDOWTEXT)), 20) << "the text";
}

TEST_F(ComboBoxExTest, ARecordsTextIsCutToTheRequestsBuffer)
{
    RecordCombo combo;
    Make(combo);
    char text[] = "item";
    combo.InsertVNCBoxEx2Item(text, 0, 0, 1, -1, 0, "");
    combo.GetVNCBoxEx2ItemData(0)->strText = "abcdefgh";
    char buffer[5] = "....";
    NMCOMBOBOXEX request{};
    request.hdr.code = CBEN_GETDISPINFO;
    request.ceItem.mask = CBEIF_TEXT | CBEIF_SELECTEDIMAGE;
    request.ceItem.pszText = buffer;
    request.ceItem.cchTextMax = sizeof buffer;
    request.ceItem.lParam = static_cast<LPARAM>(combo.GetItemData(0));
    combo.GetVNCBoxEx2ItemData(0)->iSelectedImage = 4;
    LRESULT result = 1;
    EXPECT_FALSE(combo.OnGetDispInfo(&request.hdr, &result));
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(request.ceItem.iSelectedImage, 4);
}

TEST_F(ComboBoxExTest, DeletedItemsTellTheParentAndTheirRecordsGo)
{
    RecordCombo combo;
    Make(combo);
    char text[] = "item";
    for (DWORD data : {1u, 2u, 3u})
        combo.InsertVNCBoxEx2Item(text, 0, 0, data, -1, 0, "");
    m_owner.seen.clear();
    EXPECT_EQ(combo.DeleteItem(1), 2);
    EXPECT_EQ(Codes(), std::vector<UINT>{CBEN_DELETEITEM});
    EXPECT_EQ(m_owner.seen[0].ceItem.iItem, 1);
    EXPECT_EQ(m_owner.seen[0].ceItem.lParam, 0) << "the record was freed before the parent looked";
    EXPECT_EQ(combo.FindItemIndexByData(3), 1);
    EXPECT_EQ(combo.DeleteItem(7), CB_ERR);
    combo.DestroyWindow();
    EXPECT_EQ(Codes(), (std::vector<UINT>{CBEN_DELETEITEM, CBEN_DELETEITEM, CBEN_DELETEITEM}))
        << "the rest go with the window";
}

}  // namespace
