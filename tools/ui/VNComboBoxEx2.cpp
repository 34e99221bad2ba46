/*
 * Gives each item inserted through InsertVNCBoxEx2Item a heap record, whose pointer travels as the
 * item's data. The lookups walk the items and test these records, and OnGetDispInfo answers the
 * control's requests for text and images from them through two virtual methods. Once inserted, a
 * record belongs to its item and is freed in OnDeleteItem. Code that stores item data by other
 * means must store such a record or 0, because the data is cast back to one.
 */
#include "tools/ui/VNComboBoxEx2.h"

#include "tools/System.h"

#include <cstring>

CVNComboBoxEx2::~CVNComboBoxEx2()
{
    // Needed here because the delete notifications find OnDeleteItem through the virtual
    // GetMessageMap, which no longer answers this class's map once this destructor has ended.
    DestroyWindow();
}

const msg::MessageMap& CVNComboBoxEx2::Messages()
{
    static const auto map =
        msg::map<CVNComboBoxEx2>(CVNComboBoxEx::Messages(),
                                 msg::notifyReflectEx(CBEN_DELETEITEM, &CVNComboBoxEx2::OnDeleteItem),
                                 msg::notifyReflectEx(CBEN_GETDISPINFO, &CVNComboBoxEx2::OnGetDispInfo));
    return map;
}

const msg::MessageMap& CVNComboBoxEx2::GetMessageMap() const
{
    return Messages();
}

void CVNComboBoxEx2::InsertListData()
{
}

int CVNComboBoxEx2::OnGetItemImage(NMCOMBOBOXEX* item, bool selected)
{
    auto* record = reinterpret_cast<TAG_VNCOMBOBOXEX2_ITEM_DATA*>(item->ceItem.lParam);
    if (record == nullptr)
        return -1;
    return selected ? record->iSelectedImage : record->iImage;
}

CString CVNComboBoxEx2::OnGetItemText(NMCOMBOBOXEX* item)
{
    auto* record = reinterpret_cast<TAG_VNCOMBOBOXEX2_ITEM_DATA*>(item->ceItem.lParam);
    return record != nullptr ? record->strText : CString();
}

int CVNComboBoxEx2::InsertVNCBoxEx2Item(char* text, int image, int selectedImage, DWORD data, int indent,
                                        int overlay, CString guid)
{
    TAG_VNCOMBOBOXEX2_ITEM_DATA* record = nullptr;
    BuildVNCBoxEx2ItemData(record, data, guid);
    const int index = InsertVNCBoxExItem(text, image, selectedImage, reinterpret_cast<DWORD_PTR>(record), indent,
                                         overlay);
    // Without an item no delete notification will come, so the record has to be freed here.
    if (index == -1)
        delete record;
    return index;
}

void CVNComboBoxEx2::BuildVNCBoxEx2ItemData(TAG_VNCOMBOBOXEX2_ITEM_DATA*& record, DWORD data, CString guid)
{
    // A record passed in is reused and keeps its text and images; only the data and GUID are set.
    if (record == nullptr)
        record = new TAG_VNCOMBOBOXEX2_ITEM_DATA;
    if (guid.IsEmpty())
        guid = CSystem::GetNewGUID();
    record->dwData = data;
    record->strGUID = guid;
}

TAG_VNCOMBOBOXEX2_ITEM_DATA* CVNComboBoxEx2::GetVNCBoxEx2ItemData(int index)
{
    const DWORD_PTR data = GetItemData(index);
    // CB_ERR is -1, which cast to a pointer would look like a record.
    if (data == static_cast<DWORD_PTR>(CB_ERR))
        return nullptr;
    return reinterpret_cast<TAG_VNCOMBOBOXEX2_ITEM_DATA*>(data);
}

template <class Matches>
int CVNComboBoxEx2::FindItem(Matches matches)
{
    const int count = GetCount();
    // Items whose data is 0 or cannot be read are passed over, so matches is not called without a
    // record.
    for (int index = 0; index < count; ++index)
        if (const TAG_VNCOMBOBOXEX2_ITEM_DATA* record = GetVNCBoxEx2ItemData(index); record != nullptr && matches(*record))
            return index;
    return -1;
}

int CVNComboBoxEx2::FindItemIndexByData(DWORD data)
{
    return FindItem([data](const TAG_VNCOMBOBOXEX2_ITEM_DATA& record) { return record.dwData == data; });
}

int CVNComboBoxEx2::GetItemIndexFromItemGUID(CString guid)
{
    return FindItem([&guid](const TAG_VNCOMBOBOXEX2_ITEM_DATA& record) { return record.strGUID.CompareNoCase(guid) == 0; });
}

int CVNComboBoxEx2::GetItemIndexFromItemText(CString text)
{
    // Compares the text in the record, not the text the control holds.
    return FindItem([&text](const TAG_VNCOMBOBOXEX2_ITEM_DATA& record) { return record.strText.CompareNoCase(text) == 0; });
}

BOOL CVNComboBoxEx2::OnDeleteItem(NMHDR* header, LRESULT* result)
{
    auto* item = reinterpret_cast<NMCOMBOBOXEX*>(header);
    delete reinterpret_cast<TAG_VNCOMBOBOXEX2_ITEM_DATA*>(item->ceItem.lParam);
    // Cleared so that whoever handles the notification next does not see the freed pointer.
    item->ceItem.lParam = 0;
    *result = 0;
    return FALSE;
}

BOOL CVNComboBoxEx2::OnGetDispInfo(NMHDR* header, LRESULT* result)
{
    auto* item = reinterpret_cast<NMCOMBOBOXEX*>(header);
    if (item->ceItem.mask & CBEIF_IMAGE)
        item->ceItem.iImage = OnGetItemImage(item, false);
    if (item->ceItem.mask & CBEIF_SELECTEDIMAGE)
        item->ceItem.iSelectedImage = OnGetItemImage(item, true);
    if ((item->ceItem.mask & CBEIF_TEXT) && item->ceItem.pszText != nullptr && item->ceItem.cchTextMax > 0) {
        const CString text = OnGetItemText(item);
        // One character is kept for the terminator: with cchTextMax 10, a text of 20 is cut to 9.
        const size_t length = std::min<size_t>(static_cast<size_t>(text.GetLength()),
                                               static_cast<size_t>(item->ceItem.cchTextMax - 1));
        std::memcpy(item->ceItem.pszText, static_cast<LPCSTR>(text), length);
        item->ceItem.pszText[length] = '\0';
    }
    *result = 0;
    return FALSE;
}
