// A component (automation class Component; a "feature" in the engine's texts):
// a node of the component tree with its display texts, installation flags,
// file groups, required components, sub-components and properties, and the
// password that guards its data.
#pragma once

#include "CABFileItem.h"
#include "ComponentAccess.h"
#include "Referrers.h"

#include "platform/Enumeration.h"

#include <array>

inline constexpr CLSID CLSID_Component = {0x4A73CB1B, 0x5D82, 0x4808, {0x81, 0xCF, 0x23, 0x01, 0x67, 0x07, 0xF4, 0x6F}};
inline constexpr IID IID_IComponent = {0x42D1E5C5, 0xBCDD, 0x404F, {0xA9, 0xA1, 0x86, 0xCB, 0xF2, 0x8C, 0x81, 0xF8}};

class CCABProperties;
class CComponentRefs;
class CComponents;
class CFileGroupRefs;
class CMediaLibraryWrite;

// Type library enumerations of components: a component's need, its object's
// style and its style flags.
#define COMPONENT_NEED_TYPES_CONSTANTS(X) X(cmpStandard, 4)
VN_ENUMERATION(ComponentNeedTypes, int32_t, COMPONENT_NEED_TYPES_CONSTANTS);
#define OBJECT_STYLES_CONSTANTS(X) X(objNone, 0)
VN_ENUMERATION(ObjectStyles, int16_t, OBJECT_STYLES_CONSTANTS);
#define COMPONENT_STYLES_CONSTANTS(X)   \
    X(cmpPasswordProtected, 0x0001)     \
    X(cmpNotPasswordProtected, 0x0002)  \
    X(cmpDataAsFiles, 0x0008)           \
    X(cmpVisible, 0x0010)               \
    X(cmpEncrypted, 0x0020)             \
    X(cmpVolatile, 0x0040)              \
    X(cmpSplitBefore, 0x0080)           \
    X(cmpSplitAfter, 0x0100)            \
    X(cmpSplitNotAllowed, 0x0200)       \
    X(cmpSplitBeforeNotAllowed, 0x0400)
VN_ENUMERATION(ComponentStyles, WORD, COMPONENT_STYLES_CONSTANTS);

class CComponent : public CCABFileItem<CComponent>, public CComponentAccess {
public:
    explicit CComponent(CCABFileObject& creator);

    // Writes the record, the records of the file groups no component wrote
    // before, and below it the sub-components' records; answers its offset.
    // The password's form is that of the builder's engine version.
    DWORD WriteRecord(CMediaDir& builder) override;
    void Load(const CRecordView& record) override { Load(record, 0); }
    // Fills the component and, below it, its sub-components from their
    // records (nothing for none). digestFlag: all ones when the cabinet keeps
    // passwords as digests. A record reached twice and a tree deeper than
    // kMaxComponentDepth make the cabinet corrupt; a sub-component that names
    // no record keeps its starting values.
    void Load(const CRecordView& record, DWORD digestFlag);
    // Loads the record that the reader finds under the full name, unless the
    // cabinet's load has loaded it already.
    void LoadStored();
    static const CRecordLayout<CComponent>& Layout();

    // A save's descriptor pass: the component's file groups enter their files,
    // then the sub-components'.
    void WriteFileGroups(CMediaDir& builder);
    // A save's transfer pass: the volume and disk rules of the component
    // around its file groups' data, then the sub-components'.
    void TransferFiles(CMediaLibraryWrite& writer);

    // Unlocked, or not password protected.
    bool IsAccessible() override { return m_unlocked || !m_protected; }
    CString GetFullName() override { return GetName(); }
    // errComponentAccessDenied unless accessible.
    void CheckAccess();

    void AddReferrer(CComponentRefs& referrer) { m_referrers.Add(referrer); }
    void RemoveReferrer(CComponentRefs& referrer) { m_referrers.Remove(referrer); }
    // The component and every component under it leave the cabinet: each
    // leaves the reference collections that list it, lets go of the
    // references it holds and frees its full name; a client that still holds
    // one reaches nothing of the cabinet through it.
    void LeaveCABFile();

