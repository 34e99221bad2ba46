#include "Component.h"

#include "CABFile.h"
#include "CABProperties.h"
#include "ComponentRefs.h"
#include "Components.h"
#include "EngineStrings.h"
#include "ErrorRecord.h"
#include "FileGroupRefs.h"
#include "ReportStrings.h"
#include "storage/MediaLibraryWrite.h"

#include "platform/Guid.h"
#include "platform/Text.h"

#include <md5.h>

#include <algorithm>
#include <cstring>

namespace {

// The 16 stored bytes of a GUID text without braces; zeros for an empty text
// or one that is no GUID.
void StoreGUID(const CString& text, BYTE* bytes) {
    GUID guid = GUID_NULL;
    if (UuidFromStringA(reinterpret_cast<RPC_CSTR>(const_cast<char*>(static_cast<LPCSTR>(text))), &guid) != RPC_S_OK)
        guid = GUID_NULL;
    StoreLE<DWORD>(bytes, guid.Data1);
    StoreLE<WORD>(bytes + 4, guid.Data2);
    StoreLE<WORD>(bytes + 6, guid.Data3);
    std::copy(std::begin(guid.Data4), std::end(guid.Data4), bytes + 8);
}

// Lower-case hexadecimal digits, no braces.
CString GUIDText(const BYTE* bytes) {
    GUID guid;
    guid.Data1 = LoadLE<DWORD>(bytes);
    guid.Data2 = LoadLE<WORD>(bytes + 4);
    guid.Data3 = LoadLE<WORD>(bytes + 6);
    std::copy(bytes + 8, bytes + 16, std::begin(guid.Data4));
    RPC_CSTR text = nullptr;
    if (UuidToStringA(&guid, &text) != RPC_S_OK)
        throw std::bad_alloc();
    const CString result(reinterpret_cast<LPCSTR>(text));
    RpcStringFreeA(&text);
    return result;
}

template <DWORD N>
CRecordLayout<CComponent>::Field GUIDField(BytesField<N> field, CString CComponent::*member) {
    return CRecordLayout<CComponent>::Custom(
        field.at, N,
        [field, member](CComponent& component, CMediaDir& builder, DWORD record) {
            BYTE bytes[N];
            StoreGUID(component.*member, bytes);
            builder.Set(record, field, bytes);
        },
        [field, member](CComponent& component, const CRecordView& record) {
            component.*member = GUIDText(record.Get(field));
        });
}

template <DWORD N>
CRecordLayout<CComponent>::Field Zeros(BytesField<N> field) {
    return CRecordLayout<CComponent>::Custom(
        field.at, N,
        [field](CComponent&, CMediaDir& builder, DWORD record) {
            static const BYTE zeros[N] = {};
            builder.Set(record, field, zeros);
        },
        [](CComponent&, const CRecordView&) {});
}

// The part of a full name after its last backslash.
LPCSTR LastName(LPCSTR fullName) {
    const unsigned char* backslash = _mbsrchr(reinterpret_cast<const unsigned char*>(fullName), '\\');
    return backslash != nullptr ? reinterpret_cast<LPCSTR>(backslash + 1) : fullName;
}

}  // namespace

// A sub-component made by its parent's load and the record it loads from.
struct CComponent::Child {
    CComponent* component;
    CRecordView record;
};

CComponent::CComponent(CCABFileObject& creator)
    : CCABFileItem(creator),
      m_properties(CRef<CCABProperties>::Adopt(new CCABProperties(*this))),
      m_subComponents(CRef<CComponents>::Adopt(new CComponents(*this))),
      m_fileGroups(CRef<CFileGroupRefs>::Adopt(new CFileGroupRefs(*this))),
      m_required(CRef<CComponentRefs>::Adopt(new CComponentRefs(*this))) {}

void CComponent::OnFinalRelease() {
    m_subComponents = nullptr;
    m_fileGroups = nullptr;
    m_required = nullptr;
    m_properties = nullptr;
    CCABFileItem::OnFinalRelease();
}

