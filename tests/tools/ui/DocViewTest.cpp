// Views, documents, frames and recent-file lists of the library, driven the
// way a program uses them: through document templates, clicks and menus.
#include "support/TempRegistry.h"
#include "tools/VNTools.h"
#include "tools/ui/VNDocument.h"
#include "tools/ui/VNHtmlView.h"
#include "tools/ui/VNListViewFileLinks.h"
#include "tools/ui/VNMDIFrameWnd.h"
#include "tools/ui/VNRecentFileList.h"
#include "tools/ui/VNTreeView.h"
#include "tools/ui/VNViewEmpty.h"

#include "platform/Files.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinThread.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr UINT ID_NOBODY = 0x7777;

class DocViewTest : public TempRegistryTest {
protected:
    void SetUp() override
    {
        TempRegistryTest::SetUp();
        static const bool joined = (VNToolsInit(), true);
        (void)joined;
    }
    void TearDown() override
    {
        if (CWnd* main = m_app.m_pMainWnd)
            main->DestroyWindow();
        Pump();  // also takes the main frame's WM_QUIT
        TempRegistryTest::TearDown();
    }

    static void Pump()
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }

    // A single-document frame showing a view of that class; it becomes the main window.
    CFrameWnd* OpenSingle(CRuntimeClass* viewClass, CRuntimeClass* frameClass = RUNTIME_CLASS(CFrameWnd))
    {
        m_app.AddDocTemplate(new CSingleDocTemplate(0, RUNTIME_CLASS(CVNDocument), frameClass, viewClass));
        m_app.OnFileNew();
        Pump();
        return dynamic_cast<CFrameWnd*>(m_app.m_pMainWnd);
    }

    static CView* Pane(CFrameWnd* frame, UINT id = AFX_IDW_PANE_FIRST)
    {
        return dynamic_cast<CView*>(CWnd::FromHandlePermanent(::GetDlgItem(frame->m_hWnd, static_cast<int>(id))));
    }

    static void ClickAt(HWND window, POINT point)
    {
        ::ClientToScreen(window, &point);
        InjectClick(VK_LBUTTON, point);
        Pump();
    }
    static void ClickInto(HWND window)
    {
        CRect client;
        ::GetClientRect(window, &client);
        ClickAt(window, POINT{client.Width() / 2, client.Height() / 2});
    }

    CWinApp m_app{"DocViewTest"};
};

// --- Dynamic creation ---

struct CreatableCase {
    const char* name;
    const CRuntimeClass* kind;
};

class DynamicCreationTest : public ::testing::TestWithParam<CreatableCase> {};

TEST_P(DynamicCreationTest, ClassesAreMadeByName)
{
    VNToolsInit();
    const CRuntimeClass* found = CRuntimeClass::FromName(GetParam().name);
    ASSERT_NE(found, nullptr);
    CObject* object = found->CreateObject();
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->IsKindOf(GetParam().kind));
    EXPECT_STREQ(object->GetRuntimeClass()->m_lpszClassName, GetParam().name);
    delete object;
}

