// A shortcut an installation creates in a shell folder (automation class
// Shortcut): its target, parameters, icon, window and the file groups it
// belongs with.
#pragma once

#include "CABFileItem.h"

#include "platform/Enumeration.h"

inline constexpr CLSID CLSID_Shortcut = {0xB7AAB8AB, 0xC2A5, 0x4CCD, {0xB1, 0x8E, 0xF8, 0xCE, 0xFD, 0xFC, 0xCC, 0xC2}};
inline constexpr IID IID_IShortcut = {0x11DCA5CE, 0x1F55, 0x4917, {0x8A, 0x02, 0xB3, 0x43, 0x8B, 0xBC, 0x2A, 0x23}};

class CFileGroupRefs;

// Type library enumerations of shortcuts.
#define SHORTCUT_TYPES_CONSTANTS(X) \
    X(shrtCommon, 0)                \
    X(shrtPersonal, 1)
VN_ENUMERATION(ShortcutTypes, int32_t, SHORTCUT_TYPES_CONSTANTS);
#define SHORTCUT_STYLES_CONSTANTS(X) \
    X(shrtInternet, 1)
VN_ENUMERATION(ShortcutStyles, int16_t, SHORTCUT_STYLES_CONSTANTS);
#define WINDOW_TYPES_CONSTANTS(X) \
    X(wndNormal, 1)               \
    X(wndMax, 3)                  \
    X(wndMin, 7)
VN_ENUMERATION(WindowTypes, int32_t, WINDOW_TYPES_CONSTANTS);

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
