// The "SysTreeView32" class: items in a hierarchy with texts, images,
// selected images, state images, states and data; texts, images and child
// counts asked for through TVN_GETDISPINFO; insertion first, last, after an
// item or in sorted order; expansion with the TVN_ITEMEXPANDING/ED pair;
// selection with the TVN_SELCHANGING/ED pair; TVN_DELETEITEM for each item
// deleted (its children before it); label editing in an "Edit" child;
// TVN_BEGINDRAG when the pointer leaves the drag rectangle with a button
// held; hit tests; keys; custom draw stages; lines and buttons; scrolling by
// rows.
#include "ControlScrolling.h"
#include "ControlSupport.h"
#include "WindowCreation.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Input.h"
#include "platform/ui/TreeView.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace controls {
namespace {

// The children flag of an item that never set one: its children decide.
constexpr int childrenFromItems = -2;

// One item. Its address is its handle, so a node stays where it is once inserted. Ownership is by
// hand: InsertItem releases it into the tree and DeleteNodes deletes it, while parent, children
// and the pointers in TreeState merely refer to it.
struct TreeNode {
    TreeNode* parent = nullptr;
    std::vector<TreeNode*> children;
    std::string text;
    // Set when the parent supplies the text; text is then empty and ItemText asks anew at each
    // use.
    bool textCallback = false;
    int image = 0;
    int selectedImage = 0;
    // childrenFromItems counts the real children; I_CHILDRENCALLBACK asks the parent; another
    // value says yes or no before a child exists.
    int childrenFlag = childrenFromItems;
    // TVIS_ bits; the state image's index sits in bits 12 to 15, so 0x2000 means image 2.
    UINT state = 0;
    LPARAM data = 0;
    // Set from the start of a deletion until the node is freed; it bars a second delete and new
    // children while the parent is being told.
    bool dying = false;
};

// What one tree window knows, created at WM_NCCREATE and ended at WM_NCDESTROY. A notification can
// make the parent destroy the window, and a reference to this state then dangles. That is why code
// after a notification first asks State(tree) for null and then looks a node up in live before
// using it.
struct TreeState {
    TreeNode root;  // not an item: its children are the top-level items
    // The inserted items, without the root. Membership is what makes a handle valid, and the size
    // is the answer to TVM_GETCOUNT.
    std::unordered_set<TreeNode*> live;
    // The caret item, or null; it is the one carrying TVIS_SELECTED. DeleteNodes clears this,
    // dropTarget and pressed before freeing the node they point at.
    TreeNode* selected = nullptr;
    TreeNode* dropTarget = nullptr;
    int top = 0;  // the first row shown
    // Indexed by TVSIL_NORMAL (0) and TVSIL_STATE (2); slot 1 stays null. The lists are not
    // destroyed with the tree.
    HIMAGELIST images[3] = {};
    HFONT font = nullptr;
    int indent = 19;
    int itemHeight = -1;  // -1: from the font and the images
    COLORREF background = CLR_NONE;
    COLORREF textColour = CLR_NONE;
    COLORREF lineColour = CLR_DEFAULT;
    HWND edit = nullptr;
    TreeNode* editItem = nullptr;
    WNDPROC editProcedure = nullptr;
    bool focused = false;
    // True while items are drawn. Redraw then does nothing, so a parent that changes an item from
    // a draw notification does not cause a repaint that would make it change the item again,
    // without end.
    bool painting = false;
    // A button held on an item, until it is released or a drag begins.
    TreeNode* pressed = nullptr;
    POINT pressedAt{};
    UINT pressedButton = 0;
    // Whether the pressed item was already the caret at the press; a release then starts the wait
    // for label editing.
    bool wasSelected = false;
    TypeAhead typeAhead;
};

constexpr int textMargin = 3;
// An odd size gives the plus and minus strokes a true middle pixel.
constexpr int buttonSize = 9;
constexpr UINT_PTR editTimer = 1;

TreeState* State(HWND tree)
{
    return StateOf<TreeState>(tree);
}

HTREEITEM Handle(const TreeNode* node)
{
    return reinterpret_cast<HTREEITEM>(const_cast<TreeNode*>(node));
}

// The item of a handle; null for anything that is no item of this tree.
TreeNode* Node(const TreeState& state, HTREEITEM item)
{
    // The address is compared with those in live before anything reads through it, so a stale or
    // made-up handle gives null instead of a bad access.
    auto* node = reinterpret_cast<TreeNode*>(item);
    return state.live.count(node) != 0 ? node : nullptr;
}

// The item, or the root for TVI_ROOT and null.
TreeNode* ParentNode(TreeState& state, HTREEITEM item)
{
    // A stale handle gives null here, not the root, so callers have to test for it.
    return item == nullptr || item == TVI_ROOT ? &state.root : Node(state, item);
}

bool IsItem(const TreeState& state, const TreeNode* node)
{
    return node != nullptr && node != &state.root;
}

// Sends WM_NOTIFY and waits for the parent's answer; 0 without a parent. The parent's handler runs
// inside this call and may delete items, move the caret or destroy the tree, so pointers and state
// held across it need checking again.
LRESULT Notify(HWND tree, NMHDR& header, UINT code)
{
    header.hwndFrom = tree;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(tree));
    header.code = code;
    HWND parent = GetParent(tree);
    return parent != nullptr ? SendMessageA(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header)) : 0;
}

// A null node gives an all-zero item, whose null handle tells the parent there is no old or new
// item.
TVITEMA Describe(const TreeNode* node)
{
    TVITEMA item{};
    if (node == nullptr)
        return item;
    item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    item.hItem = Handle(node);
    item.state = node->state;
    item.stateMask = ~UINT{0};
    item.lParam = node->data;
    return item;
}

// The parent gets copies of handle, state and data taken before the message goes out, so both
// nodes must still be live when this is called.
LRESULT NotifyTree(HWND tree, UINT code, UINT action, const TreeNode* oldItem, const TreeNode* newItem,
                   POINT point = {})
{
    NMTREEVIEWA info{};
    info.action = action;
    info.itemOld = Describe(oldItem);
    info.itemNew = Describe(newItem);
    info.ptDrag = point;
    return Notify(tree, info.hdr, code);
}

// --- What the parent answers for callback items ---

NMTVDISPINFOA DispInfo(const TreeNode* node, UINT mask)
{
    // The mask names the field wanted; handle, state and data are filled in so the parent can tell
    // which item it is asked about. Fields it leaves alone stay zero, which makes image 0 or no
    // children the default answer.
    NMTVDISPINFOA info{};
    info.item = Describe(node);
    info.item.mask = mask | TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    return info;
}

std::string ItemText(HWND tree, const TreeNode* node)
{
    if (!node->textCallback)
        return node->text;
    // Room for the longest path of the file system.
    std::string buffer(4096, '\0');
    NMTVDISPINFOA info = DispInfo(node, TVIF_TEXT);
    info.item.pszText = buffer.data();
    info.item.cchTextMax = static_cast<int>(buffer.size());
    Notify(tree, info.hdr, TVN_GETDISPINFOA);
    // LPSTR_TEXTCALLBACKA is a marker and not an address, so it has to be ruled out before the
    // text is read.
    if (info.item.pszText == nullptr || info.item.pszText == LPSTR_TEXTCALLBACKA)
        return {};
    // The answer may point at a buffer of the parent's instead of ours.
    if (info.item.pszText != buffer.data())
        return std::string(info.item.pszText);
    // A parent that filled all 4096 bytes left no terminator; the last byte is given up for one.
    buffer.back() = '\0';
    return std::string(buffer.c_str());
}

int ItemImage(HWND tree, const TreeNode* node, bool selected)
{
    int image = selected ? node->selectedImage : node->image;
    if (image != I_IMAGECALLBACK)
        return image;
    NMTVDISPINFOA info = DispInfo(node, selected ? TVIF_SELECTEDIMAGE : TVIF_IMAGE);
    Notify(tree, info.hdr, TVN_GETDISPINFOA);
    return selected ? info.item.iSelectedImage : info.item.iImage;
}

bool HasChildren(HWND tree, const TreeNode* node)
{
    // Real children win over the flag: an item flagged 0 that has children still says yes. With
    // none, a flag of 1 says yes as well, so a button can show before the parent inserts children
    // on expansion.
    if (node->childrenFlag == childrenFromItems || !node->children.empty())
        return !node->children.empty();
    if (node->childrenFlag != I_CHILDRENCALLBACK)
        return node->childrenFlag != 0;
    NMTVDISPINFOA info = DispInfo(node, TVIF_CHILDREN);
    Notify(tree, info.hdr, TVN_GETDISPINFOA);
    return info.item.cChildren != 0;
}

// --- Layout: rows of the expanded items, one under the other ---

void AddRows(const TreeNode& parent, std::vector<TreeNode*>& rows)
{
    // Parents come before their children, and closed branches are skipped: with A open over B and
    // a closed C, then E, the rows are A, B, C, E. A row number is an index into this list and can
    // go stale with an insertion, deletion, expansion or sort.
    for (TreeNode* child : parent.children) {
        rows.push_back(child);
        if (child->state & TVIS_EXPANDED)
            AddRows(*child, rows);
    }
}