const disp::DispTable& CComponent::Dispatch() {
    using C = CComponent;
    static const auto table = disp::table<C>(
        CCABFileObject::Dispatch(),
        disp::Interface(IID_IComponent, u"IComponent")
            .Help(u"A component: an installable unit with its file groups, the components it requires, its "
                  u"sub-components and its properties; a feature in the engine's texts."),
        disp::get(u"SubComponents", 0, &C::GetSubComponentsDispatch).As(u"IComponents"),
        disp::field(u"Description", 1, &C::m_description), disp::field(u"StatusText", 2, &C::m_statusText),
        disp::field(u"Misc", 3, &C::m_misc), disp::field(u"DisplayName", 4, &C::m_displayName),
        disp::field(u"FTP", 5, &C::m_ftp), disp::field(u"HTTP", 6, &C::m_http),
        disp::getput(u"FolderOnCDROM", 7, &C::GetFolderOnCDROM, &C::SetFolderOnCDROM)
            .Help(u"The folder, on the disk, of the component's files when they are stored as plain files."),
        disp::field(u"Visible", 9, &C::m_visible),
        disp::field(u"Need", 11, &C::m_need).As(u"ComponentNeedTypes"),
        disp::get(u"FileGroups", 12, &C::GetFileGroupsDispatch)
            .As(u"IFileGroupRefs")
            .Help(u"The file groups whose files belong to the component."),
        disp::get(u"Name", 13, &C::GetShortName).Help(u"The last part of the full name."),
        disp::get(u"RequiredComponents", 14, &C::GetRequiredDispatch).As(u"IComponentRefs"),
        disp::get(u"FullName", 15, &CCABFileObject::GetName)
            .Help(u"The names of the component's ancestors and its own, joined by backslashes."),
        disp::put(u"Password", 16, &C::SetPassword)
            .Help(u"Unlocks a password-protected component for the life of the object; a wrong password fails."),
        disp::getput(u"DataAsFiles", 17, &C::GetDataAsFiles, &C::SetDataAsFiles)
            .Help(u"The files are stored as plain files under FolderOnCDROM, not in the data volumes."),
        disp::getput(u"Encrypted", 18, &C::GetEncrypted, &C::SetEncrypted)
            .Help(u"The component's file groups are stored scrambled."),
        disp::get(u"Style", 19, &C::GetStyleValue)
            .As(u"ComponentStyles")
            .Help(u"The style flags as last loaded or saved."),
        disp::method(u"NewPassword", 20, &C::NewPassword)
            .Args(u"OldPassword", u"NewPassword")
            .Help(u"Changes the password; an empty new password removes the protection."),
        disp::field(u"Volatile", 21, &C::m_volatile), disp::field(u"Object", 22, &C::m_object),
        disp::get(u"CABProperties", 23, &C::GetPropertiesDispatch).As(u"ICABProperties"),
        disp::field(u"GUID", 24, &C::m_guid),
        disp::field(u"ObjectStyle", 25, &C::m_objectStyle).As(u"ObjectStyles"),
        disp::field(u"BuildGUID", 26, &C::m_buildGuid),
        disp::field(u"HandlerOnInstalling", 27, &C::m_handlerOnInstalling),
        disp::field(u"HandlerOnInstalled", 28, &C::m_handlerOnInstalled),
        disp::field(u"HandlerOnUninstalling", 29, &C::m_handlerOnUninstalling),
        disp::field(u"HandlerOnUninstalled", 30, &C::m_handlerOnUninstalled),
        disp::field(u"SplitBefore", 31, &C::m_splitBefore).Help(u"A new data volume starts before the component."),
        disp::field(u"SplitAfter", 32, &C::m_splitAfter).Help(u"A new data volume starts after the component."),
        disp::field(u"SplitNotAllowed", 33, &C::m_splitNotAllowed)
            .Help(u"The component's files are never cut at the end of a disk."),
        disp::field(u"SplitBeforeNotAllowed", 34, &C::m_splitBeforeNotAllowed)
            .Help(u"The disk never changes before the component."),
        disp::field(u"ObjVer", 35, &C::m_objVer));
    return table;
}