INSTANTIATE_TEST_SUITE_P(
    Library, DynamicCreationTest,
    ::testing::Values(CreatableCase{"CVNView", RUNTIME_CLASS(CView)}, CreatableCase{"CVNViewEmpty", RUNTIME_CLASS(CView)},
                      CreatableCase{"CVNCtrlView", RUNTIME_CLASS(CVNView)},
                      CreatableCase{"CVNListView", RUNTIME_CLASS(CVNCtrlView)},
                      CreatableCase{"CVNListViewFileLinks", RUNTIME_CLASS(CVNListView)},
                      CreatableCase{"CVNTreeView", RUNTIME_CLASS(CVNCtrlView)},
                      CreatableCase{"CVNHtmlView", RUNTIME_CLASS(CHtmlView)},
                      CreatableCase{"CVNDocument", RUNTIME_CLASS(CDocument)},
                      CreatableCase{"CVNDocumentEmpty", RUNTIME_CLASS(CVNDocument)},
                      CreatableCase{"CVNMDIFrameWnd", RUNTIME_CLASS(CFrameWnd)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DynamicCreation, AbstractViewAndUnknownNamesMakeNothing)
{
    EXPECT_EQ(RUNTIME_CLASS(CView)->CreateObject(), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject("CNoSuchView"), nullptr);
}

// --- Hosting views ---

TEST_F(DocViewTest, TemplateMakesDocumentFrameAndListViewSizedToTheView)
{
    CFrameWnd* frame = OpenSingle(RUNTIME_CLASS(CVNListView));
    ASSERT_NE(frame, nullptr);
    auto* view = dynamic_cast<CVNListView*>(Pane(frame));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(frame->GetActiveView(), view);
    ASSERT_NE(view->GetDocument(), nullptr);
    EXPECT_TRUE(view->GetDocument()->IsKindOf(RUNTIME_CLASS(CVNDocument)));
    EXPECT_EQ(view->GetDocument()->GetTitle(), CString("Untitled"));

    HWND list = view->GetVNListCtrl().m_hWnd;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(::GetParent(list), view->m_hWnd);
    EXPECT_EQ(::GetDlgCtrlID(list), 1);
    const DWORD style = static_cast<DWORD>(::GetWindowLongA(list, GWL_STYLE));
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);

    for (SIZE frameSize : {SIZE{500, 300}, SIZE{260, 410}}) {
        frame->SetWindowPos(nullptr, 0, 0, frameSize.cx, frameSize.cy, SWP_NOMOVE | SWP_NOZORDER);
        CRect viewClient;
        CRect listWindow;
        view->GetClientRect(&viewClient);
        ::GetWindowRect(list, &listWindow);
        view->ScreenToClient(&listWindow);
        EXPECT_EQ(listWindow, viewClient) << frameSize.cx << " x " << frameSize.cy;
    }
}

TEST_F(DocViewTest, FileLinkViewHostsItsOwnFileLinkList)
{
    CFrameWnd* frame = OpenSingle(RUNTIME_CLASS(CVNListViewFileLinks));
    auto* view = dynamic_cast<CVNListViewFileLinks*>(Pane(frame));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(&view->GetListCtrl(), static_cast<CListCtrl*>(&view->GetVNListCtrlFileLinks()));
    EXPECT_NE(view->GetVNListCtrlFileLinks().m_hWnd, nullptr);
    EXPECT_EQ(view->GetContextMenuID(), 0u);
}

TEST_F(DocViewTest, TreeViewHostsItsTreeSizedToTheView)
{
    CFrameWnd* frame = OpenSingle(RUNTIME_CLASS(CVNTreeView));
    auto* view = dynamic_cast<CVNTreeView*>(Pane(frame));
    ASSERT_NE(view, nullptr);
    HWND tree = view->GetVNTreeCtrl().m_hWnd;
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(::GetParent(tree), view->m_hWnd);
    EXPECT_EQ(::GetDlgCtrlID(tree), 1);
    frame->SetWindowPos(nullptr, 0, 0, 333, 222, SWP_NOMOVE | SWP_NOZORDER);
    CRect viewClient;
    CRect treeWindow;
    view->GetClientRect(&viewClient);
    ::GetWindowRect(tree, &treeWindow);
    view->ScreenToClient(&treeWindow);
    EXPECT_EQ(treeWindow, viewClient);
}

TEST_F(DocViewTest, ViewWithoutControlMakesNone)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    auto* view = new CVNTreeView(false);
    ASSERT_TRUE(view->CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, host.m_hWnd, nullptr));
    EXPECT_EQ(::GetWindow(view->m_hWnd, GW_CHILD), nullptr);
    view->MoveWindow(0, 0, 150, 80);  // nothing to size
}

// A frame with an empty view on the left and a second view on the right.
struct SecondViewCase {
    const char* name;
    CRuntimeClass* viewClass;
    bool parentIsFrame;  // only for the HTML view
    bool becomesActive;
};

class ViewActivationTest : public DocViewTest, public ::testing::WithParamInterface<SecondViewCase> {};