    CComponents& GetSubComponents() { return *m_subComponents; }
    CComponentRefs& GetRequiredComponents() { return *m_required; }
    CFileGroupRefs& GetFileGroups() { return *m_fileGroups; }

    CString GetReportText() override;

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

protected:
    ~CComponent() override = default;
    void OnFinalRelease() override;

private:
    using Digest = std::array<BYTE, 16>;
    struct Child;

    // Steps of one record's load: the component's own fields (and the
    // SubComponents prefix), then, once its sub-components are loaded, the
    // references it holds.
    void LoadFields(const CRecordView& record, DWORD digestFlag);
    void LoadReferences(const CRecordView& record);
    // The sub-component that entry names and the record it loads from.
    Child CreateSubComponent(LPCSTR entry);

    void WritePassword(CMediaDir& builder, DWORD record);
    void ReadPassword(const CRecordView& record);
    void WriteChainPosition(CMediaDir& builder, DWORD record);
    void WriteSubComponents(CMediaDir& builder, DWORD record);
    // A group no component has written yet takes this component's storage
    // settings and writes its record.
    void WriteNewFileGroups(CMediaDir& builder);
    void StartVolumeBefore(CMediaLibraryWrite& writer);
    // A component whose data go as plain files fits a disk whole.
    void FitDataAsFiles(CMediaLibraryWrite& writer);

    // errComponentPassword unless password opens the component.
    void CheckPassword(const CString& password);
    bool Opens(const CString& password) const;
    static Digest DigestOf(const CString& text);

    IDispatch* GetSubComponentsDispatch();
    IDispatch* GetFileGroupsDispatch();
    IDispatch* GetRequiredDispatch();
    IDispatch* GetPropertiesDispatch();
    CString GetShortName() const;
    void SetPassword(const CString& password);
    void NewPassword(const CString& oldPassword, const CString& newPassword);
    disp::Path GetFolderOnCDROM() const { return m_folderOnCDROM; }
    // Also the folder of data stored as files, below a disk folder: one named
    // natively ("loose/deep") is kept in the stored form.
    void SetFolderOnCDROM(const disp::Path& folder) { m_folderOnCDROM = folder; }
    disp::Bool GetDataAsFiles() const { return m_dataAsFiles; }
    void SetDataAsFiles(disp::Bool dataAsFiles);
    disp::Bool GetEncrypted() const { return m_encrypted; }
    void SetEncrypted(disp::Bool encrypted);
    int16_t GetStyleValue() const { return static_cast<int16_t>(m_style); }

    CRef<CCABProperties> m_properties;
    CRef<CComponents> m_subComponents;
    CRef<CFileGroupRefs> m_fileGroups;
    CRef<CComponentRefs> m_required;
    WORD m_style = cmpNotPasswordProtected;
    CReferrers<CComponentRefs> m_referrers;
    // Kept in memory in both modes; only the digest reaches a header of
    // engine 7.01 or later. Not known for a digest loaded and not opened.
    CString m_passwordText;
    bool m_textKnown = true;
    bool m_unlocked = true;
    bool m_encrypted = true;
    bool m_dataAsFiles = false;
    bool m_splitBefore = false;
    bool m_splitAfter = false;
    bool m_splitNotAllowed = false;
    bool m_splitBeforeNotAllowed = false;
    bool m_protected = false;
    bool m_digestMode = true;
    Digest m_digest = {};
    CString m_description;
    CString m_statusText;
    CString m_misc;
    CString m_displayName;
    CString m_ftp;
    CString m_http;
    CString m_folderOnCDROM;
    bool m_visible = true;
    int32_t m_need = cmpStandard;
    bool m_volatile = false;
    CString m_guid;
    CString m_buildGuid;
    CString m_object;
    CString m_handlerOnInstalling;
    CString m_handlerOnInstalled;
    CString m_handlerOnUninstalling;
    CString m_handlerOnUninstalled;
    int16_t m_objectStyle = objNone;
    CString m_objVer;
};
