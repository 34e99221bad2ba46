// CDemoDocumentView: the view of an opened document, a file-link list that
// links the document's file.
#pragma once

#include "tools/ui/VNListViewFileLinks.h"

class CDemoDocumentView : public CVNListViewFileLinks {
    DECLARE_DYNCREATE(CDemoDocumentView)

public:
    CDemoDocumentView() = default;

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
};
