#include "platform/ui/DocView.h"

#include "ResourceText.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDocTemplate, CObject)

CDocTemplate::CDocTemplate(UINT resourceId, CRuntimeClass* documentClass, CRuntimeClass* frameClass,
                           CRuntimeClass* viewClass)
    : m_nIDResource(resourceId),
      m_pDocClass(documentClass),
      m_pFrameClass(frameClass),
      m_pViewClass(viewClass),
      m_strDocStrings(LoadResourceText(resourceId))
{
}

CDocTemplate::~CDocTemplate()
{
    // Documents still open outlive the template; they only forget it.
    for (CDocument* document : m_documents)
        document->m_pDocTemplate = nullptr;
}

BOOL CDocTemplate::GetDocString(CString& text, DocStringIndex index) const
{
    text.Empty();
    int start = 0;
    for (int part = 0; part < index; ++part) {
        start = m_strDocStrings.Find('\n', start);
        if (start < 0)
            return FALSE;
        ++start;
    }
    int end = m_strDocStrings.Find('\n', start);
    text = end >= 0 ? m_strDocStrings.Mid(start, end - start) : m_strDocStrings.Mid(start);
    return !text.IsEmpty();
}

void CDocTemplate::AddDocument(CDocument* document)
{
    m_documents.push_back(document);
    document->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* document)
{
    auto found = std::find(m_documents.begin(), m_documents.end(), document);
    if (found == m_documents.end())
        return;
    m_documents.erase(found);
    document->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    CObject* object = m_pDocClass != nullptr ? m_pDocClass->CreateObject() : nullptr;
    auto* document = dynamic_cast<CDocument*>(object);
    if (document == nullptr) {
        delete object;
        return nullptr;
    }
    AddDocument(document);
    return document;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* document, CFrameWnd* other)
{
    CObject* object = m_pFrameClass != nullptr ? m_pFrameClass->CreateObject() : nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(object);
    if (frame == nullptr) {
        delete object;
        return nullptr;
    }
    CCreateContext context;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pCurrentDoc = document;
    context.m_pNewDocTemplate = this;
    context.m_pCurrentFrame = other;
    // A frame whose window was made deletes itself when that fails.
    return frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context) ? frame : nullptr;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible)
{
    frame->InitialUpdateFrame(document, makeVisible);
}

BOOL CDocTemplate::SaveAllModified()
{
    for (CDocument* document : std::vector<CDocument*>(m_documents))
        if (!document->SaveModified())
            return FALSE;
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    for (CDocument* document : std::vector<CDocument*>(m_documents))
        document->OnCloseDocument();
}

BOOL CDocTemplate::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info)
{
    return CCmdTarget::OnCmdMsg(id, code, extra, info);
}

CFrameWnd* CDocTemplate::CreateFrameFor(CDocument* document)
{
    // The document must survive its frame's failure; it goes with it then.
    BOOL autoDelete = document->m_bAutoDelete;
    document->m_bAutoDelete = FALSE;
    CFrameWnd* frame = CreateNewFrame(document, nullptr);
    document->m_bAutoDelete = autoDelete;
    if (frame == nullptr)
        delete document;
    return frame;
}

BOOL CDocTemplate::PrepareDocument(CDocument* document, LPCTSTR path)
{
    if (path == nullptr) {
        SetDefaultTitle(document);
        return document->OnNewDocument();
    }
    if (!document->OnOpenDocument(path))
        return FALSE;
    document->SetPathName(path);
    return TRUE;
}
