// The framework's thread and application: a message loop with idle time.
//
// Between messages the loop calls OnIdle with a growing count until it
// answers FALSE: pass 0 sends WM_IDLEUPDATECMDUI to the main window and its
// descendants (command-UI updates of bars and controls), pass 1 ends the
// thread's temporary window and menu objects. A message other than a mouse
// move or a timer starts the idle passes again.
//
// A thread object made by the program belongs to no thread until
// CreateThread starts one for it: that thread runs InitInstance, then Run
// when it answers TRUE (else ExitInstance), and deletes the object at its end
// when m_bAutoDelete is set. The application object is its own thread's.
#pragma once

#include "platform/CmdTarget.h"
#include "platform/Registry.h"
#include "platform/String.h"
#include "platform/ui/Messages.h"

#include <memory>
#include <vector>

class CCmdUI;
class CDocTemplate;
class CDocument;
class CRecentFileList;
class CWnd;

class CWinThread : public CCmdTarget {
public:
    CWinThread();
    ~CWinThread() override;

    CWnd* m_pMainWnd = nullptr;
    DWORD m_nThreadID = 0;
    HANDLE m_hThread = nullptr;
    BOOL m_bAutoDelete = TRUE;
    // The message the loop took last.
    MSG m_msgCur{};

    // Only the system's stack size and no creation flags are supported; the
    // object must not be used by the caller once the thread may have ended.
    BOOL CreateThread(DWORD createFlags = 0, UINT stackSize = 0, LPSECURITY_ATTRIBUTES security = nullptr);
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // Runs the loop until WM_QUIT; answers ExitInstance's code.
    virtual int Run();
    // Takes and dispatches one message; FALSE on WM_QUIT.
    virtual BOOL PumpMessage();
    // The framework's look at a message before it is dispatched: the windows
    // from its own up to its top-level window, then the main window.
    virtual BOOL PreTranslateMessage(MSG* message);
    virtual BOOL OnIdle(LONG count);
    virtual BOOL IsIdleMessage(MSG* message);
    virtual CWnd* GetMainWnd();

protected:
    // Makes this the calling thread's object unless it already has one.
    void AttachToCurrentThread();
};

// The application: its document templates, its profile and its recent-file
// list. The profile is the registry store's
// HKEY_CURRENT_USER\Software\<registry key>\<application name>\<section>,
// or HKEY_CURRENT_USER\Software\<application name>\<section> before
// SetRegistryKey.
class CWinApp : public CWinThread {
public:
    explicit CWinApp(LPCTSTR appName = nullptr);
    ~CWinApp() override;

    LPCTSTR m_pszAppName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    // Made by LoadStdProfileSettings, or by the program; the application deletes it.
    CRecentFileList* m_pRecentFileList = nullptr;

    // Writes the recent-file list back.
    int ExitInstance() override;

    void SetRegistryKey(LPCTSTR key);
    CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue = nullptr);
    // A null entry removes the section's values, a null value the entry.
    BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value);
    UINT GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue);
    BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value);

    // A recent-file list of that size ("Recent File List", "File%d") read
    // from the profile; none for 0.
    void LoadStdProfileSettings(UINT maxRecentFiles = 4);
    void SaveStdProfileSettings();
    virtual void AddToRecentFileList(LPCTSTR path);

    // The application owns the templates from now on.
    void AddDocTemplate(CDocTemplate* docTemplate);
    std::vector<CDocTemplate*> GetDocTemplates() const;
    // A new document of the first template.
    void OnFileNew();
    // The document already open on path, else one opened by the template
    // whose filter extension the path has (the first template otherwise).
    virtual CDocument* OpenDocumentFile(LPCTSTR path);
    virtual BOOL SaveAllModified();
    void CloseAllDocuments(BOOL endSession);

    void OnUpdateRecentFileMenu(CCmdUI* ui);
    // Opens the entry; one that fails to open leaves the list.
    BOOL OnOpenRecentFile(UINT id);

    // Every AfxMessageBox of a program shown on a display comes here: the
    // message box over the active window (else the main window) with the
    // application's name as caption; a type without an icon gets the one its
    // buttons call for.
    virtual int DoMessageBox(LPCTSTR prompt, UINT type, UINT helpId);

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

private:
    // The profile's key of the section, created when asked.
    HKEY OpenSection(LPCTSTR section, bool create);

    CString m_strRegistryKey;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
};

// The application object, or nullptr.
CWinApp* AfxGetApp();
// The application's name (the framework's message boxes' title), or nullptr
// without an application.
LPCTSTR AfxGetAppName();
// This thread's framework thread: the application on the thread that made it.
CWinThread* AfxGetThread();
// One message through this thread's loop (its thread object's, when it has
// one); FALSE on WM_QUIT, which is posted again for the outer loops.
BOOL AfxPumpMessage();
BOOL AfxIsIdleMessage(MSG* message);
// The message the thread's loop took last.
MSG* AfxGetCurrentMessage();
// The windows from the message's own up to stop (excluded) look at it first.
BOOL AfxWalkPreTranslateTree(HWND stop, MSG* message);