// The reference tables and the sub-components are loaded by Load itself, in
// the order that lets references find the sub-components made.
const CRecordLayout<CComponent>& CComponent::Layout() {
    using L = CRecordLayout<CComponent>;
    using R = ComponentRecord;
    using C = CComponent;
    static const L layout(
        R::Size,
        {L::Name(R::FullName), L::Text(R::Description, &C::m_description), L::Text(R::StatusText, &C::m_statusText),
         L::Int(R::Need, &C::m_need),
         L::LoadedApart(L::Custom(R::Password.at, R::Password.width, &C::WritePassword, nullptr)),
         L::Text(R::Misc, &C::m_misc),
         L::LoadedApart(L::Custom(R::ChainPosition.at, R::ChainPosition.width, &C::WriteChainPosition, nullptr)),
         L::Text(R::DisplayName, &C::m_displayName), L::Text(R::FolderOnCDROM, &C::m_folderOnCDROM),
         L::Text(R::HTTP, &C::m_http), L::Text(R::FTP, &C::m_ftp), GUIDField(R::GUID, &C::m_guid),
         GUIDField(R::BuildGUID, &C::m_buildGuid), L::Text(R::Object, &C::m_object),
         L::Custom(
             R::Reserved76.at, R::Reserved76.width,
             [](C&, CMediaDir& builder, DWORD record) { builder.Set(record, R::Reserved76, 0); },
             [](C&, const CRecordView&) {}),
         L::Int(R::ObjectStyle, &C::m_objectStyle),
         L::Bits(R::Style,
                 {{cmpPasswordProtected, &C::m_protected},
                  {cmpNotPasswordProtected, &C::m_protected, true, true},
                  {cmpDataAsFiles, &C::m_dataAsFiles},
                  {cmpVisible, &C::m_visible},
                  {cmpEncrypted, &C::m_encrypted},
                  {cmpVolatile, &C::m_volatile},
                  {cmpSplitBefore, &C::m_splitBefore},
                  {cmpSplitAfter, &C::m_splitAfter},
                  {cmpSplitNotAllowed, &C::m_splitNotAllowed},
                  {cmpSplitBeforeNotAllowed, &C::m_splitBeforeNotAllowed}},
                 &C::m_style),
         Zeros(R::Reserved81), L::Text(R::ObjVer, &C::m_objVer),
         L::Table(R::PropertyCount, R::Properties, &C::m_properties),
         L::LoadedApart(L::Table(R::FileGroupCount, R::FileGroups, &C::m_fileGroups)),
         L::LoadedApart(L::Table(R::RequiredCount, R::Required, &C::m_required)),
         L::LoadedApart(L::Custom(R::SubComponentCount.at, R::SubComponentCount.width + R::SubComponents.width,
                                  &C::WriteSubComponents, nullptr)),
         L::Text(R::HandlerOnInstalling, &C::m_handlerOnInstalling),
         L::Text(R::HandlerOnInstalled, &C::m_handlerOnInstalled),
         L::Text(R::HandlerOnUninstalling, &C::m_handlerOnUninstalling),
         L::Text(R::HandlerOnUninstalled, &C::m_handlerOnUninstalled)},
        L::Order(R::Style, R::Need, R::FullName, R::Description, R::StatusText, R::Misc, R::DisplayName, R::FTP,
                 R::HTTP, R::FolderOnCDROM, R::Object, R::HandlerOnInstalling, R::HandlerOnInstalled,
                 R::HandlerOnUninstalling, R::HandlerOnUninstalled, R::Reserved81, R::ObjVer, R::Reserved76,
                 R::ObjectStyle, R::Password, R::GUID, R::BuildGUID, R::ChainPosition, R::FileGroupCount,
                 R::RequiredCount, R::SubComponentCount, R::PropertyCount));
    return layout;
}

