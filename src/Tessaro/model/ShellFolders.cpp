#include "ShellFolders.h"

#include "ErrorRecord.h"
#include "Shortcut.h"
#include "StoredTree.h"

#include "storage/HeaderImageCheck.h"

#include <utility>
#include <vector>

namespace {

// The predefined folders: each one's name and the one it lies in (none for a
// root folder), in the order of the block.
struct PredefinedFolder {
    LPCSTR name;
    int parent;
};
constexpr PredefinedFolder kPredefined[ShellFolderBlock::Count] = {
    {"Desktop", -1}, {"Start Menu", -1}, {"Programs", 1}, {"Startup", 2}};

void CheckShortcuts(CStoredTree& tree, const CRecordView& folder) {
    const DWORD count = folder.Get(ShellFolderRecord::ShortcutCount);
    const CRecordView shortcuts = folder.Table(ShellFolderRecord::Shortcuts, count, kTableEntrySize);
    for (DWORD i = 0; i < count; ++i) {
        const CRecordView shortcut = tree.Enter<CShortcut>(shortcuts, i);
        tree.CheckNames(shortcut, ShortcutRecord::FileGroups, shortcut.Get(ShortcutRecord::FileGroupCount));
    }
}

}  // namespace

void CShellFolders::OnFinalRelease() {
    m_tearingDown = true;
    CCABFileCollectionImpl::OnFinalRelease();
}

void CShellFolders::MakePredefined() {
    Predefined made{};
    for (DWORD i = 0; i < ShellFolderBlock::Count; ++i) {
        const PredefinedFolder& folder = kPredefined[i];
        CShellFolders& in = folder.parent < 0 ? *this : made[static_cast<size_t>(folder.parent)]->GetSubFolders();
        made[i] = in.CreateItem(folder.name);
        made[i]->SetName(folder.name);
        made[i]->SetPredefined();
    }
}

CShellFolders::Predefined CShellFolders::GetPredefined() {
    Predefined found{};
    for (DWORD i = 0; i < ShellFolderBlock::Count; ++i) {
        const PredefinedFolder& folder = kPredefined[i];
        CShellFolders& in = folder.parent < 0 ? *this : found[static_cast<size_t>(folder.parent)]->GetSubFolders();
        found[i] = in.Find(folder.name);
        if (found[i] == nullptr || !found[i]->IsPredefined())
            throw _Error("", errInternal, "ShellFolders", __LINE__);
    }
    return found;
}

DWORD CShellFolders::WritePredefined(CMediaDir& builder) {
    CheckRootsStorable();
    const DWORD block = builder.AllocOffsets(ShellFolderBlock::Count);
    const Predefined folders = GetPredefined();
    for (DWORD i = 0; i < ShellFolderBlock::Count; ++i)
        builder.Set(block, TableEntry(i), folders[i]->WriteRecord(builder));
    return block;
}

// The root collection has no record of its own: a folder added to it beside
// Desktop and Start Menu has nowhere to go, and is refused rather than dropped.
void CShellFolders::CheckRootsStorable() const {
    for (const auto& [name, folder] : GetItems()) {
        if (folder->IsPredefined())
            continue;
        const CString wrong = "the shell folder '" + folder->GetName() +
                              "' lies beside the predefined roots, where a cabinet has no place for it";
        throw _Error::InvalidArgument(folder->GetName(), "Add", wrong);
    }
}

void CShellFolders::LoadPredefined(const CRecordView& owner, RefField block) {
    const CRecordView stored = owner.Record(block, ShellFolderBlock::Size);
    if (stored.IsNone())
        return;
    CheckStored(stored);
    const Predefined folders = GetPredefined();
    for (DWORD i = 0; i < ShellFolderBlock::Count; ++i) {
        const CRecordView record = stored.Record(TableEntry(i), ShellFolderRecord::Size);
        if (!record.IsNone())
            folders[i]->Load(record);
    }
}

// Folders and shortcuts each once, walked with a stack of their own and no
// deeper than a real tree.
void CShellFolders::CheckStored(const CRecordView& block) {
    CStoredTree tree;
    std::vector<std::pair<CRecordView, DWORD>> pending;
    for (DWORD i = 0; i < ShellFolderBlock::Count; ++i) {
        const CRecordView root = block.Record(TableEntry(i), ShellFolderRecord::Size);
        if (!root.IsNone())
            pending.emplace_back(tree.Enter<CShellFolder>(root), 0);
    }
    while (!pending.empty()) {
        const auto [folder, depth] = pending.back();
        pending.pop_back();
        CheckShortcuts(tree, folder);
        const DWORD count = folder.Get(ShellFolderRecord::SubFolderCount) & kCountMask;
        const CRecordView subFolders = folder.Table(ShellFolderRecord::SubFolders, count, kTableEntrySize);
        if (count != 0 && depth == CHeaderImageCheck::kMaxFolderDepth)
            CRecordView::Corrupted();
        for (DWORD i = 0; i < count; ++i)
            pending.emplace_back(tree.Enter<CShellFolder>(subFolders, i), depth + 1);
    }
}

const disp::DispTable& CShellFolders::Dispatch() {
    static const auto table = disp::table<CShellFolders>(
        CCABFileCollection::Dispatch(),
        ItemsInterface(IID_ICABShellFolders, u"ICABShellFolders", u"ICABShellFolder").Without(kReportId)
            .Help(u"Shell folders: the cabinet's root folders, or a folder's sub-folders. The predefined folders "
                  u"cannot be removed."));
    return table;
}
