// A folder of the user's shell that holds shortcuts (automation class
// CABShellFolder): its sub-folders, its shortcuts, a display name and whether
// it is shared. The four predefined folders of every cabinet store neither
// their names nor their display names.
#pragma once

#include "CABFileItem.h"

inline constexpr CLSID CLSID_CABShellFolder = {
    0x34C57B4E, 0xC52C, 0x4A12, {0xBF, 0x08, 0xFF, 0x02, 0xB6, 0x26, 0xAD, 0x54}};
inline constexpr IID IID_ICABShellFolder = {
    0x04D64689, 0x7E0F, 0x4DB0, {0xB1, 0xAF, 0x7A, 0x4F, 0x60, 0x50, 0xAC, 0x61}};

class CShellFolders;
class CShortcuts;

class CShellFolder : public CCABFileItem<CShellFolder> {
public:
    explicit CShellFolder(CCABFileObject& creator);

    CShellFolders& GetSubFolders() { return *m_subFolders; }
    CShortcuts& GetShortcuts() { return *m_shortcuts; }
    bool IsPredefined() const { return m_predefined; }
    void SetPredefined() { m_predefined = true; }

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

    static const CRecordLayout<CShellFolder>& Layout();

protected:
    ~CShellFolder() override;
    void OnFinalRelease() override;

private:
    IDispatch* GetSubFoldersDispatch();
    IDispatch* GetShortcutsDispatch();
    void WriteName(CMediaDir& builder, DWORD record);
    void ReadName(const CRecordView& record);
    void WriteDisplayName(CMediaDir& builder, DWORD record);

    CRef<CShellFolders> m_subFolders;
    CRef<CShortcuts> m_shortcuts;
    bool m_predefined = false;
    CString m_displayName;
    bool m_shared = false;
};