std::vector<TreeNode*> Rows(const TreeState& state)
{
    std::vector<TreeNode*> rows;
    AddRows(state.root, rows);
    return rows;
}

// Gives -1 for an item inside a closed branch, as it has no row.
int RowOf(const std::vector<TreeNode*>& rows, const TreeNode* node)
{
    auto found = std::find(rows.begin(), rows.end(), node);
    return found != rows.end() ? static_cast<int>(found - rows.begin()) : -1;
}

// Top-level items have depth 0. The node must be an item: the root has no parent to start from.
int Depth(const TreeState& state, const TreeNode* node)
{
    int depth = 0;
    for (const TreeNode* up = node->parent; up != &state.root; up = up->parent)
        ++depth;
    return depth;
}

SIZE ImageSize(HIMAGELIST images)
{
    int cx = 0;
    int cy = 0;
    if (images != nullptr)
        ImageList_GetIconSize(images, &cx, &cy);
    return SIZE{cx, cy};
}

int RowHeight(const TreeState& state)
{
    // Zero or a negative height means automatic: font height plus 4, at least 16, and no less than
    // either image list. A 13 pixel font with 16 pixel images gives 17.
    if (state.itemHeight > 0)
        return state.itemHeight;
    int height = std::max<int>(static_cast<int>(FontHeight(state.font)) + 4, 16);
    height = std::max<int>(height, ImageSize(state.images[TVSIL_NORMAL]).cy);
    return std::max<int>(height, ImageSize(state.images[TVSIL_STATE]).cy);
}

int ClientHeight(HWND tree)
{
    RECT client;
    GetClientRect(tree, &client);
    return client.bottom;
}

// Whole rows: 100 pixels at 17 a row give 5. It can be 0 in a low window, so code that moves by
// pages raises it to at least 1.
int VisibleCount(HWND tree, const TreeState& state)
{
    return ClientHeight(tree) / RowHeight(state);
}

// The largest first row that still fills the window: 20 rows with 5 shown give 15, and 3 rows give
// 0.
int MaxTop(HWND tree, const TreeState& state, size_t rows)
{
    return std::max(0, static_cast<int>(rows) - std::max(1, VisibleCount(tree, state)));
}

// The bar follows the rows; the first row shown stays within them.
void UpdateScrollBar(HWND tree, TreeState& state)
{
    const auto rows = static_cast<int>(Rows(state).size());
    // Rows may have gone since top was set, so it is brought back into range before the bar is
    // told.
    state.top = std::clamp(state.top, 0, MaxTop(tree, state, static_cast<size_t>(rows)));
    if (!(StyleOf(tree) & TVS_NOSCROLL))
        ShowScrollRange(tree, SB_VERT, rows, VisibleCount(tree, state), state.top);
}

void ScrollTo(HWND tree, TreeState& state, int top)
{
    top = std::clamp(top, 0, MaxTop(tree, state, Rows(state).size()));
    if (top == state.top)
        return;
    state.top = top;
    UpdateScrollBar(tree, state);
    InvalidateRect(tree, nullptr, TRUE);
}

// Whether the tree leaves room for a button column before its top-level items.
bool RootColumn(HWND tree)
{
    DWORD style = StyleOf(tree);
    return (style & TVS_LINESATROOT) && (style & (TVS_HASLINES | TVS_HASBUTTONS));
}

// The parts of an item's row, left to right.
struct ItemParts {
    // Client coordinates. The parts up to the text each end at the left edge of the next, so a
    // missing image is a part of no width.
    RECT row;
    int buttonLeft;  // the cell of the button and lines, one indent wide
    int stateLeft;
    int imageLeft;
    RECT text;
};

