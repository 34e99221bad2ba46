// The items of a list box or of a combo box's list: texts (or, in owner-drawn
// lists without strings, the items' data), item data, selection, sorting and
// searching as both controls answer them.
#pragma once

#include "platform/ui/Controls.h"

#include <string>
#include <vector>

namespace controls {

struct ListItem {
    std::string text;
    ULONG_PTR data = 0;
    bool selected = false;
};

// The numbers of the item messages of one control kind.
struct ItemMessages {
    UINT add;
    UINT insert;
    UINT remove;
    UINT count;
    UINT getText;
    UINT getTextLength;
    UINT find;
    UINT findExact;
    UINT getData;
    UINT setData;
};

inline constexpr ItemMessages listBoxMessages{LB_ADDSTRING,  LB_INSERTSTRING, LB_DELETESTRING,   LB_GETCOUNT,
                                              LB_GETTEXT,    LB_GETTEXTLEN,   LB_FINDSTRING,     LB_FINDSTRINGEXACT,
                                              LB_GETITEMDATA, LB_SETITEMDATA};
inline constexpr ItemMessages comboBoxMessages{CB_ADDSTRING,  CB_INSERTSTRING, CB_DELETESTRING,   CB_GETCOUNT,
                                               CB_GETLBTEXT,  CB_GETLBTEXTLEN, CB_FINDSTRING,     CB_FINDSTRINGEXACT,
                                               CB_GETITEMDATA, CB_SETITEMDATA};

class ItemList {
public:
    // control's items; kind is ODT_LISTBOX or ODT_COMBOBOX for the owner's
    // WM_COMPAREITEM and WM_DELETEITEM.
    ItemList(HWND control, UINT kind) : m_control(control), m_kind(kind) {}

    bool hasStrings = true;
    bool sorted = false;
    // Owner-drawn lists tell the owner of each deleted item.
    bool ownerDrawn = false;
    std::vector<ListItem> items;

    int Count() const { return static_cast<int>(items.size()); }
    bool Valid(WPARAM index) const { return index < items.size(); }
    // An item from the lParam of an add or insert message.
    ListItem FromParam(LPARAM lParam) const;
    // At index (-1: the end); the index, or -1 when index is past the end.
    int Insert(WPARAM index, ListItem item);
    // At its sorted place when the list sorts, else at the end.
    int Add(ListItem item);
    // The count left, or -1 for an index past the end.
    int Delete(WPARAM index);
    void Clear();
    // The first item after start (-1: from the top) whose text begins with
    // text (exact: equals it), case-blind, wrapping; -1 when none.
    int Find(WPARAM start, LPCSTR text, bool exact) const;
    // The item's text into buffer (owner-drawn without strings: its data);
    // its length, or -1.
    LRESULT CopyText(WPARAM index, LPSTR buffer) const;
    LRESULT TextLength(WPARAM index) const;

    // Whether the message of ids changes the items (rather than reading them).
    static bool Changes(const ItemMessages& ids, UINT message)
    {
        return message == ids.add || message == ids.insert || message == ids.remove || message == ids.setData;
    }

    // Answers an item message of ids into *answer (-1 for an error), keeping
    // the selected item (current, -1 for none) on its item; false for any
    // other message.
    bool Answer(const ItemMessages& ids, UINT message, WPARAM wParam, LPARAM lParam, int& current, LRESULT* answer);

private:
    int Compare(const ListItem& first, const ListItem& second) const;
    void TellDeleted(UINT index, const ListItem& item) const;

    HWND m_control;
    UINT m_kind;
};

}  // namespace controls
