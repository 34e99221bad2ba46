#include "ItemList.h"

#include "platform/Text.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstring>

namespace controls {

namespace {

bool StartsWithCaseBlind(const std::string& text, LPCSTR prefix)
{
    size_t length = std::strlen(prefix);
    return text.size() >= length && _strnicmp(text.c_str(), prefix, length) == 0;
}

}  // namespace

ListItem ItemList::FromParam(LPARAM lParam) const
{
    ListItem item;
    if (hasStrings)
        item.text = lParam != 0 ? reinterpret_cast<LPCSTR>(lParam) : "";
    else
        item.data = static_cast<ULONG_PTR>(lParam);
    return item;
}

int ItemList::Insert(WPARAM index, ListItem item)
{
    auto at = static_cast<int>(index);
    if (at < 0)
        at = Count();
    if (at > Count())
        return -1;
    items.insert(items.begin() + at, std::move(item));
    return at;
}

int ItemList::Add(ListItem item)
{
    if (!sorted)
        return Insert(static_cast<WPARAM>(-1), std::move(item));
    auto place = std::upper_bound(items.begin(), items.end(), item,
                                  [this](const ListItem& first, const ListItem& second) {
                                      return Compare(first, second) < 0;
                                  });
    auto at = static_cast<int>(place - items.begin());
    items.insert(place, std::move(item));
    return at;
}

int ItemList::Compare(const ListItem& first, const ListItem& second) const
{
    if (hasStrings)
        return _stricmp(first.text.c_str(), second.text.c_str());
    COMPAREITEMSTRUCT compare{};
    compare.CtlType = m_kind;
    compare.CtlID = static_cast<UINT>(GetDlgCtrlID(m_control));
    compare.hwndItem = m_control;
    compare.itemID1 = static_cast<UINT>(-1);
    compare.itemData1 = first.data;
    compare.itemID2 = static_cast<UINT>(-1);
    compare.itemData2 = second.data;
    return static_cast<int>(
        SendMessageA(GetParent(m_control), WM_COMPAREITEM, compare.CtlID, reinterpret_cast<LPARAM>(&compare)));
}

void ItemList::TellDeleted(UINT index, const ListItem& item) const
{
    if (!ownerDrawn && item.data == 0)
        return;
    DELETEITEMSTRUCT deleted{};
    deleted.CtlType = m_kind;
    deleted.CtlID = static_cast<UINT>(GetDlgCtrlID(m_control));
    deleted.itemID = index;
    deleted.hwndItem = m_control;
    deleted.itemData = item.data;
    SendMessageA(GetParent(m_control), WM_DELETEITEM, deleted.CtlID, reinterpret_cast<LPARAM>(&deleted));
}

int ItemList::Delete(WPARAM index)
{
    if (!Valid(index))
        return -1;
    ListItem item = items[index];
    items.erase(items.begin() + static_cast<ptrdiff_t>(index));
    TellDeleted(static_cast<UINT>(index), item);
    return Count();
}

void ItemList::Clear()
{
    std::vector<ListItem> old = std::move(items);
    items.clear();
    for (size_t index = 0; index < old.size(); ++index)
        TellDeleted(static_cast<UINT>(index), old[index]);
}

int ItemList::Find(WPARAM start, LPCSTR text, bool exact) const
{
    if (text == nullptr || items.empty())
        return -1;
    size_t count = items.size();
    size_t first = Valid(start) ? start + 1 : 0;
    for (size_t step = 0; step < count; ++step) {
        size_t index = (first + step) % count;
        const ListItem& item = items[index];
        bool found = !hasStrings ? item.data == reinterpret_cast<ULONG_PTR>(text)
                     : exact     ? _stricmp(item.text.c_str(), text) == 0
                                 : StartsWithCaseBlind(item.text, text);
        if (found)
            return static_cast<int>(index);
    }
    return -1;
}

LRESULT ItemList::CopyText(WPARAM index, LPSTR buffer) const
{
    if (!Valid(index) || buffer == nullptr)
        return -1;
    if (!hasStrings) {
        std::memcpy(buffer, &items[index].data, sizeof(ULONG_PTR));
        return sizeof(ULONG_PTR);
    }
    const std::string& text = items[index].text;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<LRESULT>(text.size());
}

LRESULT ItemList::TextLength(WPARAM index) const
{
    if (!Valid(index))
        return -1;
    return hasStrings ? static_cast<LRESULT>(items[index].text.size()) : static_cast<LRESULT>(sizeof(ULONG_PTR));
}

bool ItemList::Answer(const ItemMessages& ids, UINT message, WPARAM wParam, LPARAM lParam, int& current,
                      LRESULT* answer)
{
    if (message == ids.add || message == ids.insert) {
        ListItem item = FromParam(lParam);
        int index = message == ids.add ? Add(std::move(item)) : Insert(wParam, std::move(item));
        if (index >= 0 && current >= index)
            ++current;
        *answer = index;
    } else if (message == ids.remove) {
        int left = Delete(wParam);
        auto index = static_cast<int>(wParam);
        if (left >= 0 && current == index)
            current = -1;
        else if (left >= 0 && current > index)
            --current;
        *answer = left;
    } else if (message == ids.count) {
        *answer = Count();
    } else if (message == ids.getText) {
        *answer = CopyText(wParam, reinterpret_cast<LPSTR>(lParam));
    } else if (message == ids.getTextLength) {
        *answer = TextLength(wParam);
    } else if (message == ids.find || message == ids.findExact) {
        *answer = Find(wParam, reinterpret_cast<LPCSTR>(lParam), message == ids.findExact);
    } else if (message == ids.getData) {
        *answer = Valid(wParam) ? static_cast<LRESULT>(items[wParam].data) : -1;
    } else if (message == ids.setData) {
        if (Valid(wParam))
            items[wParam].data = static_cast<ULONG_PTR>(lParam);
        *answer = Valid(wParam) ? TRUE : -1;
    } else {
        return false;
    }
    return true;
}

}  // namespace controls