int TextWidth(HWND tree, const TreeState& state, const std::string& text)
{
    HDC dc = GetDC(tree);
    HGDIOBJ previous = SelectObject(dc, state.font != nullptr ? state.font : GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // The old font goes back before the DC is released, so state.font is not left selected in it.
    SelectObject(dc, previous);
    ReleaseDC(tree, dc);
    return size.cx;
}

bool HasStateImage(const TreeState& state, const TreeNode* node)
{
    return state.images[TVSIL_STATE] != nullptr && (node->state & TVIS_STATEIMAGEMASK) != 0;
}

ItemParts PartsOf(HWND tree, const TreeState& state, const TreeNode* node, int row)
{
    RECT client;
    GetClientRect(tree, &client);
    ItemParts parts{};
    // Rows are placed from the first one shown: row 5 with top 3 and a height of 17 starts at 34.
    int top = (row - state.top) * RowHeight(state);
    parts.row = RECT{0, top, client.right, top + RowHeight(state)};
    int cells = Depth(state, node) + (RootColumn(tree) ? 1 : 0);
    // At depth 1 with a root column and an indent of 19, the button cell is 19 to 38; with no
    // state image and 16 pixel icons the text starts at 54. Without a root column a top-level
    // item's cell is at -19, outside the window.
    parts.buttonLeft = (cells - 1) * state.indent;
    parts.stateLeft = cells * state.indent;
    parts.imageLeft = parts.stateLeft + (HasStateImage(state, node) ? ImageSize(state.images[TVSIL_STATE]).cx : 0);
    int textLeft = parts.imageLeft + ImageSize(state.images[TVSIL_NORMAL]).cx;
    // For a callback item this asks the parent, so working out the parts can run parent code.
    int width = TextWidth(tree, state, ItemText(tree, node)) + 2 * textMargin;
    parts.text = RECT{textLeft, top, textLeft + width, top + RowHeight(state)};
    return parts;
}

// After a change of the rows: they are drawn again, and the bar follows them.
void Redraw(HWND tree, TreeState& state)
{
    if (state.painting)
        return;
    UpdateScrollBar(tree, state);
    InvalidateRect(tree, nullptr, TRUE);
}

void HitTest(HWND tree, const TreeState& state, TVHITTESTINFO& info)
{
    info.hItem = nullptr;
    RECT client;
    GetClientRect(tree, &client);
    info.flags = 0;
    if (info.pt.y < 0)
        info.flags |= TVHT_ABOVE;
    if (info.pt.y >= client.bottom)
        info.flags |= TVHT_BELOW;
    if (info.pt.x < 0)
        info.flags |= TVHT_TOLEFT;
    if (info.pt.x >= client.right)
        info.flags |= TVHT_TORIGHT;
    // Outside the client area the flags say on which sides, two at a corner, and no item is given.
    if (info.flags != 0)
        return;
    std::vector<TreeNode*> rows = Rows(state);
    // With top 3 and a height of 17, y = 40 falls on row 5.
    int row = state.top + info.pt.y / RowHeight(state);
    if (row >= static_cast<int>(rows.size())) {
        info.flags = TVHT_NOWHERE;
        return;
    }
    const TreeNode* node = rows[static_cast<size_t>(row)];
    ItemParts parts = PartsOf(tree, state, node, row);
    info.hItem = Handle(node);
    int x = info.pt.x;
    // The edges are tried from left to right and the first one beyond x decides, so a part of no
    // width can't be hit.
    if (x < parts.buttonLeft)
        info.flags = TVHT_ONITEMINDENT;
    else if (x < parts.stateLeft)
        info.flags = (StyleOf(tree) & TVS_HASBUTTONS) && HasChildren(tree, node) ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
    else if (x < parts.imageLeft)
        info.flags = TVHT_ONITEMSTATEICON;
    else if (x < parts.text.left)
        info.flags = TVHT_ONITEMICON;
    else if (x < parts.text.right)
        info.flags = TVHT_ONITEMLABEL;
    else
        info.flags = TVHT_ONITEMRIGHT;
}

// --- Expansion and selection ---

bool Expand(HWND tree, TreeState& state, TreeNode* node, UINT code);

// Expands the closed ancestors of an item, outermost first; false when one refused.
bool ExpandAncestors(HWND tree, TreeState& state, TreeNode* node)
{
    // Collected from the inside out and opened in reverse, because a branch opened within a closed
    // one would still have no rows.
    std::vector<TreeNode*> closed;
    for (TreeNode* up = node->parent; up != &state.root; up = up->parent)
        if (!(up->state & TVIS_EXPANDED))
            closed.push_back(up);
    // Each Expand can run parent code. While node is live its ancestors are too, since deletion
    // takes children first, so testing node covers the rest of the list.
    for (auto it = closed.rbegin(); it != closed.rend(); ++it)
        if (!Expand(tree, state, *it, TVE_EXPAND) || State(tree) == nullptr || !state.live.count(node))
            return false;
    return true;
}

bool EnsureVisible(HWND tree, TreeState& state, TreeNode* node)
{
    if (!ExpandAncestors(tree, state, node))
        return false;
    std::vector<TreeNode*> rows = Rows(state);
    // Scrolls no further than needed: with top 0 and a page of 5, row 7 makes top 3, and a row
    // above top becomes the first.
    int row = RowOf(rows, node);
    int page = std::max(1, VisibleCount(tree, state));
    if (row < state.top)
        ScrollTo(tree, state, row);
    else if (row >= state.top + page)
        ScrollTo(tree, state, row - page + 1);
    return true;
}

// An item counts as containing itself, which DeleteItem relies on to catch the caret on the
// deleted item.
bool Contains(const TreeNode* ancestor, const TreeNode* node)
{
    for (; node != nullptr; node = node->parent)
        if (node == ancestor)
            return true;
    return false;
}

// Moves the caret with the notification pair; false when the parent forbids it.
bool SelectItem(HWND tree, TreeState& state, TreeNode* node, UINT action)
{
    // Selecting the caret item again succeeds without a notification or scrolling.
    if (node == state.selected)
        return true;
    TreeNode* old = state.selected;
    if (NotifyTree(tree, TVN_SELCHANGINGA, action, old, node) || State(tree) == nullptr)
        return false;
    // The parent may have deleted either item while it was asked.
    if (node != nullptr && !state.live.count(node))
        return false;
    // Read from the state again and not from old: the parent may have moved the caret or deleted
    // the old item while it was asked.
    if (state.selected != nullptr)
        state.selected->state &= ~TVIS_SELECTED;
    state.selected = node;
    if (node != nullptr)
        node->state |= TVIS_SELECTED;
    Redraw(tree, state);
    // The caret has already moved, so the answer is ignored. An old item deleted meanwhile is
    // reported as none.
    NotifyTree(tree, TVN_SELCHANGEDA, action, old != nullptr && state.live.count(old) ? old : nullptr, node);
    if (State(tree) != nullptr && node != nullptr && state.live.count(node))
        EnsureVisible(tree, state, node);
    // True says the caret moved, not that the tree still exists; callers that go on using the
    // state have to ask State first.
    return true;
}

void DeleteChildren(HWND tree, TreeState& state, TreeNode* node);

bool Expand(HWND tree, TreeState& state, TreeNode* node, UINT code)
{
    // Flags such as TVE_COLLAPSERESET share the code with the action and are masked off here;
    // TVE_TOGGLE then becomes one of the two real actions.
    UINT action = code & TVE_ACTIONMASK;
    bool expanded = (node->state & TVIS_EXPANDED) != 0;
    if (action == TVE_TOGGLE)
        action = expanded ? TVE_COLLAPSE : TVE_EXPAND;
    // Opening an open item is a success without notifications, which lets ExpandAll walk down
    // through it; closing a closed one is a failure.
    if (action == TVE_EXPAND && expanded)
        return true;
    if (action != TVE_EXPAND && action != TVE_COLLAPSE)
        return false;
    if (action == TVE_COLLAPSE && !expanded)
        return false;
    if (action == TVE_EXPAND && !HasChildren(tree, node))
        return false;
    // Nonzero from the parent forbids the change. A parent that fills branches on demand can
    // insert the children during this notification, before the item is marked expanded.
    if (NotifyTree(tree, TVN_ITEMEXPANDINGA, action, nullptr, node) || State(tree) == nullptr || !state.live.count(node))
        return false;
    if (action == TVE_EXPAND) {
        node->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    } else {
        node->state &= ~TVIS_EXPANDED;
        // The caret never hides in a closed branch.
        if (state.selected != nullptr && state.selected != node && Contains(node, state.selected))
            SelectItem(tree, state, node, TVC_UNKNOWN);
        if (code & TVE_COLLAPSERESET) {
            DeleteChildren(tree, state, node);
            node->state &= ~TVIS_EXPANDEDONCE;
        }
    }
    // The change was made, so the answer stays true though the tree or item is gone; nothing
    // further may touch them.
    if (State(tree) == nullptr || !state.live.count(node))
        return true;
    // Asking for the same top clamps it to the new row count: closing a branch that leaves 6 rows
    // on a page of 5 takes top from 10 to 1.
    ScrollTo(tree, state, state.top);
    Redraw(tree, state);
    NotifyTree(tree, TVN_ITEMEXPANDEDA, action, nullptr, node);
    return true;
}

// --- Items ---

void Apply(TreeNode& node, const TVITEMA& item)
{
    // Fields outside the mask keep their values, which for a new node are the defaults of
    // TreeNode.
    if (item.mask & TVIF_TEXT) {
        // The marker is compared as a pointer and not read; null text becomes an empty string.
        node.textCallback = item.pszText == LPSTR_TEXTCALLBACKA;
        node.text = node.textCallback || item.pszText == nullptr ? std::string() : std::string(item.pszText);
    }
    if (item.mask & TVIF_IMAGE)
        node.image = item.iImage;
    if (item.mask & TVIF_SELECTEDIMAGE)
        node.selectedImage = item.iSelectedImage;
    if (item.mask & TVIF_CHILDREN)
        node.childrenFlag = item.cChildren;
    if (item.mask & TVIF_PARAM)
        node.data = item.lParam;
    // The caret is moved by selecting, never by a state word.
    if (item.mask & TVIF_STATE) {
        // Bits inside the mask are replaced, the others kept: state 0x1020 with mask 0xF000 and
        // value 0x2000 becomes 0x2020.
        UINT mask = item.stateMask & ~TVIS_SELECTED;
        node.state = (node.state & ~mask) | (item.state & mask);
    }
}

size_t SortedPosition(HWND tree, const TreeNode& parent, const std::string& text)
{
    // Passes equal texts, so a new item lands after them, and ignores case: B goes to index 1
    // among a, c, d. The siblings are taken to be sorted already; otherwise it stops before the
    // first greater one.
    size_t index = 0;
    while (index < parent.children.size() && lstrcmpiA(ItemText(tree, parent.children[index]).c_str(), text.c_str()) <= 0)
        ++index;
    return index;
}

HTREEITEM InsertItem(HWND tree, TreeState& state, const TVINSERTSTRUCTA& insert)
{
    TreeNode* parent = ParentNode(state, insert.hParent);
    // A dying parent takes no new children: the list of nodes to delete is already fixed, and a
    // late child would be left pointing at a freed parent.
    if (parent == nullptr || parent->dying)
        return nullptr;
    auto node = std::make_unique<TreeNode>();
    Apply(*node, insert.item);
    node->state &= ~TVIS_SELECTED;
    node->parent = parent;
    std::vector<TreeNode*>& siblings = parent->children;
    size_t index = siblings.size();
    if (insert.hInsertAfter == TVI_FIRST) {
        index = 0;
    } else if (insert.hInsertAfter == TVI_SORT) {
        // The new item is not in live yet, so a parent asked for its text has to answer from the
        // data it is given; messages naming the handle fail until the insertion.
        index = SortedPosition(tree, *parent, node->textCallback ? ItemText(tree, node.get()) : node->text);
    } else if (insert.hInsertAfter != TVI_LAST) {
        // After a sibling; anything else puts the item last.
        auto after = std::find(siblings.begin(), siblings.end(), Node(state, insert.hInsertAfter));
        if (after != siblings.end())
            index = static_cast<size_t>(after - siblings.begin()) + 1;
    }
    // The node leaves the unique_ptr here; from now on DeleteNodes is what frees it.
    TreeNode* added = node.release();
    state.live.insert(added);
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), added);
    Redraw(tree, state);
    return Handle(added);
}

void EndEdit(HWND tree, bool keep);

void Collect(TreeNode* node, std::vector<TreeNode*>& order)
{
    // Children go in before their item: A with B and C gives B, C, A, the order DeleteNodes needs.
    for (TreeNode* child : node->children)
        Collect(child, order);
    order.push_back(node);
}

// Deletes the items of order (children before their parents), each after
// its notification.
void DeleteNodes(HWND tree, TreeState& state, const std::vector<TreeNode*>& order)
{
    // Marked as a whole before the first notification, so the parent's handlers can't delete or
    // add to a node that order still points at.
    for (TreeNode* node : order)
        node->dying = true;
    for (TreeNode* node : order) {
        NotifyTree(tree, TVN_DELETEITEMA, 0, node, nullptr);
        // If the parent destroyed the tree, Destroy has already freed the nodes left in order, so
        // none of them may be touched.
        if (State(tree) == nullptr)
            return;
        // No pointer in the state may outlive its node. The caret is dropped without selection
        // notifications here; for a single item DeleteItem has tried to move it before.
        if (state.dropTarget == node)
            state.dropTarget = nullptr;
        if (state.pressed == node)
            state.pressed = nullptr;
        if (state.selected == node)
            state.selected = nullptr;
        // The parent is still there, as it comes later in order or is not being deleted at all.
        std::vector<TreeNode*>& siblings = node->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
        state.live.erase(node);
        delete node;
    }
    // Done here as well as in Redraw, which does nothing while items are being painted.
    state.top = std::clamp(state.top, 0, MaxTop(tree, state, Rows(state).size()));
    Redraw(tree, state);
}

