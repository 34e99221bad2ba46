// The framework's documents, views and frames, and the document templates
// that make them by run-time class.
//
// A frame shows one view (the pane AFX_IDW_PANE_FIRST, sized to the client
// area) or, as an MDI frame, the MDI client area with child frames. Commands
// go from the frame to its active view, the view's document and template,
// the frame itself and last the application. A click into a view makes it the
// frame's active view. Frames and views are made with new and delete
// themselves after their window's last message; a document is deleted with
// its last view unless m_bAutoDelete is cleared.
//
//     CSingleDocTemplate* docs = new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CMyDoc),
//                                                       RUNTIME_CLASS(CFrameWnd), RUNTIME_CLASS(CMyView));
//     app.AddDocTemplate(docs);
//     app.OnFileNew();  // document, frame and view; the frame becomes the main window
#pragma once

#include "platform/Collections.h"
#include "platform/ui/DC.h"
#include "platform/ui/Wnd.h"

#include <vector>

class CDocument;
class CDocTemplate;
class CFrameWnd;
class CView;

// The framework's command and window ids.
constexpr UINT ID_FILE_NEW = 0xE100;
constexpr UINT ID_FILE_OPEN = 0xE101;
constexpr UINT ID_FILE_CLOSE = 0xE102;
constexpr UINT ID_FILE_SAVE = 0xE103;
constexpr UINT ID_FILE_MRU_FILE1 = 0xE110;
constexpr UINT ID_FILE_MRU_FILE16 = 0xE11F;
constexpr UINT ID_APP_EXIT = 0xE141;
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;

// Frame styles: the document's title goes before the frame's own.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

// The MDI client's messages.
constexpr UINT WM_MDIDESTROY = 0x0221;
constexpr UINT WM_MDIACTIVATE = 0x0222;
constexpr UINT WM_MDINEXT = 0x0224;
constexpr UINT WM_MDIGETACTIVE = 0x0229;
// The class of the MDI client area.
constexpr char MDI_CLIENT_CLASS[] = "MDIClient";

// What a frame is made with: the view class to put in it and its document.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    // The nearest frame around the view, or nullptr.
    CFrameWnd* GetParentFrame() const;

    virtual void OnDraw(CDC* dc) = 0;
    // Once, after the frame was made: OnUpdate with no hint.
    virtual void OnInitialUpdate();
    // The document changed: the view is drawn again.
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
    // The frame's active view changes: the view that becomes active takes the focus.
    virtual void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView);

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;
    void PostNcDestroy() override;

    int OnCreate(LPCREATESTRUCT create);
    void OnDestroy();
    void OnPaint();
    // Makes the view the frame's active view (or activates it again).
    int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    CView() = default;

    CDocument* m_pDocument = nullptr;

private:
    friend class CDocument;
};

class CDocument : public CCmdTarget, public CObject {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument() = default;
    ~CDocument() override;

    // Deleted with its last view (and by OnCloseDocument).
    BOOL m_bAutoDelete = TRUE;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR title);
    const CString& GetPathName() const { return m_strPathName; }
    // The title becomes the file's name; addToRecent puts the path on the
    // application's recent-file list.
    virtual void SetPathName(LPCTSTR path, BOOL addToRecent = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& GetViews() const { return m_views; }
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);

    virtual void DeleteContents() {}
    virtual BOOL OnNewDocument();
    // Loads and stores the document's data through Serialize.
    virtual BOOL OnOpenDocument(LPCTSTR path);
    virtual BOOL OnSaveDocument(LPCTSTR path);
    // Destroys the frames of its views, then the document (m_bAutoDelete).
    virtual void OnCloseDocument();
    // TRUE when the document may be closed: it is unchanged, or the user
    // saved it or let it go.
    virtual BOOL SaveModified();
    virtual BOOL CanCloseFrame(CFrameWnd* frame);
    virtual void OnChangedViewList();

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;

