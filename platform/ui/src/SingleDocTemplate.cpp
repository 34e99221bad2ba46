#include "platform/ui/DocView.h"

#include "platform/ui/WinThread.h"

IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

void CSingleDocTemplate::SetDefaultTitle(CDocument* document)
{
    CString title;
    if (!GetDocString(title, docName))
        title = "Untitled";
    document->SetTitle(title);
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR path, BOOL makeVisible)
{
    CDocument* document = m_documents.empty() ? nullptr : m_documents.front();
    CFrameWnd* frame = nullptr;
    if (document != nullptr) {
        // The one document is used again for the new file.
        if (!document->SaveModified())
            return nullptr;
        if (!document->GetViews().empty())
            frame = document->GetViews().front()->GetParentFrame();
    } else {
        document = CreateNewDocument();
        if (document == nullptr)
            return nullptr;
        frame = CreateFrameFor(document);
        if (frame == nullptr)
            return nullptr;
    }
    if (!PrepareDocument(document, path)) {
        // What was open is gone: the document is a new one again.
        PrepareDocument(document, nullptr);
        return nullptr;
    }
    CWinApp* app = AfxGetApp();
    if (frame != nullptr && app != nullptr && app->m_pMainWnd == nullptr)
        app->m_pMainWnd = frame;
    if (frame != nullptr)
        InitialUpdateFrame(frame, document, makeVisible);
    return document;
}