// Where the caret goes when its item is deleted: the next sibling, the
// previous one, or the parent.
TreeNode* Survivor(const TreeState& state, const TreeNode* node)
{
    const std::vector<TreeNode*>& siblings = node->parent->children;
    auto at = std::find(siblings.begin(), siblings.end(), node);
    // Among A, B, C, deleting B gives C and deleting C gives B; an only child gives its parent,
    // and a lone top-level item gives null, no caret.
    if (at + 1 != siblings.end())
        return *(at + 1);
    if (at != siblings.begin())
        return *(at - 1);
    return IsItem(state, node->parent) ? node->parent : nullptr;
}

bool DeleteItem(HWND tree, TreeState& state, TreeNode* node)
{
    // Refuses a nested delete of an item whose deletion is already under way; the outer call
    // finishes it.
    if (node->dying)
        return false;
    // The editor goes first, with its text dropped, because EndEdit still describes the edited
    // item to the parent and needs it live.
    if (state.editItem != nullptr && Contains(node, state.editItem))
        EndEdit(tree, false);
    if (State(tree) == nullptr || (node != &state.root && !state.live.count(node)))
        return false;
    // The caret moves out of the branch with the usual notifications while the items still exist.
    // Clearing the whole tree skips this, and DeleteNodes drops the caret.
    if (node != &state.root && state.selected != nullptr && Contains(node, state.selected)) {
        SelectItem(tree, state, Survivor(state, node), TVC_UNKNOWN);
        if (State(tree) == nullptr || !state.live.count(node))
            return false;
        // A parent that kept the caret in the branch loses it with the branch.
    }
    std::vector<TreeNode*> order;
    // The root is part of the state and no item, so its children are collected and it stays.
    if (node == &state.root) {
        for (TreeNode* child : node->children)
            Collect(child, order);
    } else {
        Collect(node, order);
    }
    DeleteNodes(tree, state, order);
    return true;
}

void DeleteChildren(HWND tree, TreeState& state, TreeNode* node)
{
    std::vector<TreeNode*> order;
    for (TreeNode* child : node->children)
        Collect(child, order);
    DeleteNodes(tree, state, order);
}

bool SetItem(HWND tree, TreeState& state, const TVITEMA& item)
{
    TreeNode* node = Node(state, item.hItem);
    if (node == nullptr)
        return false;
    Apply(*node, item);
    Redraw(tree, state);
    return true;
}

bool GetItem(HWND tree, TreeState& state, TVITEMA& item)
{
    TreeNode* node = Node(state, item.hItem);
    if (node == nullptr)
        return false;
    if (item.mask & TVIF_TEXT)
        CopyTextToBuffer(ItemText(tree, node), item.pszText, item.cchTextMax);
    if (item.mask & TVIF_IMAGE)
        item.iImage = node->image;
    if (item.mask & TVIF_SELECTEDIMAGE)
        item.iSelectedImage = node->selectedImage;
    // A count that was not set is answered from the real children, as 1 or 0; a set flag is
    // returned as it was stored.
    if (item.mask & TVIF_CHILDREN)
        item.cChildren = node->childrenFlag == childrenFromItems ? static_cast<int>(!node->children.empty())
                                                                 : node->childrenFlag;
    if (item.mask & TVIF_PARAM)
        item.lParam = node->data;
    if (item.mask & TVIF_STATE)
        item.state = node->state & item.stateMask;
    return true;
}

TreeNode* Sibling(const TreeNode* node, int step)
{
    const std::vector<TreeNode*>& siblings = node->parent->children;
    // An index before the first or past the last sibling gives null: step -1 from index 0 is -1.
    auto at = std::find(siblings.begin(), siblings.end(), node) - siblings.begin() + step;
    return at >= 0 && at < static_cast<std::ptrdiff_t>(siblings.size()) ? siblings[static_cast<size_t>(at)] : nullptr;
}

TreeNode* VisibleNeighbour(const TreeState& state, const TreeNode* node, int step)
{
    std::vector<TreeNode*> rows = Rows(state);
    int row = RowOf(rows, node);
    // An item in a closed branch has no row and so no visible neighbour.
    if (row < 0)
        return nullptr;
    row += step;
    return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row)] : nullptr;
}

TreeNode* NextItem(TreeState& state, UINT code, HTREEITEM item)
{
    std::vector<TreeNode*> rows;
    // The codes here work without an item handle, and TVGN_CHILD takes null or TVI_ROOT for the
    // top level. The rest, in the second switch, need a live item.
    switch (code) {
    case TVGN_ROOT:
        return state.root.children.empty() ? nullptr : state.root.children.front();
    case TVGN_CARET:
        return state.selected;
    case TVGN_DROPHILITE:
        return state.dropTarget;
    case TVGN_FIRSTVISIBLE:
        rows = Rows(state);
        return state.top < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(state.top)] : nullptr;
    // The last row of the whole expanded tree, even when it lies below the window.
    case TVGN_LASTVISIBLE:
        rows = Rows(state);
        return rows.empty() ? nullptr : rows.back();
    case TVGN_CHILD: {
        TreeNode* parent = ParentNode(state, item);
        return parent == nullptr || parent->children.empty() ? nullptr : parent->children.front();
    }
    default:
        break;
    }
    TreeNode* node = Node(state, item);
    if (node == nullptr)
        return nullptr;
    switch (code) {
    case TVGN_NEXT:
        return Sibling(node, 1);
    case TVGN_PREVIOUS:
        return Sibling(node, -1);
    case TVGN_PARENT:
        return IsItem(state, node->parent) ? node->parent : nullptr;
    case TVGN_NEXTVISIBLE:
        return VisibleNeighbour(state, node, 1);
    case TVGN_PREVIOUSVISIBLE:
        return VisibleNeighbour(state, node, -1);
    default:
        return nullptr;
    }
}

bool Select(HWND tree, TreeState& state, UINT code, HTREEITEM item)
{
    // A null handle is allowed and clears the caret or the drop target; a stale one fails.
    TreeNode* node = Node(state, item);
    if (item != nullptr && node == nullptr)
        return false;
    // The low byte holds the TVGN_ code; flag bits above it are ignored.
    switch (code & 0xFF) {
    case TVGN_CARET:
        return SelectItem(tree, state, node, TVC_UNKNOWN);
    // The drop highlight moves without notifications; while a drop target is set DrawItem does not
    // highlight the caret.
    case TVGN_DROPHILITE:
        if (state.dropTarget != nullptr)
            state.dropTarget->state &= ~TVIS_DROPHILITED;
        state.dropTarget = node;
        if (node != nullptr)
            node->state |= TVIS_DROPHILITED;
        Redraw(tree, state);
        return true;
    case TVGN_FIRSTVISIBLE:
        if (node == nullptr || !ExpandAncestors(tree, state, node))
            return false;
        // ScrollTo clamps the row, so an item near the end may not reach the top: row 18 of 20
        // with 5 shown gives top 15.
        ScrollTo(tree, state, RowOf(Rows(state), node));
        return true;
    default:
        return false;
    }
}

bool ItemRect(HWND tree, const TreeState& state, RECT& rect, bool textOnly)
{
    HTREEITEM item = nullptr;
    // The caller passes the handle in the rectangle's own bytes; it is copied out because RECT has
    // weaker alignment than a pointer on 64-bit systems, and before rect is overwritten below.
    std::memcpy(&item, &rect, sizeof item);
    TreeNode* node = Node(state, item);
    if (node == nullptr)
        return false;
    int row = RowOf(Rows(state), node);
    if (row < 0)
        return false;
    ItemParts parts = PartsOf(tree, state, node, row);
    rect = textOnly ? parts.text : parts.row;
    return true;
}

void Sort(HWND tree, TreeNode& parent, bool recurse, const TVSORTCB* call)
{
    // The callback gets the two items' data values and the caller's lParam, not handles or texts.
    if (call != nullptr && call->lpfnCompare != nullptr) {
        std::stable_sort(parent.children.begin(), parent.children.end(), [call](const TreeNode* a, const TreeNode* b) {
            return call->lpfnCompare(a->data, b->data, call->lParam) < 0;
        });
    } else {
        // Texts are fetched once per child before sorting: a callback text costs a message to the
        // parent, and answers that changed between comparisons would break the ordering
        // std::stable_sort requires.
        std::vector<std::pair<std::string, TreeNode*>> keyed;
        for (TreeNode* child : parent.children)
            keyed.emplace_back(ItemText(tree, child), child);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return lstrcmpiA(a.first.c_str(), b.first.c_str()) < 0; });
        for (size_t i = 0; i < keyed.size(); ++i)
            parent.children[i] = keyed[i].second;
    }
    if (recurse)
        for (TreeNode* child : parent.children)
            Sort(tree, *child, true, call);
    // The number of rows is unchanged, so the scroll bar needs no update.
    InvalidateRect(tree, nullptr, TRUE);
}

// --- Drag images ---

