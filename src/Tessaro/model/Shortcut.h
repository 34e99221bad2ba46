// A shortcut an installation creates in a shell folder (automation class
// Shortcut): its target, parameters, icon, window and the file groups it
// belongs with.
#pragma once

#include "CABFileItem.h"

class CFileGroupRefs;

// Type library enumerations of shortcuts.
enum ShortcutTypes : int32_t {
    shrtCommon = 0,
    shrtPersonal = 1,
};
enum ShortcutStyles : int16_t {
    shrtInternet = 1,
};
enum WindowTypes : int32_t {
    wndNormal = 1,
    wndMax = 3,
    wndMin = 7,
};

class CShortcut : public CCABFileItem<CShortcut> {
public:
    explicit CShortcut(CCABFileObject& creator);

    CFileGroupRefs& GetFileGroups() { return *m_fileGroups; }

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

    static const CRecordLayout<CShortcut>& Layout();

protected:
    ~CShortcut() override;
    void OnFinalRelease() override;

private:
    IDispatch* GetFileGroupsDispatch();
    void WriteStyle(CMediaDir& builder, DWORD record);
    void ReadStyle(const CRecordView& record);

    CRef<CFileGroupRefs> m_fileGroups;
    CString m_displayName;
    int16_t m_style = 0;
    CString m_target;
    bool m_separateMemSpace = true;
    CString m_parameters;
    CString m_startIn;
    CString m_shortcutKey;
    int32_t m_window = wndNormal;
    CString m_iconFile;
    int32_t m_iconIndex = 0;
    int32_t m_type = shrtCommon;
    bool m_replace = true;
    bool m_uninstallable = true;
};