TEST_P(ViewActivationTest, ClickIntoSecondView)
{
    CFrameWnd* frame = OpenSingle(RUNTIME_CLASS(CVNViewEmpty));
    ASSERT_NE(frame, nullptr);
    frame->SetWindowPos(nullptr, 0, 0, 400, 300, SWP_NOZORDER);
    CView* first = Pane(frame);
    ASSERT_NE(first, nullptr);
    CRect client;
    frame->GetClientRect(&client);
    first->MoveWindow(0, 0, client.Width() / 2, client.Height());

    CCreateContext context;
    context.m_pCurrentDoc = first->GetDocument();
    auto* second = dynamic_cast<CView*>(GetParam().viewClass->CreateObject());
    ASSERT_NE(second, nullptr);
    if (auto* html = dynamic_cast<CVNHtmlView*>(second))
        html->SetParentIsFrameWnd(GetParam().parentIsFrame);
    ASSERT_TRUE(second->CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, client.Width() / 2, 0,
                                 client.Width() / 2, client.Height(), frame->m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST + 1)), &context));
    EXPECT_EQ(second->GetDocument(), first->GetDocument());

    ClickInto(first->m_hWnd);
    ASSERT_EQ(frame->GetActiveView(), first);
    HWND target = second->m_hWnd;
    if (auto* list = dynamic_cast<CVNListView*>(second))
        target = list->GetListCtrl().m_hWnd;
    if (auto* tree = dynamic_cast<CVNTreeView*>(second))
        target = tree->GetTreeCtrl().m_hWnd;
    ClickInto(target);
    EXPECT_EQ(frame->GetActiveView(), GetParam().becomesActive ? second : first);
}