HIMAGELIST CreateDragImage(HWND tree, TreeState& state, TreeNode* node)
{
    std::string text = ItemText(tree, node);
    HIMAGELIST images = state.images[TVSIL_NORMAL];
    SIZE icon = ImageSize(images);
    int width = icon.cx + TextWidth(tree, state, text) + 2 * textMargin;
    int height = RowHeight(state);
    HDC screen = GetDC(tree);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the window's DC: a fresh memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would lose the colours.
    HBITMAP picture = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(tree, screen);
    HGDIOBJ previousBitmap = SelectObject(dc, picture);
    HGDIOBJ previousFont = SelectObject(dc, state.font != nullptr ? state.font : GetStockObject(DEFAULT_GUI_FONT));
    RECT all{0, 0, width, height};
    // This colour is also the mask passed to ImageList_AddMasked, so whatever stays unpainted
    // becomes transparent in the drag image.
    FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
    if (images != nullptr)
        ImageList_Draw(images, ItemImage(tree, node, false), dc, 0, (height - icon.cy) / 2, ILD_TRANSPARENT);
    RECT label{icon.cx + textMargin, 0, width, height};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SelectObject(dc, previousFont);
    // The bitmap must leave the DC before ImageList_AddMasked can use it and DeleteObject can free
    // it.
    SelectObject(dc, previousBitmap);
    DeleteDC(dc);
    HIMAGELIST drag = ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 1, 0);
    ImageList_AddMasked(drag, picture, GetSysColor(COLOR_WINDOW));
    DeleteObject(picture);
    // The image list belongs to the caller from here.
    return drag;
}

// --- Label editing ---

// Ends the edit, telling the parent the new text (none when not kept); the
// parent may open a new edit from inside TVN_ENDLABELEDIT.
void EndEdit(HWND tree, bool keep)
{
    TreeState* state = State(tree);
    if (state == nullptr || state->edit == nullptr)
        return;
    HWND edit = state->edit;
    TreeNode* node = state->editItem;
    std::string text = WindowText(edit);
    // Cleared before the window is hidden and the parent told: a nested EndEdit then returns at
    // once, and an edit the parent opens meanwhile is not wiped out.
    state->edit = nullptr;
    state->editItem = nullptr;
    ShowWindow(edit, SW_HIDE);
    NMTVDISPINFOA info = DispInfo(node, TVIF_TEXT);
    // Null text is how the parent learns that the edit was cancelled.
    info.item.pszText = keep ? text.data() : nullptr;
    info.item.cchTextMax = static_cast<int>(text.size() + 1);
    LRESULT accepted = Notify(tree, info.hdr, TVN_ENDLABELEDITA);
    // Fetched anew, as the parent may have destroyed the tree in its handler. The text is stored
    // when the parent accepted it, but not for a callback item, whose text the parent keeps.
    state = State(tree);
    if (state != nullptr && accepted && keep && state->live.count(node) && !node->textCallback) {
        node->text = text;
        Redraw(tree, *state);
    }
    // The local handle is used, as the state may by now be gone or hold a new editor.
    DestroyWindow(edit);
}

HWND EditLabel(HWND tree, TreeState& state, TreeNode* node)
{
    // An edit still open is cancelled, which runs parent code, so node is checked again after it.
    EndEdit(tree, false);
    if (node == nullptr || State(tree) == nullptr || !state.live.count(node))
        return nullptr;
    std::string text = ItemText(tree, node);
    NMTVDISPINFOA info = DispInfo(node, TVIF_TEXT);
    info.item.pszText = text.data();
    info.item.cchTextMax = static_cast<int>(text.size() + 1);
    if (Notify(tree, info.hdr, TVN_BEGINLABELEDITA) || State(tree) == nullptr || !state.live.count(node))
        return nullptr;
    // Opens closed ancestors and scrolls, so that the item has a row and RowOf below doesn't give
    // -1.
    if (!EnsureVisible(tree, state, node))
        return nullptr;
    RECT label = PartsOf(tree, state, node, RowOf(Rows(state), node)).text;
    RECT client;
    GetClientRect(tree, &client);
    // Room to type: a label 50 wide gets 90, and the least is 60. The next line keeps it inside
    // the right edge, but not under 40: at 150 in a 200 wide window it shrinks to 50.
    int width = std::max<int>(label.right - label.left + 40, 60);
    width = std::min<int>(width, std::max<int>(client.right - label.left, 40));
    label.right = label.left + width;
    HWND edit = OpenLabelEditor(tree, label, text, state.font, &LabelEditorProcedure<TreeState, EndEdit>,
                                state.editProcedure);
    if (edit == nullptr)
        return nullptr;
    state.edit = edit;
    state.editItem = node;
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    return edit;
}

// --- Input ---

POINT PointOf(LPARAM position)
{
    // The signed macros matter: with the mouse captured, positions left of or above the window are
    // negative.
    return POINT{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
}

TVHITTESTINFO HitAt(HWND tree, const TreeState& state, LPARAM position)
{
    TVHITTESTINFO hit{PointOf(position), 0, nullptr};
    HitTest(tree, state, hit);
    return hit;
}

void NotifyCode(HWND tree, UINT code)
{
    NMHDR header{};
    Notify(tree, header, code);
}

void ButtonDown(HWND tree, TreeState& state, UINT button, LPARAM position)
{
    // A new press calls off a label edit still waiting on the timer.
    KillTimer(tree, editTimer);
    // Taking the focus notifies the parent, which may destroy the tree, hence the test that
    // follows.
    SetFocus(tree);
    if (State(tree) == nullptr)
        return;
    TVHITTESTINFO hit = HitAt(tree, state, position);
    TreeNode* node = Node(state, hit.hItem);
    // The expand button acts on the press itself; no capture is taken and the item is not recorded
    // as pressed.
    if (node != nullptr && button == VK_LBUTTON && (hit.flags & TVHT_ONITEMBUTTON)) {
        Expand(tree, state, node, TVE_TOGGLE);
        return;
    }
    // Counts for the icon, label and state image; a press on the indent or right of the text
    // leaves nothing pressed, so the release selects nothing.
    state.pressed = node != nullptr && (hit.flags & TVHT_ONITEM) ? node : nullptr;
    state.pressedAt = hit.pt;
    state.pressedButton = button;
    // Noted now because ButtonUp selects the item before it needs to know.
    state.wasSelected = node != nullptr && node == state.selected;
    // Capture keeps moves and the release coming when the pointer leaves the window with the
    // button held.
    if (state.pressed != nullptr)
        SetCapture(tree);
}

// The pointer left the drag rectangle with the button held: a drag begins.
void MouseMove(HWND tree, TreeState& state, LPARAM position)
{
    if (state.pressed == nullptr || GetCapture() != tree)
        return;
    POINT point = PointOf(position);
    // While both distances stay within the limits it is still a click: with a limit of 4, a move
    // of 4 does nothing and 5 starts the drag.
    if (std::abs(point.x - state.pressedAt.x) <= GetSystemMetrics(SM_CXDRAG) &&
        std::abs(point.y - state.pressedAt.y) <= GetSystemMetrics(SM_CYDRAG))
        return;
    // Taken out before ReleaseCapture, which sends WM_CAPTURECHANGED, and that clears pressed.
    TreeNode* node = std::exchange(state.pressed, nullptr);
    ReleaseCapture();
    if (StyleOf(tree) & TVS_DISABLEDRAGDROP)
        return;
    // The parent gets the point of the press, not the current one, so it knows where the item was
    // grabbed.
    NotifyTree(tree, state.pressedButton == VK_LBUTTON ? TVN_BEGINDRAGA : TVN_BEGINRDRAGA, TVC_BYMOUSE, nullptr, node,
               state.pressedAt);
}

void ButtonUp(HWND tree, TreeState& state, UINT button)
{
    TreeNode* node = std::exchange(state.pressed, nullptr);
    if (GetCapture() == tree)
        ReleaseCapture();
    if (State(tree) == nullptr)
        return;
    // Selection waits for the release, so starting a drag leaves the caret where it was.
    if (node != nullptr && button == VK_LBUTTON) {
        SelectItem(tree, state, node, TVC_BYMOUSE);
        if (State(tree) == nullptr)
            return;
        // Editing waits out the double-click time, so a second click can still turn it into a
        // double click, whose handler stops the timer.
        if (state.wasSelected && (StyleOf(tree) & TVS_EDITLABELS) && state.live.count(node))
            SetTimer(tree, editTimer, GetDoubleClickTime(), nullptr);
    }
    NMHDR header{};
    // Unless the parent takes the right click, the parent is asked for its context menu.
    if (Notify(tree, header, button == VK_LBUTTON ? NM_CLICK : NM_RCLICK) == 0 && button == VK_RBUTTON &&
        State(tree) != nullptr && GetParent(tree) != nullptr)
        SendMessageA(GetParent(tree), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree),
                     static_cast<LPARAM>(GetMessagePos()));
}

void DoubleClick(HWND tree, TreeState& state, UINT button, LPARAM position)
{
    KillTimer(tree, editTimer);
    // Hit before the parent is told; the handle is looked up again below, as the parent may have
    // deleted the item.
    TVHITTESTINFO hit = HitAt(tree, state, position);
    NMHDR header{};
    // Nonzero from the parent replaces the default toggle.
    if (Notify(tree, header, button == VK_LBUTTON ? NM_DBLCLK : NM_RDBLCLK) || State(tree) == nullptr)
        return;
    TreeNode* node = Node(state, hit.hItem);
    if (button == VK_LBUTTON && node != nullptr && (hit.flags & (TVHT_ONITEM | TVHT_ONITEMBUTTON)))
        Expand(tree, state, node, TVE_TOGGLE);
}

