#include "ShellFolder.h"

#include "ShellFolders.h"
#include "Shortcuts.h"

CShellFolder::CShellFolder(CCABFileObject& creator)
    : CCABFileItem(creator),
      m_subFolders(CRef<CShellFolders>::Adopt(new CShellFolders(*this))),
      m_shortcuts(CRef<CShortcuts>::Adopt(new CShortcuts(*this))) {}

CShellFolder::~CShellFolder() = default;

void CShellFolder::OnFinalRelease() {
    m_subFolders = nullptr;
    m_shortcuts = nullptr;
    CCABFileItem::OnFinalRelease();
}

IDispatch* CShellFolder::GetSubFoldersDispatch() { return m_subFolders->GetIDispatch(TRUE); }

IDispatch* CShellFolder::GetShortcutsDispatch() { return m_shortcuts->GetIDispatch(TRUE); }

const disp::DispTable& CShellFolder::Dispatch() {
    using C = CShellFolder;
    static const auto table = disp::table<C>(
        CCABFileObject::Dispatch(),
        disp::Interface(IID_ICABShellFolder, u"ICABShellFolder")
            .Without(kReportId)
            .Help(u"A folder of the user's shell that holds shortcuts and sub-folders."),
        disp::get(u"Name", DISPID_VALUE, &CCABFileObject::GetName), disp::field(u"DisplayName", 1, &C::m_displayName),
        disp::get(u"SubFolders", 2, &C::GetSubFoldersDispatch).As(u"ICABShellFolders"),
        disp::get(u"Shortcuts", 3, &C::GetShortcutsDispatch).As(u"IShortcuts"),
        disp::field(u"Shared", 4, &C::m_shared));
    return table;
}

// The record is written as: the texts, the shortcuts, then the stored
// sub-folders depth first.
const CRecordLayout<CShellFolder>& CShellFolder::Layout() {
    using L = CRecordLayout<CShellFolder>;
    using R = ShellFolderRecord;
    using C = CShellFolder;
    static const L layout = [] {
        L::Field name = L::Name(R::Name);
        name.write = &C::WriteName;
        name.read = &C::ReadName;
        L::Field displayName = L::Text(R::DisplayName, &C::m_displayName);
        displayName.write = &C::WriteDisplayName;
        return L(R::Size,
                 {std::move(name), std::move(displayName),
                  L::Table(R::SubFolderCount, R::SubFolders, &C::m_subFolders, &C::m_shared),
                  L::Table(R::ShortcutCount, R::Shortcuts, &C::m_shortcuts)},
                 L::Order(R::Name, R::DisplayName, R::ShortcutCount, R::SubFolderCount));
    }();
    return layout;
}

// A predefined folder keeps its own name and stores none.
void CShellFolder::WriteName(CMediaDir& builder, DWORD record) {
    builder.Set(record, ShellFolderRecord::Name, m_predefined ? 0 : builder.AddString(GetName()));
}

void CShellFolder::ReadName(const CRecordView& record) {
    if (m_predefined)
        return;
    LPCSTR name = record.String(ShellFolderRecord::Name);
    SetName(name ? name : "");
}

// A predefined folder stores a display name only when it was given one, so
// that what a client set is kept and an untouched tree is stored as before.
void CShellFolder::WriteDisplayName(CMediaDir& builder, DWORD record) {
    const bool stored = !m_predefined || !m_displayName.IsEmpty();
    builder.Set(record, ShellFolderRecord::DisplayName, stored ? builder.AddString(m_displayName) : 0);
}