DWORD CComponent::WriteRecord(CMediaDir& builder) {
    const DWORD record = Layout().Write(*this, builder);
    builder.AddComponent(GetName(), record);
    m_subComponents->WriteTable(builder);
    return record;
}

// The stored form follows the header being written: a protected component's
// digest from engine 7.01 on, its text before (and always for an unprotected
// one). A locked component whose text is not known cannot be written as text.
void CComponent::WritePassword(CMediaDir& builder, DWORD record) {
    DWORD password = 0;
    if (m_protected && builder.Context().engineVersion >= kDigestEngineVersion) {
        const Digest digest = m_digestMode ? m_digest : DigestOf(m_passwordText);
        password = builder.AddData(digest.data(), static_cast<DWORD>(digest.size()));
    } else {
        if (m_protected && !m_textKnown)
            CheckAccess();
        password = builder.AddString(m_passwordText);
    }
    builder.Set(record, ComponentRecord::Password, password);
}

void CComponent::ReadPassword(const CRecordView& record) {
    if (m_digestMode && m_protected) {
        const CRecordView digest = record.Record(ComponentRecord::Password, static_cast<DWORD>(m_digest.size()));
        if (digest.IsNone())
            CRecordView::Corrupted();
        const BYTE* bytes = digest.Bytes(0, static_cast<DWORD>(m_digest.size()));
        std::copy(bytes, bytes + m_digest.size(), m_digest.begin());
        m_textKnown = false;
        return;
    }
    LPCSTR text = record.String(ComponentRecord::Password);
    m_passwordText = text ? text : "";
    m_textKnown = true;
}

// The records are chained in the order written: 0 for the first, then one more each.
void CComponent::WriteChainPosition(CMediaDir& builder, DWORD record) {
    const bool first = builder.Get(0, CABDescriptor::FirstComponent) == 0;
    const WORD position =
        first ? 0 : static_cast<WORD>(builder.Get(builder.GetLastComponent(), ComponentRecord::ChainPosition) + 1);
    builder.Set(record, ComponentRecord::ChainPosition, position);
}

void CComponent::WriteSubComponents(CMediaDir& builder, DWORD record) {
    const CString what = "sub-components of '" + GetName() + "'";
    builder.Set(record, ComponentRecord::SubComponentCount,
                CountToStore<WORD>(static_cast<size_t>(m_subComponents->GetCount()), what));
    builder.Set(record, ComponentRecord::SubComponents, m_subComponents->WriteFullNames(builder));
    WriteNewFileGroups(builder);
}

void CComponent::WriteNewFileGroups(CMediaDir& builder) {
    for (const auto& [name, group] : m_fileGroups->GetItems()) {
        if (builder.FindFileGroup(group->GetName()) != 0)
            continue;
        group->ApplyEncryption(m_encrypted);
        group->SetDataAsFilesFolder(m_dataAsFiles ? static_cast<LPCSTR>(m_folderOnCDROM) : nullptr);
        group->WriteRecord(builder);
    }
}

void CComponent::WriteFileGroups(CMediaDir& builder) {
    for (const auto& [name, group] : m_fileGroups->GetItems())
        group->WriteFileDescriptors(builder, m_dataAsFiles);
    m_subComponents->WriteFileGroups(builder);
}

void CComponent::TransferFiles(CMediaLibraryWrite& writer) {
    CCABFile& cabinet = GetCABFileOrFail();
    cabinet.SetNoSplit(m_splitNotAllowed);
    cabinet.FireEvent(eventStartTransferComponent, {_variant_t(static_cast<LPCSTR>(GetName()))});
    StartVolumeBefore(writer);
    if (m_dataAsFiles && !m_splitNotAllowed)
        FitDataAsFiles(writer);
    for (const auto& [name, group] : m_fileGroups->GetItems())
        group->TransferFiles(writer, m_dataAsFiles ? static_cast<LPCSTR>(m_folderOnCDROM) : nullptr);
    if (m_splitAfter) {
        writer.CloseVolume();
        writer.NewVolume(false);
    }
    m_subComponents->TransferFiles(writer);
}