private:
    friend class CDocTemplate;

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::vector<CView*> m_views;
    BOOL m_bModified = FALSE;
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd() = default;

    // Menu items without an update handler are disabled when no target
    // handles their command.
    BOOL m_bAutoMenuEnable = TRUE;
    // The frame's own title; the document's goes before it (FWS_ADDTOTITLE).
    CString m_strTitle;

    using CWnd::Create;
    BOOL Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent,
                LPCTSTR menuName, DWORD exStyle = 0, CCreateContext* context = nullptr);
    // The menu and title ("title\n..." string) of the resource id, from the
    // framework's resource search.
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* parent = nullptr, CCreateContext* context = nullptr);

    virtual CView* GetActiveView() const;
    // Tells the view that stops and the view that starts being active.
    virtual void SetActiveView(CView* view, BOOL notify = TRUE);
    // The frame whose view is active: this one, or an MDI frame's active child.
    virtual CFrameWnd* GetActiveFrame() { return this; }
    virtual CDocument* GetActiveDocument();
    // Sizes the pane window to the client area.
    virtual void RecalcLayout(BOOL notify = TRUE);
    virtual void ActivateFrame(int showCommand = -1);
    // The views' OnInitialUpdate, the first view active, the title, and the frame shown.
    virtual void InitialUpdateFrame(CDocument* document, BOOL makeVisible);
    virtual void OnUpdateFrameTitle(BOOL addToTitle);
    // Makes the context's view class as a child pane with that id.
    CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;
    // A frame whose client area holds controls (no view pane) takes their keys
    // as a dialog does: Tab and Shift+Tab, the mnemonics, Enter on a push
    // button; F6 and Shift+F6 move between its panes.
    BOOL PreTranslateMessage(MSG* message) override;
    void PostNcDestroy() override;

    int OnCreate(LPCREATESTRUCT create);
    void OnSize(UINT type, int cx, int cy);
    void OnSetFocus(CWnd* oldWindow);
    void OnClose();
    void OnDestroy();
    // Updates each item of the popup through the frame's command routing.
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu);

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    virtual BOOL OnCreateClient(LPCREATESTRUCT create, CCreateContext* context);

    CView* m_pViewActive = nullptr;

private:
    // The focus to the pane after (or before) the one holding it.
    void FocusNextPane(bool previous);
};

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIFrameWnd() = default;

    HWND m_hWndMDIClient = nullptr;

    // The active child frame, or nullptr.
    CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
    void MDIActivate(CWnd* child);
    void MDINext();

    CFrameWnd* GetActiveFrame() override;
    CView* GetActiveView() const override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;

protected:
    BOOL OnCreateClient(LPCREATESTRUCT create, CCreateContext* context) override;
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd() = default;

    // A child of parent's MDI client (parent: the application's main window
    // when null).
    using CFrameWnd::Create;
    BOOL Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CMDIFrameWnd* parent,
                CCreateContext* context = nullptr);
    BOOL LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) override;

    CMDIFrameWnd* GetMDIFrame() const;
    void MDIActivate();
    void MDIDestroy();
    void ActivateFrame(int showCommand = -1) override;

    int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);
    // WM_MDIACTIVATE: wParam the child left, lParam the child activated.
    LRESULT OnMDIActivate(WPARAM wParam, LPARAM lParam);

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;
};

class CDocTemplate : public CCmdTarget, public CObject {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    // The parts of the template's string resource, separated by '\n'.
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

    CDocTemplate(UINT resourceId, CRuntimeClass* documentClass, CRuntimeClass* frameClass,
                 CRuntimeClass* viewClass);
    ~CDocTemplate() override;

    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;

    virtual BOOL GetDocString(CString& text, DocStringIndex index) const;
    virtual void AddDocument(CDocument* document);
    virtual void RemoveDocument(CDocument* document);
    const std::vector<CDocument*>& GetDocuments() const { return m_documents; }

    // A document of the template's class, added to the template; nullptr when
    // the class makes no document.
    virtual CDocument* CreateNewDocument();
    // A frame of the template's class with a view of its class on document.
    virtual CFrameWnd* CreateNewFrame(CDocument* document, CFrameWnd* other);
    virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible = TRUE);
    virtual void SetDefaultTitle(CDocument* document) = 0;
    // A new document for a null path, else the file's.
    virtual CDocument* OpenDocumentFile(LPCTSTR path, BOOL makeVisible = TRUE) = 0;
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL endSession);

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;

protected:
    // A frame with a view on the new document; nullptr, and the document
    // deleted, when it cannot be made.
    CFrameWnd* CreateFrameFor(CDocument* document);
    // Opens path in document (a new document for a null path), answering
    // FALSE when that fails.
    BOOL PrepareDocument(CDocument* document, LPCTSTR path);

    CString m_strDocStrings;
    std::vector<CDocument*> m_documents;
};

// One document at a time, in one frame.
class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    using CDocTemplate::CDocTemplate;

    void SetDefaultTitle(CDocument* document) override;
    CDocument* OpenDocumentFile(LPCTSTR path, BOOL makeVisible = TRUE) override;
};

// A document and frame per file, titled "<name>1", "<name>2"... when new.
class CMultiDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    using CDocTemplate::CDocTemplate;

    void SetDefaultTitle(CDocument* document) override;
    CDocument* OpenDocumentFile(LPCTSTR path, BOOL makeVisible = TRUE) override;

private:
    UINT m_nUntitledCount = 0;
};