TreeNode* KeyTarget(HWND tree, TreeState& state, WPARAM key, TreeNode* caret)
{
    std::vector<TreeNode*> rows = Rows(state);
    if (rows.empty())
        return nullptr;
    // Without a caret row is -1, so Down and Up both land on the first row.
    int row = caret != nullptr ? RowOf(rows, caret) : -1;
    int last = static_cast<int>(rows.size()) - 1;
    // One row less than a page, so a row of the old view stays in sight: with 5 shown, Page Down
    // goes from row 3 to 7.
    int page = std::max(1, VisibleCount(tree, state) - 1);
    switch (key) {
    case VK_DOWN:
        return rows[static_cast<size_t>(std::min(row + 1, last))];
    case VK_UP:
        return rows[static_cast<size_t>(std::max(row - 1, 0))];
    case VK_HOME:
        return rows.front();
    case VK_END:
        return rows.back();
    case VK_NEXT:
        return rows[static_cast<size_t>(std::min(std::max(row, 0) + page, last))];
    case VK_PRIOR:
        return rows[static_cast<size_t>(std::max(row - page, 0))];
    case VK_BACK:
        return caret != nullptr && IsItem(state, caret->parent) ? caret->parent : nullptr;
    default:
        return nullptr;
    }
}

void ExpandAll(HWND tree, TreeState& state, TreeNode* node)
{
    // A childless item fails to expand, which ends the recursion; one already open succeeds and is
    // walked into.
    if (!Expand(tree, state, node, TVE_EXPAND) || State(tree) == nullptr)
        return;
    // A copy, because expanding a child runs parent code that may change node's list during the
    // loop; children deleted meanwhile are skipped.
    std::vector<TreeNode*> children = node->children;
    for (TreeNode* child : children)
        if (state.live.count(child))
            ExpandAll(tree, state, child);
}

void KeyDown(HWND tree, TreeState& state, WPARAM key)
{
    NMTVKEYDOWN info{};
    info.wVKey = static_cast<WORD>(key);
    Notify(tree, info.hdr, TVN_KEYDOWN);
    if (State(tree) == nullptr)
        return;
    // Read after the notification, whose handler may have moved or deleted the caret item.
    TreeNode* caret = state.selected;
    if (key == VK_RETURN) {
        NotifyCode(tree, NM_RETURN);
        return;
    }
    if (caret != nullptr) {
        bool expanded = (caret->state & TVIS_EXPANDED) != 0;
        switch (key) {
        // On an open item Left closes it, otherwise it goes to the parent item; at a closed
        // top-level item nothing happens. The returns keep these keys away from KeyTarget.
        case VK_LEFT:
            if (expanded)
                Expand(tree, state, caret, TVE_COLLAPSE);
            else if (IsItem(state, caret->parent))
                SelectItem(tree, state, caret->parent, TVC_BYKEYBOARD);
            return;
        // Right opens a closed item and steps to the first child on the next press.
        case VK_RIGHT:
            if (!expanded)
                Expand(tree, state, caret, TVE_EXPAND);
            else if (!caret->children.empty())
                SelectItem(tree, state, caret->children.front(), TVC_BYKEYBOARD);
            return;
        case VK_ADD:
            Expand(tree, state, caret, TVE_EXPAND);
            return;
        case VK_SUBTRACT:
            Expand(tree, state, caret, TVE_COLLAPSE);
            return;
        case VK_MULTIPLY:
            ExpandAll(tree, state, caret);
            return;
        default:
            break;
        }
    }
    if (TreeNode* target = KeyTarget(tree, state, key, caret); target != nullptr)
        SelectItem(tree, state, target, TVC_BYKEYBOARD);
}

// Typed letters select the next shown item whose label begins with them.
void TypeToItem(HWND tree, TreeState& state, WPARAM character)
{
    const std::vector<TreeNode*> rows = Rows(state);
    if (rows.empty())
        return;
    const std::optional<TypeAhead::Search> search = state.typeAhead.Type(character, GetMessageTime());
    if (!search)
        return;
    const int current = state.selected != nullptr ? RowOf(rows, state.selected) : -1;
    // Either the current row is searched again, so it may match once more, or the search begins
    // one below it. With the caret on row 4 that is 4 or 5; with none it is 0.
    const int start = current < 0 ? 0 : search->afterCurrent ? current + 1 : current;
    const int found = FindByPrefix(static_cast<int>(rows.size()), start, search->prefix,
                                   [&](int row) { return ItemText(tree, rows[static_cast<size_t>(row)]); });
    // Reading callback texts ran parent code, so the row list may be out of date.
    if (found >= 0 && State(tree) != nullptr && state.live.count(rows[static_cast<size_t>(found)]))
        SelectItem(tree, state, rows[static_cast<size_t>(found)], TVC_BYKEYBOARD);
}

void Scroll(HWND tree, TreeState& state, WPARAM request)
{
    ScrollTo(tree, state,
             ScrolledTo(tree, SB_VERT, request, state.top, static_cast<int>(Rows(state).size()),
                        std::max(1, VisibleCount(tree, state))));
}

// --- Painting ---

COLORREF Colour(COLORREF chosen, int system)
{
    // Both CLR_NONE and CLR_DEFAULT mean unset and follow the system colour, read at each call so
    // a change of system colours shows at the next paint.
    return chosen == CLR_NONE || chosen == CLR_DEFAULT ? GetSysColor(system) : chosen;
}

// The parent may write colours into draw; DrawItem reads clrText and clrTextBk from the same
// structure afterwards.
LRESULT CustomDraw(HWND tree, NMTVCUSTOMDRAW& draw, DWORD stage)
{
    draw.nmcd.dwDrawStage = stage;
    return Notify(tree, draw.nmcd.hdr, NM_CUSTOMDRAW);
}

// Every other pixel of a line, as the classic look draws tree lines.
void DottedLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour)
{
    // For level or upright lines, ends included: 10 to 16 gives pixels 10, 12, 14, 16. An end
    // before the start draws nothing.
    for (int x = x1, y = y1; x <= x2 && y <= y2; x += (x1 == x2 ? 0 : 2), y += (y1 == y2 ? 0 : 2)) {
        SetPixel(dc, x, y, colour);
        // A single pixel has neither direction to step in, so without this the loop would not end.
        if (x1 == x2 && y1 == y2)
            break;
    }
}

void DrawLines(HWND tree, const TreeState& state, HDC dc, const TreeNode* node, const ItemParts& parts)
{
    COLORREF colour = Colour(state.lineColour, COLOR_GRAYTEXT);
    // Middle of the button cell: 9 pixels in for an indent of 19.
    int centre = parts.buttonLeft + state.indent / 2;
    int middle = (parts.row.top + parts.row.bottom) / 2;
    bool atRoot = node->parent == &state.root;
    if (!atRoot || RootColumn(tree)) {
        DottedLine(dc, centre, middle, parts.stateLeft - 2, middle, colour);
        // The first top-level item has nothing above it, so its upright line starts at the middle;
        // the last sibling's stops there.
        bool first = atRoot && node == state.root.children.front();
        DottedLine(dc, centre, first ? middle : parts.row.top, centre,
                   Sibling(node, 1) != nullptr ? parts.row.bottom : middle, colour);
    }
    // The lines of the ancestors that have later siblings pass this row.
    int x = centre;
    // Each step up is one indent to the left. An ancestor without a later sibling has had its line
    // ended higher up, so its column stays empty.
    for (const TreeNode* up = node->parent; up != &state.root; up = up->parent) {
        x -= state.indent;
        if (Sibling(up, 1) != nullptr && (up->parent != &state.root || RootColumn(tree)))
            DottedLine(dc, x, parts.row.top, x, parts.row.bottom, colour);
    }
}

void DrawButton(HDC dc, const TreeNode* node, const ItemParts& parts, int indent)
{
    // Centred in the cell: an indent of 19 leaves 5 pixels on each side of the 9.
    int left = parts.buttonLeft + (indent - buttonSize) / 2;
    int top = (parts.row.top + parts.row.bottom - buttonSize) / 2;
    RECT box{left, top, left + buttonSize, top + buttonSize};
    FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
    HBRUSH sign = GetSysColorBrush(COLOR_WINDOWTEXT);
    // A one pixel stroke with 2 pixels free at each end, the minus; the upright one below turns it
    // into a plus for a closed item.
    RECT across{left + 2, top + buttonSize / 2, left + buttonSize - 2, top + buttonSize / 2 + 1};
    FillRect(dc, &across, sign);
    if (!(node->state & TVIS_EXPANDED)) {
        RECT down{left + buttonSize / 2, top + 2, left + buttonSize / 2 + 1, top + buttonSize - 2};
        FillRect(dc, &down, sign);
    }
}

