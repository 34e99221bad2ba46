// A view that navigates web pages. No page is rendered: the view keeps the
// navigation state (the current address, the pages back and forward) and
// calls the event hooks a browser control raises, so that classes built on
// it behave the same in tests and programs.
#pragma once

#include "platform/ui/DataExchange.h"
#include "platform/ui/DocView.h"

class CHtmlView : public CView {
    DECLARE_DYNCREATE(CHtmlView)
public:
    CHtmlView() = default;

    // OnBeforeNavigate2 may cancel; otherwise the address becomes the current
    // one, the pages forward are dropped, and OnNavigateComplete2 and
    // OnDocumentComplete follow.
    void Navigate(LPCTSTR url, DWORD flags = 0, LPCTSTR targetFrame = nullptr, LPCTSTR headers = nullptr,
                  LPVOID postData = nullptr, DWORD postDataLength = 0);
    void Navigate2(LPCTSTR url, DWORD flags = 0, LPCTSTR targetFrame = nullptr, LPCTSTR headers = nullptr,
                   LPVOID postData = nullptr, DWORD postDataLength = 0);
    // FALSE when there is no page that way.
    BOOL GoBack();
    BOOL GoForward();
    void Refresh();
    void Stop() {}
    CString GetLocationURL() const;
    BOOL GetBusy() const { return FALSE; }

    virtual void OnBeforeNavigate2(LPCTSTR url, DWORD flags, LPCTSTR targetFrame, LPCTSTR headers, BOOL* cancel);
    virtual void OnNavigateComplete2(LPCTSTR url);
    virtual void OnDocumentComplete(LPCTSTR url);
    virtual void DoDataExchange(CDataExchange* exchange);

    void OnDraw(CDC* dc) override;

private:
    // Raises the events of a navigation to the entry at index.
    void Visit(int index);

    std::vector<CString> m_history;
    int m_nCurrent = -1;
};
