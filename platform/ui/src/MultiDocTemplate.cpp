#include "platform/ui/DocView.h"

IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

void CMultiDocTemplate::SetDefaultTitle(CDocument* document)
{
    CString name;
    if (!GetDocString(name, docName))
        name = "Untitled";
    CString title;
    title.Format("%s%u", static_cast<LPCSTR>(name), ++m_nUntitledCount);
    document->SetTitle(title);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR path, BOOL makeVisible)
{
    CDocument* document = CreateNewDocument();
    if (document == nullptr)
        return nullptr;
    CFrameWnd* frame = CreateFrameFor(document);
    if (frame == nullptr)
        return nullptr;
    if (!PrepareDocument(document, path)) {
        // The frame's view takes the document with it.
        frame->DestroyWindow();
        return nullptr;
    }
    InitialUpdateFrame(frame, document, makeVisible);
    return document;
}