bool HighlightShown(HWND tree, const TreeState& state)
{
    return state.focused || (StyleOf(tree) & TVS_SHOWSELALWAYS);
}

void DrawItem(HWND tree, TreeState& state, HDC dc, const TreeNode* node, const ItemParts& parts,
              const NMTVCUSTOMDRAW& draw)
{
    DWORD style = StyleOf(tree);
    if (style & TVS_HASLINES)
        DrawLines(tree, state, dc, node, parts);
    if ((style & TVS_HASBUTTONS) && (node->parent != &state.root || RootColumn(tree)) && HasChildren(tree, node))
        DrawButton(dc, node, parts, state.indent);
    int middle = (parts.row.top + parts.row.bottom) / 2;
    if (HasStateImage(state, node)) {
        SIZE size = ImageSize(state.images[TVSIL_STATE]);
        // The index is in bits 12 to 15: 0x2000 draws image 2. Index 0 means none and is kept out
        // by HasStateImage.
        ImageList_Draw(state.images[TVSIL_STATE], static_cast<int>((node->state & TVIS_STATEIMAGEMASK) >> 12), dc,
                       parts.stateLeft, middle - size.cy / 2, ILD_TRANSPARENT);
    }
    if (HIMAGELIST images = state.images[TVSIL_NORMAL]; images != nullptr) {
        SIZE size = ImageSize(images);
        bool selected = (node->state & TVIS_SELECTED) != 0;
        ImageList_Draw(images, ItemImage(tree, node, selected), dc, parts.imageLeft, middle - size.cy / 2,
                       ILD_TRANSPARENT);
    }
    // A drop target takes the highlight over from the caret. The caret's own highlight stays
    // without focus under TVS_SHOWSELALWAYS.
    bool highlighted = (node->state & TVIS_DROPHILITED) ||
                       ((node->state & TVIS_SELECTED) && HighlightShown(tree, state) && state.dropTarget == nullptr);
    COLORREF text = draw.clrText;
    COLORREF background = draw.clrTextBk;
    // System colours replace what the parent set in draw, the button colours when the tree shows
    // the caret without focus.
    if (highlighted) {
        bool active = state.focused || (node->state & TVIS_DROPHILITED);
        text = GetSysColor(active ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
        background = GetSysColor(active ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    }
    RECT label = parts.text;
    // Widens the filled area and the focus frame; the text keeps its place.
    if (style & TVS_FULLROWSELECT)
        label.right = parts.row.right;
    HBRUSH fill = CreateSolidBrush(background);
    FillRect(dc, &label, fill);
    DeleteObject(fill);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    std::string caption = ItemText(tree, node);
    RECT inner{parts.text.left + textMargin, parts.text.top, parts.text.right, parts.text.bottom};
    DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &inner, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (node == state.selected && state.focused)
        DrawFocusRect(dc, &label);
}

void PaintItems(HWND tree, TreeState& state, HDC dc, LRESULT whole, HGDIOBJ controlFont, const RECT& client)
{
    std::vector<TreeNode*> rows = Rows(state);
    // One more than the whole rows, for the row cut off at the bottom edge.
    int last = std::min(static_cast<int>(rows.size()), state.top + VisibleCount(tree, state) + 1);
    for (int row = state.top; row < last; ++row) {
        TreeNode* node = rows[static_cast<size_t>(row)];
        ItemParts parts = PartsOf(tree, state, node, row);
        NMTVCUSTOMDRAW draw{};
        draw.nmcd.hdc = dc;
        draw.nmcd.rc = parts.row;
        draw.nmcd.dwItemSpec = reinterpret_cast<DWORD_PTR>(Handle(node));
        draw.nmcd.uItemState = ((node->state & TVIS_SELECTED) ? CDIS_SELECTED : 0) |
                               (node == state.selected && state.focused ? CDIS_FOCUS : 0) |
                               (IsWindowEnabled(tree) ? 0 : CDIS_DISABLED);
        draw.nmcd.lItemlParam = node->data;
        draw.clrText = Colour(state.textColour, IsWindowEnabled(tree) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
        draw.clrTextBk = Colour(state.background, COLOR_WINDOW);
        draw.iLevel = Depth(state, node);
        // Items are announced when the answer to CDDS_PREPAINT asked for it; otherwise they are
        // drawn the default way.
        LRESULT answer = (whole & CDRF_NOTIFYITEMDRAW) ? CustomDraw(tree, draw, CDDS_ITEMPREPAINT) : CDRF_DODEFAULT;
        // The parent's draw handler may have removed the item or the tree; the rest of the pass is
        // then dropped.
        if (State(tree) == nullptr || !state.live.count(node))
            return;
        if (!(answer & CDRF_SKIPDEFAULT))
            DrawItem(tree, state, dc, node, parts, draw);
        if (answer & CDRF_NOTIFYPOSTPAINT)
            CustomDraw(tree, draw, CDDS_ITEMPOSTPAINT);
        // A font the parent selected for this item must not carry over to the next.
        SelectObject(dc, controlFont);
        if (State(tree) == nullptr || !state.live.count(node))
            return;
    }
    (void)client;
}

void Paint(HWND tree, TreeState& state)
{
    PaintScope paint(tree, state.font);
    HDC dc = paint.Dc();
    RECT client = paint.Client();
    // The whole background is filled here, as WM_ERASEBKGND leaves it to painting.
    HBRUSH back = CreateSolidBrush(Colour(state.background, COLOR_WINDOW));
    FillRect(dc, &client, back);
    DeleteObject(back);
    NMTVCUSTOMDRAW draw{};
    draw.nmcd.hdc = dc;
    draw.nmcd.rc = client;
    LRESULT whole = CustomDraw(tree, draw, CDDS_PREPAINT);
    if (State(tree) == nullptr || (whole & CDRF_SKIPDEFAULT))
        return;
    state.painting = true;
    // The font is read after CDDS_PREPAINT, so one the parent selected there holds for the items
    // too.
    PaintItems(tree, state, dc, whole, GetCurrentObject(dc, OBJ_FONT), client);
    if (State(tree) == nullptr)
        return;
    state.painting = false;
    if (whole & CDRF_NOTIFYPOSTPAINT) {
        // Rebuilt, so nothing the parent wrote into draw at the first stage carries over.
        draw = NMTVCUSTOMDRAW{};
        draw.nmcd.hdc = dc;
        draw.nmcd.rc = client;
        CustomDraw(tree, draw, CDDS_POSTPAINT);
    }
}

// --- Messages ---

bool ItemMessage(HWND tree, TreeState& state, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer)
{
    // True means the message was handled and answer holds its result. Structures passed in lParam
    // are tested for null before use, and a null one answers 0.
    switch (message) {
    case TVM_INSERTITEMA:
        answer = lParam != 0 ? reinterpret_cast<LRESULT>(InsertItem(tree, state, *reinterpret_cast<const TVINSERTSTRUCTA*>(lParam)))
                             : 0;
        return true;
    case TVM_DELETEITEM: {
        // Null and TVI_ROOT both resolve to the root here, so a delete without a handle empties
        // the tree.
        TreeNode* node = ParentNode(state, reinterpret_cast<HTREEITEM>(lParam));
        answer = node != nullptr && DeleteItem(tree, state, node);
        return true;
    }
    case TVM_GETITEMA:
        answer = lParam != 0 && GetItem(tree, state, *reinterpret_cast<TVITEMA*>(lParam));
        return true;
    case TVM_SETITEMA:
        answer = lParam != 0 && SetItem(tree, state, *reinterpret_cast<const TVITEMA*>(lParam));
        return true;
    case TVM_GETITEMSTATE: {
        TreeNode* node = Node(state, reinterpret_cast<HTREEITEM>(wParam));
        answer = node != nullptr ? static_cast<LRESULT>(node->state & static_cast<UINT>(lParam)) : 0;
        return true;
    }
    case TVM_GETCOUNT:
        answer = static_cast<LRESULT>(state.live.size());
        return true;
    case TVM_GETNEXTITEM:
        answer = reinterpret_cast<LRESULT>(Handle(NextItem(state, static_cast<UINT>(wParam), reinterpret_cast<HTREEITEM>(lParam))));
        return true;
    case TVM_SELECTITEM:
        answer = Select(tree, state, static_cast<UINT>(wParam), reinterpret_cast<HTREEITEM>(lParam));
        return true;
    case TVM_EXPAND: {
        TreeNode* node = Node(state, reinterpret_cast<HTREEITEM>(lParam));
        answer = node != nullptr && Expand(tree, state, node, static_cast<UINT>(wParam));
        return true;
    }
    case TVM_SORTCHILDREN:
    case TVM_SORTCHILDRENCB: {
        const auto* call = message == TVM_SORTCHILDRENCB ? reinterpret_cast<const TVSORTCB*>(lParam) : nullptr;
        if (message == TVM_SORTCHILDRENCB && call == nullptr)
            return answer = FALSE, true;
        TreeNode* parent = ParentNode(state, call != nullptr ? call->hParent : reinterpret_cast<HTREEITEM>(lParam));
        // wParam asks for the whole subtree in the plain sort; a sort with a callback stays at one
        // level.
        if (parent != nullptr)
            Sort(tree, *parent, call == nullptr && wParam != 0, call);
        answer = parent != nullptr;
        return true;
    }
    case TVM_CREATEDRAGIMAGE: {
        TreeNode* node = Node(state, reinterpret_cast<HTREEITEM>(lParam));
        answer = node != nullptr ? reinterpret_cast<LRESULT>(CreateDragImage(tree, state, node)) : 0;
        return true;
    }
    default:
        return false;
    }
}

COLORREF SetColour(HWND tree, COLORREF& colour, LPARAM lParam)
{
    COLORREF previous = colour;
    colour = static_cast<COLORREF>(lParam);
    InvalidateRect(tree, nullptr, TRUE);
    return previous;
}

bool ViewMessage(HWND tree, TreeState& state, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer)
{
    switch (message) {
    case TVM_GETITEMRECT:
        answer = lParam != 0 && ItemRect(tree, state, *reinterpret_cast<RECT*>(lParam), wParam != 0);
        return true;
    case TVM_HITTEST:
        if (lParam != 0)
            HitTest(tree, state, *reinterpret_cast<TVHITTESTINFO*>(lParam));
        answer = lParam != 0 ? reinterpret_cast<LRESULT>(reinterpret_cast<TVHITTESTINFO*>(lParam)->hItem) : 0;
        return true;
    case TVM_ENSUREVISIBLE: {
        // Nonzero when the rows scrolled and nothing had to be expanded.
        TreeNode* node = Node(state, reinterpret_cast<HTREEITEM>(lParam));
        const int top = state.top;
        // Expansion shows as a changed row count, so an unchanged count with a different top means
        // a pure scroll.
        const size_t rows = node != nullptr ? Rows(state).size() : 0;
        const bool shown = node != nullptr && EnsureVisible(tree, state, node);
        answer = shown && State(tree) != nullptr && Rows(state).size() == rows && state.top != top;
        return true;
    }
    case TVM_GETVISIBLECOUNT:
        answer = VisibleCount(tree, state);
        return true;
    case TVM_GETINDENT:
        answer = state.indent;
        return true;
    case TVM_SETINDENT:
        // At least 13, so the 9 pixel button has 2 on each side; a request of 5 is raised to that.
        state.indent = std::max(static_cast<int>(wParam), buttonSize + 4);
        InvalidateRect(tree, nullptr, TRUE);
        return answer = 0, true;
    case TVM_GETITEMHEIGHT:
        answer = RowHeight(state);
        return true;
    case TVM_SETITEMHEIGHT:
        answer = RowHeight(state);
        // The low word is read as signed, so -1 arrives as -1 and brings back the automatic
        // height.
        state.itemHeight = static_cast<int>(static_cast<short>(LOWORD(static_cast<DWORD>(wParam))));
        Redraw(tree, state);
        return true;
    case TVM_SETIMAGELIST:
    case TVM_GETIMAGELIST:
        // Other indexes would read an unused slot or run past the array.
        if (wParam != TVSIL_NORMAL && wParam != TVSIL_STATE)
            return answer = 0, true;
        answer = reinterpret_cast<LRESULT>(state.images[wParam]);
        if (message == TVM_SETIMAGELIST) {
            state.images[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
            Redraw(tree, state);
        }
        return true;
    case TVM_SETBKCOLOR:
        answer = static_cast<LRESULT>(SetColour(tree, state.background, lParam));
        return true;
    case TVM_GETBKCOLOR:
        answer = static_cast<LRESULT>(state.background);
        return true;
    case TVM_SETTEXTCOLOR:
        answer = static_cast<LRESULT>(SetColour(tree, state.textColour, lParam));
        return true;
    case TVM_GETTEXTCOLOR:
        answer = static_cast<LRESULT>(state.textColour);
        return true;
    case TVM_SETLINECOLOR:
        answer = static_cast<LRESULT>(SetColour(tree, state.lineColour, lParam));
        return true;
    case TVM_GETLINECOLOR:
        answer = static_cast<LRESULT>(state.lineColour);
        return true;
    case TVM_SETINSERTMARK:
        return answer = TRUE, true;
    case TVM_EDITLABELA:
        answer = reinterpret_cast<LRESULT>(EditLabel(tree, state, Node(state, reinterpret_cast<HTREEITEM>(lParam))));
        return true;
    case TVM_GETEDITCONTROL:
        answer = reinterpret_cast<LRESULT>(state.edit);
        return true;
    case TVM_ENDEDITLABELNOW:
        // Noted before EndEdit clears it. A nonzero wParam cancels, zero keeps the text.
        answer = state.edit != nullptr;
        EndEdit(tree, wParam == 0);
        return true;
    default:
        return false;
    }
}

bool InputMessage(HWND tree, TreeState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        ButtonDown(tree, state, message == WM_LBUTTONDOWN ? VK_LBUTTON : VK_RBUTTON, lParam);
        return true;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        ButtonUp(tree, state, message == WM_LBUTTONUP ? VK_LBUTTON : VK_RBUTTON);
        return true;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        DoubleClick(tree, state, message == WM_LBUTTONDBLCLK ? VK_LBUTTON : VK_RBUTTON, lParam);
        return true;
    case WM_MOUSEMOVE:
        MouseMove(tree, state, lParam);
        return true;
    case WM_CAPTURECHANGED:
        // Losing the capture to another window calls the press off, so no drag or selection
        // follows.
        state.pressed = nullptr;
        return true;
    case WM_KEYDOWN:
        KeyDown(tree, state, wParam);
        return true;
    case WM_CHAR:
        TypeToItem(tree, state, wParam);
        return true;
    case WM_VSCROLL:
        Scroll(tree, state, wParam);
        return true;
    case WM_MOUSEWHEEL:
        ScrollTo(tree, state, state.top + WheelLines(wParam));
        return true;
    case WM_TIMER:
        if (wParam != editTimer)
            return false;
        // A window timer repeats, so it is stopped at its first tick.
        KillTimer(tree, editTimer);
        if (state.selected != nullptr)
            EditLabel(tree, state, state.selected);
        return true;
    default:
        return false;
    }
}

void Destroy(HWND tree, TreeState& state)
{
    KillTimer(tree, editTimer);
    EndEdit(tree, false);
    if (State(tree) == nullptr)
        return;
    // Deleting from the root sends TVN_DELETEITEM for each item, which lets the parent free the
    // data it attached while the handles still work.
    DeleteItem(tree, state, &state.root);
}

LRESULT TreeViewProcedure(HWND tree, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        // The state is made before the default handling, so it exists for the messages that
        // follow; a message arriving before this or after WM_NCDESTROY takes the default path
        // below.
        MakeState<TreeState>(tree);
        return DefWindowProcA(tree, message, wParam, lParam);
    }
    TreeState* state = State(tree);
    if (state == nullptr)
        return DefWindowProcA(tree, message, wParam, lParam);
    LRESULT answer = 0;
    if (FontMessage(tree, state->font, message, wParam, lParam, &answer)) {
        if (message == WM_SETFONT)
            Redraw(tree, *state);
        return answer;
    }
    // A handler that returns true may have let the parent destroy the tree, so the state is not
    // read after it.
    if (ItemMessage(tree, *state, message, wParam, lParam, answer) ||
        ViewMessage(tree, *state, message, wParam, lParam, answer))
        return answer;
    if (InputMessage(tree, *state, message, wParam, lParam))
        return 0;
    switch (message) {
    // Items go at WM_DESTROY, while the window can still notify; the state itself lasts until
    // WM_NCDESTROY.
    case WM_DESTROY:
        Destroy(tree, *state);
        return DefWindowProcA(tree, message, wParam, lParam);
    case WM_NCDESTROY:
        EndState<TreeState>(tree);
        return DefWindowProcA(tree, message, wParam, lParam);
    case WM_SIZE:
    case WM_STYLECHANGED:
        Redraw(tree, *state);
        return DefWindowProcA(tree, message, wParam, lParam);
    case WM_GETDLGCODE:
        // Keeps a dialog from taking arrow keys and characters for its own navigation.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        state->focused = message == WM_SETFOCUS;
        InvalidateRect(tree, nullptr, TRUE);
        NotifyCode(tree, state->focused ? NM_SETFOCUS : NM_KILLFOCUS);
        return 0;
    }
    case WM_ENABLE:
        InvalidateRect(tree, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND:
        // Reports the erase as done; Paint fills the background, which avoids a flash between the
        // two.
        return 1;
    case WM_PAINT:
        Paint(tree, *state);
        return 0;
    default:
        return DefWindowProcA(tree, message, wParam, lParam);
    }
}

}  // namespace

void RegisterTreeView()
{
    // CS_DBLCLKS is what makes the system send the double-click messages that DoubleClick depends
    // on.
    RegisterControlClass(WC_TREEVIEWA, &FrameworkAware<TreeViewProcedure>, CS_DBLCLKS, IDC_ARROW, COLOR_WINDOW);
}

}  // namespace controls