// A full disk is left for the next one, unless the component may not begin
// a volume of its own.
void CComponent::StartVolumeBefore(CMediaLibraryWrite& writer) {
    if (m_splitBefore) {
        writer.CloseVolume();
        writer.NewVolume(false);
    } else if (!m_splitBeforeNotAllowed && writer.GetFreeSpace() <= 0) {
        writer.CloseVolume();
        writer.NewVolume(true);
    }
}

void CComponent::FitDataAsFiles(CMediaLibraryWrite& writer) {
    ULONGLONG total = 0;
    for (const auto& [name, group] : m_fileGroups->GetItems())
        total += group->GetDiskSize();
    const auto exceeds = [&] {
        const LONGLONG free = writer.GetFreeSpace();
        return free < 0 || total > static_cast<ULONGLONG>(free);
    };
    if (!exceeds())
        return;
    writer.CloseVolume();
    writer.NewVolume(true);
    if (exceeds())
        throw _Error(IDS_NO_SYSTEM_ERROR, "TransferFiles", errMediaTooSmall, static_cast<LPCSTR>(GetName()),
                     static_cast<int>(writer.GetDiskNumber()));
}

// Depth first with a stack of its own: each component's fields, then its
// sub-components one by one, each with its whole tree, then its references.
void CComponent::Load(const CRecordView& record, DWORD digestFlag) {
    if (record.IsNone())
        return;
    CComponentNames& names = GetCABFileOrFail().GetComponentNames();
    CComponentNames::Load load(names);
    struct Level {
        CRef<CComponent> component;
        CRecordView record;
        CRecordView subComponents;
        DWORD next;
    };
    std::vector<Level> levels;
    const auto enter = [&](CComponent& component, const CRecordView& stored) {
        if (levels.size() >= kMaxComponentDepth)
            CRecordView::Corrupted();
        names.MarkLoaded(stored);
        component.LoadFields(stored, digestFlag);
        const WORD count = stored.Get(ComponentRecord::SubComponentCount);
        levels.push_back({CRef<CComponent>(&component), stored,
                          stored.Table(ComponentRecord::SubComponents, count, kTableEntrySize), 0});
    };
    enter(*this, record);
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next < level.subComponents.GetCount(kTableEntrySize)) {
            const Child child =
                level.component->CreateSubComponent(level.subComponents.String(TableEntry(level.next++)));
            if (!child.record.IsNone())
                enter(*child.component, child.record);
        } else {
            level.component->LoadReferences(level.record);
            levels.pop_back();
        }
    }
    load.Finish();
}

void CComponent::LoadStored() {
    CCABFile& cabinet = GetCABFileOrFail();
    const CRecordView record = cabinet.GetReader().FindComponent(GetName());
    if (!record.IsNone() && !cabinet.GetComponentNames().IsLoaded(record))
        Load(record, cabinet.GetPasswordDigestFlag());
}

void CComponent::LoadFields(const CRecordView& record, DWORD digestFlag) {
    m_digestMode = (digestFlag & 0xFFFF) == 0xFFFF;
    Layout().Read(*this, record);
    ReadPassword(record);
    m_subComponents->SetPrefix(GetName() + "\\");
}

void CComponent::LoadReferences(const CRecordView& record) {
    m_required->LoadTable(record, ComponentRecord::Required, record.Get(ComponentRecord::RequiredCount));
    m_fileGroups->LoadTable(record, ComponentRecord::FileGroups, record.Get(ComponentRecord::FileGroupCount));
    m_unlocked = false;
}

