// CScc: a client of the source-code-control provider installed on the machine.
// The provider's library is found through the registry, loaded, and reached by
// its exported Scc entry points; the client keeps a table of the files' states
// and derives a global state from it.
#pragma once

#include "platform/Collections.h"
#include "platform/String.h"
#include "tools/VNPath.h"
#include "tools/VNTools.h"

#include <map>
#include <vector>

class CWnd;

// Commands of the provider interface.
enum SCCCOMMAND {
    SCC_COMMAND_GET,
    SCC_COMMAND_CHECKOUT,
    SCC_COMMAND_CHECKIN,
    SCC_COMMAND_UNCHECKOUT,
    SCC_COMMAND_ADD,
    SCC_COMMAND_REMOVE,
    SCC_COMMAND_DIFF,
    SCC_COMMAND_HISTORY,
    SCC_COMMAND_RENAME,
    SCC_COMMAND_PROPERTIES,
    SCC_COMMAND_OPTIONS,
};

// File states and capabilities the client tests.
constexpr long SCC_STATUS_CONTROLLED = 0x1;
constexpr long SCC_STATUS_CHECKEDOUT = 0x2;
constexpr long SCC_STATUS_OUTOTHER = 0x4;
constexpr long SCC_STATUS_OUTEXCLUSIVE = 0x8;
constexpr long SCC_STATUS_DELETED = 0x40;
constexpr long SCC_STATUS_OUTBYUSER = 0x1000;
constexpr long SCC_CAP_REMOVE = 0x1;
constexpr long SCC_CAP_DIFF = 0x4;
constexpr long SCC_CAP_HISTORY = 0x8;
constexpr long SCC_CAP_PROPERTIES = 0x10;
constexpr long SCC_CAP_RUNSCC = 0x20;
constexpr long SCC_CAP_GETCOMMANDOPTIONS = 0x40;
constexpr long SCC_CAP_QUERYINFO = 0x80;
constexpr long SCC_CAP_GETPROJPATH = 0x200;
constexpr long SCC_CAP_POPULATELIST = 0x2000000;

// Bits of UpdateFileList's flags: take the files the provider adds, and drop
// the files it drops or whose state does not allow the command.
constexpr DWORD SCC_UPDATE_ADD = 0x1;
constexpr DWORD SCC_UPDATE_REMOVE = 0x2;

// Results of the client itself (the provider's are 0 or negative).
constexpr long SCC_E_NOT_ENABLED = -1;
constexpr long SCC_E_NOT_SUPPORTED = -14;
constexpr long SCC_E_PROVIDER_EXCEPTION = -15;

using LPCMDOPTS = void*;

class VNTOOLS_API CScc {
public:
    // No window class exists in this port yet, so the window handle is null.
    CScc(CString callerName = CString(), CString user = CString(), CWnd* parent = nullptr);
    // Two clients must not share one provider context: copies are not made.
    CScc(const CScc&) = delete;
    CScc& operator=(const CScc&) = delete;
    ~CScc();

    bool IsSccEnabled() const { return m_bEnabled; }
    bool IsProjectOpen() const { return m_bProjectOpen; }
    CString GetSccName() const { return m_strSccName; }
    CString GetProjName() const { return m_strProjName; }
    CVNPath GetAuxProjPath() const { return m_pthAuxPath; }
    CString GetUser() const { return m_strUser; }
    void SetUser(CString user) { m_strUser = user; }
    long GetSccGlobalStatus() const { return m_lGlobalStatus; }
    bool IsOptionAvailable(long bits) const { return (m_lCaps & bits) != 0; }
    bool IsClearCase() const;
    // 0 for a path not in the table.
    long GetSccFileStatus(CVNPath path) const;

    long OpenProject(CString name, CVNPath localPath, CVNPath auxPath, CStringList& files);
    long LinkProject(CStringList& files, CString name, CVNPath localPath, bool allowChangePath, bool allowNewProject,
                     CString unused);
    long CloseProject();
    long GetLatestVersion(CStringList& files, bool allFiles, bool recursive);
    long CheckOut(CStringList& files, CString comment);
    long CheckIn(CStringList& files, bool keepCheckedOut, CString comment);
    long UndoCheckOut(CStringList& files);
    long AddFiles(CStringList& files, bool keepCheckedOut, CString comment);
    long RemoveFiles(CStringList& files);
    long ShowHistory(CStringList& files);
    long ShowDifferences(CVNPath path);
    long ShowProperties(CVNPath path);
    long LaunchScc();
    long RefreshStatus(CStringList& files, bool reset);
    long UpdateFileList(CStringList& files, CStringList& folders, SCCCOMMAND command, DWORD flags);
    bool AreAdvancedOptionsAvailable(SCCCOMMAND command);
    // The options go with the next command. -1 without a provider.
    long ShowAdvancedOptions(SCCCOMMAND command);
    static void FilterInvalidFiles(CStringList& files);

protected:
    long OpenProject(CStringList& files);

private:
    struct StatusEntry {
        CString path;
        long status;
    };
    struct NoCaseLess {
        bool operator()(const CString& first, const CString& second) const;
    };
    class Names;

    long InitScc();
    void UnInitScc();
    void RefreshGlobalStatus();
    void StoreStatuses(const CStringList& files, const std::vector<long>& statuses);
    long AddRemoveFiles(CStringList& files, SCCCOMMAND command, DWORD flags);
    long AddRemoveFilesFromFolders(CStringList& files, CStringList& folders, SCCCOMMAND command, DWORD flags);
    long PopulateList(CStringList& files, CStringList& names, SCCCOMMAND command, DWORD flags, long options,
                      std::vector<long>& statuses);
    bool Allows(SCCCOMMAND command, long status) const;
    HWND Window() const;
    // The entry point, or null (with no provider too).
    template <class Entry>
    Entry Find(const char* name) const;
    // Runs call(entry) for an enabled client whose provider has the capability
    // (0: none needed) and the entry point; -1 or -14 otherwise.
    template <class Entry, class Work>
    long CallProvider(const char* name, long capability, Work work);
    // The same with the command options, which are used up by the call.
    template <class Entry, class Work>
    long CallWithOptions(const char* name, long capability, Work work);

    CString m_strCallerName;
    HWND m_hWnd;
    CString m_strUser;
    CString m_strProjName;
    CVNPath m_pthLocalPath;
    CVNPath m_pthAuxPath;
    bool m_bProjectOpen;
    long m_lGlobalStatus;
    LPCMDOPTS m_pCmdOptions;
    std::vector<StatusEntry> m_statusTable;
    std::map<CString, size_t, NoCaseLess> m_statusIndex;
    bool m_bAppend;
    bool m_bEnabled;
    HMODULE m_hProvider;
    void* m_pContext;
    CString m_strSccName;
    long m_lCaps;
    CString m_strAuxPathLabel;
    long m_lCheckoutCommentLen;
    long m_lCommentLen;
};