INSTANTIATE_TEST_SUITE_P(
    Views, ViewActivationTest,
    ::testing::Values(SecondViewCase{"EmptyView", RUNTIME_CLASS(CVNViewEmpty), true, true},
                      SecondViewCase{"HostedList", RUNTIME_CLASS(CVNListView), true, false},
                      SecondViewCase{"FileLinkList", RUNTIME_CLASS(CVNListViewFileLinks), true, false},
                      SecondViewCase{"HostedTree", RUNTIME_CLASS(CVNTreeView), true, false},
                      SecondViewCase{"HtmlInFrame", RUNTIME_CLASS(CVNHtmlView), true, true},
                      SecondViewCase{"HtmlOutsideFrame", RUNTIME_CLASS(CVNHtmlView), false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Notify cells ---

struct NotifyCase {
    const char* name;
    bool html;
    bool ownerAlive;
};

class NotifyCellsTest : public DocViewTest, public ::testing::WithParamInterface<NotifyCase> {};

TEST_P(NotifyCellsTest, DyingViewClearsCellsOnlyWhileOwnerLives)
{
    CWnd owner;
    CWnd host;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    ASSERT_TRUE(host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    CView* view = nullptr;
    if (GetParam().html)
        view = new CVNHtmlView;
    else
        view = new CVNViewEmpty;
    ASSERT_TRUE(view->CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, host.m_hWnd, nullptr));
    void* first = view;
    void* second = view;
    void* unused = view;
    if (auto* html = dynamic_cast<CVNHtmlView*>(view))
        html->SetNotifyInfo(owner.m_hWnd, &first, &second);
    else
        static_cast<CVNView*>(view)->SetNotifyInfo(owner.m_hWnd, &first, &second);

    HWND viewWindow = view->m_hWnd;
    if (!GetParam().ownerAlive)
        owner.DestroyWindow();
    ::DestroyWindow(viewWindow);  // the view deletes itself
    if (GetParam().ownerAlive) {
        EXPECT_EQ(first, nullptr);
        EXPECT_EQ(second, nullptr);
    } else {
        EXPECT_EQ(first, static_cast<void*>(view));
        EXPECT_EQ(second, static_cast<void*>(view));
    }
    EXPECT_FALSE(::IsWindow(viewWindow));
    EXPECT_EQ(unused, static_cast<void*>(view));
}

INSTANTIATE_TEST_SUITE_P(Views, NotifyCellsTest,
                         ::testing::Values(NotifyCase{"ViewOwnerAlive", false, true},
                                           NotifyCase{"ViewOwnerGone", false, false},
                                           NotifyCase{"HtmlOwnerAlive", true, true},
                                           NotifyCase{"HtmlOwnerGone", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- HTML view ---

class RecordingHtmlView : public CVNHtmlView {
public:
    void OnBeforeNavigate2(LPCTSTR url, DWORD, LPCTSTR, LPCTSTR, BOOL* cancel) override
    {
        *cancel = CString(url).Find("blocked") >= 0;
    }
    void OnDocumentComplete(LPCTSTR url) override { completed.emplace_back(url); }
    std::vector<std::string> completed;
};

TEST(HtmlView, KeepsItsNavigationHistory)
{
    RecordingHtmlView view;
    EXPECT_FALSE(view.GoBack());
    view.Navigate("https://example.org/a");
    view.Navigate2("https://example.org/b");
    view.Navigate("https://example.org/blocked");
    EXPECT_EQ(view.GetLocationURL(), CString("https://example.org/b"));
    EXPECT_TRUE(view.GoBack());
    EXPECT_EQ(view.GetLocationURL(), CString("https://example.org/a"));
    view.Navigate("https://example.org/c");  // the page forward is gone
    EXPECT_FALSE(view.GoForward());
    EXPECT_TRUE(view.GoBack());
    EXPECT_TRUE(view.GoForward());
    EXPECT_EQ(view.completed, (std::vector<std::string>{"https://example.org/a", "https://example.org/b",
                                                        "https://example.org/a", "https://example.org/c",
                                                        "https://example.org/a", "https://example.org/c"}));
}

// --- Recent files ---

class RecentFilesTest : public DocViewTest {
protected:
    void SetUp() override
    {
        DocViewTest::SetUp();
        char buffer[MAX_PATH] = {};
        ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, buffer), 0u);
        m_folder = buffer;
        if (m_folder.back() != '\\')
            m_folder += '\\';
        ASSERT_TRUE(m_popup.CreatePopupMenu());
        m_popup.AppendMenu(MF_STRING, 0x100, "&New");
        m_popup.AppendMenu(MF_STRING, ID_FILE_MRU_FILE1, "Recent File");
        m_popup.AppendMenu(MF_SEPARATOR);
        m_popup.AppendMenu(MF_STRING, ID_NOBODY, "E&xit");
    }

    // The update a frame's popup initialisation makes for the recent-file item.
    void Update(CRecentFileList& list)
    {
        CCmdUI ui;
        ui.m_pMenu = &m_popup;
        ui.m_nIndex = 1;
        ui.m_nID = ID_FILE_MRU_FILE1;
        ui.m_nIndexMax = m_popup.GetMenuItemCount();
        list.UpdateMenu(&ui);
        m_lastIndex = ui.m_nIndex;
        m_lastIndexMax = ui.m_nIndexMax;
        m_enableChanged = ui.m_bEnableChanged;
    }

    CString Text(UINT position)
    {
        CString text;
        m_popup.GetMenuString(position, text, MF_BYPOSITION);
        return text;
    }
    bool Enabled(UINT position) { return (m_popup.GetMenuState(position, MF_BYPOSITION) & MF_GRAYED) == 0; }

    std::string m_folder;
    CMenu m_popup;
    UINT m_lastIndex = 0;
    UINT m_lastIndexMax = 0;
    BOOL m_enableChanged = FALSE;
};

TEST_F(RecentFilesTest, TwelveEntriesAreNumberedOneToTwelve)
{
    CVNRecentFileList list(12, 60, "Recent", "File%d", 0);
    for (int file = 12; file >= 1; --file)
        list.Add(("/elsewhere/file" + std::to_string(file) + ".txt").c_str());
    Update(list);

    ASSERT_EQ(m_popup.GetMenuItemCount(), 15u);
    for (UINT entry = 0; entry < 12; ++entry) {
        CString expected;
        expected.Format("&%u /elsewhere/file%u.txt", entry + 1, entry + 1);
        EXPECT_EQ(Text(1 + entry), expected);
        EXPECT_EQ(m_popup.GetMenuItemID(static_cast<int>(1 + entry)), ID_FILE_MRU_FILE1 + entry);
        EXPECT_TRUE(Enabled(1 + entry));
    }
    EXPECT_EQ(Text(0), CString("&New"));
    EXPECT_EQ(Text(14), CString("E&xit"));
    EXPECT_EQ(m_lastIndex, 12u);
    EXPECT_EQ(m_lastIndexMax, 15u);
    EXPECT_TRUE(m_enableChanged);

    // Updating again replaces the items rather than adding more.
    list.Remove(11);
    Update(list);
    EXPECT_EQ(m_popup.GetMenuItemCount(), 14u);
    EXPECT_EQ(Text(11), CString("&11 /elsewhere/file11.txt"));
}

// Entries are shown natively, whichever form they were added in.
TEST_F(RecentFilesTest, NamesKeepAmpersandsAndCharactersAndLoseTheCurrentFolder)
{
    CVNRecentFileList list(4, 60, "Recent", "File%d", 0);
    list.Add("C:\\elsewhere\\home form.txt");
    list.Add("/elsewhere/K\xC3\xB6ln.txt");  // a two-byte character stays whole
    list.Add((m_folder + "sub\\Tom & Jerry.cab").c_str());
    list.Add("/elsewhere/&\xE2\x82\xAC&.txt");
    Update(list);
    EXPECT_EQ(Text(1), CString("&1 /elsewhere/&&\xE2\x82\xAC&&.txt"));
    EXPECT_EQ(Text(2), CString("&2 sub/Tom && Jerry.cab"));
    EXPECT_EQ(Text(3), CString("&3 /elsewhere/K\xC3\xB6ln.txt"));
    EXPECT_EQ(Text(4), CString("&4 /elsewhere/home form.txt"));
}

TEST_F(RecentFilesTest, LongNamesAreShortenedButKeepTheFileName)
{
    CVNRecentFileList list(2, 24, "Recent", "File%d", 0);
    list.Add("\\\\server\\share\\deep\\folder\\name.txt");
    list.Add("\\\\s\\a-file-name-longer-than-the-limit.txt");
    Update(list);
    EXPECT_EQ(Text(1), CString("&1 a-file-name-longer-than-the-limit.txt"));
    EXPECT_EQ(Text(2), CString("&2 \\...\\folder\\name.txt"));
}

TEST_F(RecentFilesTest, EmptyListRestoresPlaceholderDisabled)
{
    CVNRecentFileList list(4, 60, "Recent", "File%d", 0);
    Update(list);
    EXPECT_EQ(Text(1), CString("Recent File"));
    EXPECT_FALSE(Enabled(1));

    list.Add("/elsewhere/one.txt");
    Update(list);
    EXPECT_EQ(Text(1), CString("&1 /elsewhere/one.txt"));
    EXPECT_TRUE(Enabled(1));

    list.Remove(0);
    Update(list);
    EXPECT_EQ(m_popup.GetMenuItemCount(), 4u);
    EXPECT_EQ(Text(1), CString("Recent File"));
    EXPECT_FALSE(Enabled(1));
}

TEST_F(RecentFilesTest, ListComesFromAndGoesBackToTheProfile)
{
    m_app.WriteProfileString("Recent", "File1", "/a/first.txt");
    m_app.WriteProfileString("Recent", "File2", "/a/second.txt");
    m_app.WriteProfileString("Recent", "File4", "/a/beyond-the-size.txt");
    {
        CVNRecentFileList list(3, 60, "Recent", "File%d", 0);
        EXPECT_EQ(list[0], CString("/a/first.txt"));
        EXPECT_EQ(list[1], CString("/a/second.txt"));
        EXPECT_TRUE(list[2].IsEmpty());
        list.Add("/a/SECOND.txt");  // the same file, case-blind: it moves first
        list.WriteList();
    }
    EXPECT_EQ(m_app.GetProfileString("Recent", "File1"), CString("/a/SECOND.txt"));
    EXPECT_EQ(m_app.GetProfileString("Recent", "File2"), CString("/a/first.txt"));
    EXPECT_EQ(m_app.GetProfileString("Recent", "File3", "none"), CString("none"));
    EXPECT_EQ(m_app.GetProfileString("Recent", "File4", "none"), CString("none")) << "the section is written anew";
}

TEST_F(RecentFilesTest, PopupOverHostingViewIsUpdatedThroughTheMainFrame)
{
    CFrameWnd* frame = OpenSingle(RUNTIME_CLASS(CVNListView));
    ASSERT_NE(frame, nullptr);
    m_app.m_pRecentFileList = new CVNRecentFileList(4, 60, "Recent", "File%d", 0);
    m_app.m_pRecentFileList->Add("/elsewhere/two.txt");
    m_app.m_pRecentFileList->Add("/elsewhere/one.txt");

    Pane(frame)->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m_popup.m_hMenu), 0);
    ASSERT_EQ(m_popup.GetMenuItemCount(), 5u);
    EXPECT_EQ(Text(1), CString("&1 /elsewhere/one.txt"));
    EXPECT_EQ(Text(2), CString("&2 /elsewhere/two.txt"));
    EXPECT_TRUE(Enabled(1));
    EXPECT_TRUE(Enabled(2));
    EXPECT_FALSE(Enabled(0));  // nobody handles these commands
    EXPECT_FALSE(Enabled(4));
}

// --- Documents and the MDI frame ---

TEST_F(DocViewTest, MultipleDocumentsEachGetAChildFrameAndGoWithIt)
{
    auto* main = new CVNMDIFrameWnd;
    ASSERT_TRUE(main->LoadFrame(0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    m_app.m_pMainWnd = main;
    main->SetWindowPos(nullptr, 0, 0, 600, 400, SWP_NOZORDER);
    m_app.AddDocTemplate(new CMultiDocTemplate(0, RUNTIME_CLASS(CVNDocumentEmpty), RUNTIME_CLASS(CMDIChildWnd),
                                               RUNTIME_CLASS(CVNViewEmpty)));
    m_app.OnFileNew();
    m_app.OnFileNew();
    Pump();

    CDocTemplate* docs = m_app.GetDocTemplates().front();
    ASSERT_EQ(docs->GetDocuments().size(), 2u);
    CDocument* first = docs->GetDocuments()[0];
    CDocument* second = docs->GetDocuments()[1];
    EXPECT_EQ(first->GetTitle(), CString("Untitled1"));
    EXPECT_EQ(second->GetTitle(), CString("Untitled2"));
    CView* firstView = first->GetViews().front();
    CView* secondView = second->GetViews().front();
    EXPECT_EQ(main->GetActiveView(), secondView);
    EXPECT_EQ(main->GetActiveDocument(), second);

    ClickAt(firstView->m_hWnd, POINT{4, 4});  // a corner the cascaded second child leaves free
    EXPECT_EQ(main->MDIGetActive(), firstView->GetParentFrame());
    EXPECT_EQ(main->GetActiveView(), firstView);

    firstView->GetParentFrame()->SendMessage(WM_CLOSE);
    Pump();
    ASSERT_EQ(docs->GetDocuments().size(), 1u);
    EXPECT_EQ(docs->GetDocuments().front(), second);
    EXPECT_EQ(main->GetActiveView(), secondView);
}

TEST_F(DocViewTest, DocumentsAreSavedAndOpenedThroughTheirFiles)
{
    CFrameWnd* frame = OpenSingle(RUNTIME_CLASS(CVNViewEmpty));
    ASSERT_NE(frame, nullptr);
    m_app.LoadStdProfileSettings(4);
    const std::string path = (m_folder / "saved.doc").string();
    CDocument* document = frame->GetActiveDocument();
    ASSERT_TRUE(document->OnSaveDocument(path.c_str()));
    EXPECT_TRUE(std::filesystem::exists(path));

    CDocument* opened = m_app.OpenDocumentFile(path.c_str());
    EXPECT_EQ(opened, document);  // one document at a time
    EXPECT_EQ(opened->GetTitle(), CString("saved.doc"));
    EXPECT_EQ((*m_app.m_pRecentFileList)[0], CString(path.c_str()));

    EXPECT_EQ(m_app.OpenDocumentFile((m_folder / "missing.doc").string().c_str()), nullptr);
    EXPECT_TRUE(document->GetPathName().IsEmpty());
    EXPECT_EQ(frame->GetActiveDocument(), document);
}

TEST_F(DocViewTest, RecentFileCommandOpensTheEntryAndDropsOneThatFails)
{
    CFrameWnd* frame = OpenSingle(RUNTIME_CLASS(CVNViewEmpty));
    ASSERT_NE(frame, nullptr);
    m_app.LoadStdProfileSettings(4);
    const std::string saved = (m_folder / "kept.doc").string();
    ASSERT_TRUE(frame->GetActiveDocument()->OnSaveDocument(saved.c_str()));
    m_app.AddToRecentFileList(saved.c_str());
    m_app.AddToRecentFileList((m_folder / "gone.doc").string().c_str());

    frame->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1);  // gone.doc
    EXPECT_EQ((*m_app.m_pRecentFileList)[0], CString(saved.c_str()));
    EXPECT_TRUE((*m_app.m_pRecentFileList)[1].IsEmpty());

    frame->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1);
    EXPECT_EQ(frame->GetActiveDocument()->GetPathName(), CString(saved.c_str()));
}

}  // namespace