// A sub-component entry that names nothing is corrupt; one that no record
// answers is a sub-component with nothing stored but its name.
CComponent::Child CComponent::CreateSubComponent(LPCSTR entry) {
    if (entry == nullptr)
        CRecordView::Corrupted();
    const CRecordView record = GetCABFileOrFail().GetReader().FindComponent(entry);
    CComponent* child = record.IsNone() ? m_subComponents->AddNamed(LastName(entry))
                                        : m_subComponents->CreateItem(LastName(entry));
    return {child, record};
}

void CComponent::LeaveCABFile() {
    for (const auto& [name, child] : m_subComponents->GetItems())
        child->LeaveCABFile();
    m_referrers.RemoveFromAll(GetName());
    m_required->RemoveAll();
    m_fileGroups->RemoveAll();
    if (CCABFile* cabinet = GetCABFile(); cabinet != nullptr && cabinet->GetComponentNames().Find(GetName()) == this)
        cabinet->GetComponentNames().Erase(GetName());
    for (CCABFileObject* object : std::initializer_list<CCABFileObject*>{this, m_subComponents.Get(), m_required.Get(),
                                                                          m_fileGroups.Get(), m_properties.Get()})
        object->ForgetCABFile();
}

void CComponent::CheckAccess() {
    if (!IsAccessible())
        throw _Error(IDS_NO_SYSTEM_ERROR, GetName(), errComponentAccessDenied, GetName());
}

CComponent::Digest CComponent::DigestOf(const CString& text) {
    Digest digest;
    MD5_CTX context;
    MD5Init(&context);
    MD5Update(&context, reinterpret_cast<const uint8_t*>(static_cast<LPCSTR>(text)),
              static_cast<size_t>(text.GetLength()));
    MD5Final(digest.data(), &context);
    return digest;
}

bool CComponent::Opens(const CString& password) const {
    return m_digestMode ? DigestOf(password) == m_digest : password == m_passwordText;
}

// The messages name the component only, never a password or its digest.
void CComponent::CheckPassword(const CString& password) {
    if (!Opens(password))
        throw _Error(IDS_NO_SYSTEM_ERROR, GetName(), errComponentPassword, GetName());
}

// The text that opened a digest is kept, so that the component can be
// written into a header that stores texts.
void CComponent::SetPassword(const CString& password) {
    if (m_protected) {
        CheckPassword(password);
        m_passwordText = password;
        m_textKnown = true;
    }
    m_unlocked = true;
}

void CComponent::NewPassword(const CString& oldPassword, const CString& newPassword) {
    if (m_protected)
        CheckPassword(oldPassword);
    m_passwordText = newPassword;
    m_textKnown = true;
    m_unlocked = true;
    m_protected = !newPassword.IsEmpty();
    m_style = static_cast<WORD>(m_protected ? m_style | cmpPasswordProtected : m_style & ~cmpPasswordProtected);
    if (m_protected && m_digestMode)
        m_digest = DigestOf(newPassword);
}

void CComponent::SetDataAsFiles(disp::Bool dataAsFiles) {
    CheckAccess();
    m_dataAsFiles = dataAsFiles;
}

void CComponent::SetEncrypted(disp::Bool encrypted) {
    CheckAccess();
    m_encrypted = encrypted;
}

CString CComponent::GetShortName() const { return LastName(GetName()); }

IDispatch* CComponent::GetSubComponentsDispatch() { return m_subComponents->GetIDispatch(TRUE); }

IDispatch* CComponent::GetFileGroupsDispatch() { return m_fileGroups->GetIDispatch(TRUE); }

IDispatch* CComponent::GetRequiredDispatch() { return m_required->GetIDispatch(TRUE); }

IDispatch* CComponent::GetPropertiesDispatch() { return m_properties->GetIDispatch(TRUE); }

CString CComponent::GetReportText() {
    CString text;
    text.Format(EngineString(IDS_REPORT_FEATURE), static_cast<LPCSTR>(GetName()));
    return text + m_fileGroups->GetReportTitle() + m_fileGroups->GetReportText() + m_subComponents->GetReportText();
}
