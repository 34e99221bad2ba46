// A folder of the user's shell that holds shortcuts (automation class
// CABShellFolder): its sub-folders, its shortcuts, a display name and whether
// it is shared. The four predefined folders of every cabinet store neither
// their names nor their display names.
#pragma once

#include "CABFileItem.h"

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
