#include "Shortcut.h"

#include "FileGroupRefs.h"

namespace {

// The bit of the stored style that holds NOT Uninstallable.
constexpr WORD kNotUninstallable = 0x0002;

}  // namespace

CShortcut::CShortcut(CCABFileObject& creator)
    : CCABFileItem(creator), m_fileGroups(CRef<CFileGroupRefs>::Adopt(new CFileGroupRefs(*this))) {}

CShortcut::~CShortcut() = default;

void CShortcut::OnFinalRelease() {
    m_fileGroups = nullptr;
    CCABFileItem::OnFinalRelease();
}

IDispatch* CShortcut::GetFileGroupsDispatch() { return m_fileGroups->GetIDispatch(TRUE); }

const disp::DispTable& CShortcut::Dispatch() {
    using C = CShortcut;
    static const auto table = disp::table<C>(
        CCABFileObject::Dispatch(),
        disp::Interface(IID_IShortcut, u"IShortcut")
            .Without(kReportId)
            .Help(u"A shortcut an installation creates: its target, parameters, icon and window."),
        disp::get(u"Name", DISPID_VALUE, &CCABFileObject::GetName),
        disp::field(u"DisplayName", 1, &C::m_displayName), disp::field(u"Style", 2, &C::m_style).As(u"ShortcutStyles"),
        disp::field(u"Target", 3, &C::m_target), disp::field(u"SeparateMemSpace", 4, &C::m_separateMemSpace),
        disp::field(u"Parameters", 5, &C::m_parameters), disp::field(u"StartIn", 6, &C::m_startIn),
        disp::field(u"ShortcutKey", 7, &C::m_shortcutKey), disp::field(u"Window", 8, &C::m_window).As(u"WindowTypes"),
        disp::field(u"IconFile", 9, &C::m_iconFile), disp::field(u"IconIndex", 10, &C::m_iconIndex),
        disp::field(u"Replace", 11, &C::m_replace),
        disp::get(u"FileGroups", 12, &C::GetFileGroupsDispatch).As(u"IFileGroupRefs"),
        disp::field(u"Type", 13, &C::m_type).As(u"ShortcutTypes"),
        disp::field(u"Uninstallable", 14, &C::m_uninstallable));
    return table;
}

// The texts are pooled first, then the numbers and flags, then the groups.
const CRecordLayout<CShortcut>& CShortcut::Layout() {
    using L = CRecordLayout<CShortcut>;
    using R = ShortcutRecord;
    using C = CShortcut;
    static const L layout(
        R::Size,
        {L::Name(R::Name), L::Text(R::DisplayName, &C::m_displayName),
         L::Custom(R::Style.at, R::Style.width, &C::WriteStyle, &C::ReadStyle), L::Text(R::Target, &C::m_target),
         L::Int(R::SeparateMemSpace, &C::m_separateMemSpace), L::Text(R::Parameters, &C::m_parameters),
         L::Text(R::StartIn, &C::m_startIn), L::Text(R::ShortcutKey, &C::m_shortcutKey),
         L::Int(R::Window, &C::m_window), L::Text(R::IconFile, &C::m_iconFile), L::Int(R::IconIndex, &C::m_iconIndex),
         L::Int(R::Type, &C::m_type), L::Int(R::Replace, &C::m_replace),
         L::Table(R::FileGroupCount, R::FileGroups, &C::m_fileGroups)},
        L::Order(R::Name, R::DisplayName, R::Target, R::Parameters, R::StartIn, R::ShortcutKey, R::IconFile, R::Style,
                 R::SeparateMemSpace, R::Window, R::IconIndex, R::Replace, R::Type, R::FileGroupCount));
    return layout;
}

// Bit 1 of the stored style is NOT Uninstallable, whatever the style holds.
void CShortcut::WriteStyle(CMediaDir& builder, DWORD record) {
    const WORD style = static_cast<WORD>(static_cast<WORD>(m_style) & ~kNotUninstallable);
    builder.Set(record, ShortcutRecord::Style, static_cast<WORD>(m_uninstallable ? style : style | kNotUninstallable));
}

// The style keeps the stored bit too.
void CShortcut::ReadStyle(const CRecordView& record) {
    const WORD stored = record.Get(ShortcutRecord::Style);
    m_style = static_cast<int16_t>(stored);
    m_uninstallable = (stored & kNotUninstallable) == 0;
}
