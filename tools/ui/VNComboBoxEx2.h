// CVNComboBoxEx2: an extended combo box whose items each carry a record of the
// control's: caller data, a GUID text and a display text, with the images the
// item shows. Derived controls fill the list in InsertListData.
#pragma once

#include "tools/ui/VNComboBoxEx.h"

#include "platform/String.h"

struct TAG_VNCOMBOBOXEX2_ITEM_DATA {
    DWORD dwData = 0;
    CString strGUID;
    CString strText;
    DWORD dwReserved = 0;
    int iImage = 0;
    int iSelectedImage = 0;
};

class VNTOOLS_API CVNComboBoxEx2 : public CVNComboBoxEx {
public:
    CVNComboBoxEx2() = default;
    // The records go with the items while the object is whole.
    ~CVNComboBoxEx2() override;

    virtual void InsertListData();
    virtual int OnGetItemImage(NMCOMBOBOXEX* item, bool selected);
    virtual CString OnGetItemText(NMCOMBOBOXEX* item);

    // The first item whose record holds data; -1 when none.
    int FindItemIndexByData(DWORD data);

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    int InsertVNCBoxEx2Item(char* text, int image, int selectedImage, DWORD data, int indent, int overlay,
                            CString guid);
    // Makes the record when record is null; an empty guid gets a new one.
    void BuildVNCBoxEx2ItemData(TAG_VNCOMBOBOXEX2_ITEM_DATA*& record, DWORD data, CString guid);
    TAG_VNCOMBOBOXEX2_ITEM_DATA* GetVNCBoxEx2ItemData(int index);
    // Found without regard to case; -1 when none.
    int GetItemIndexFromItemGUID(CString guid);
    int GetItemIndexFromItemText(CString text);

    BOOL OnDeleteItem(NMHDR* header, LRESULT* result);
    BOOL OnGetDispInfo(NMHDR* header, LRESULT* result);

private:
    template <class Matches>
    int FindItem(Matches matches);
};
