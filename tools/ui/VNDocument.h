// CVNDocument and CVNDocumentEmpty: documents without data of their own, for
// document templates that need a document class.
#pragma once

#include "tools/VNTools.h"

#include "platform/ui/DocView.h"

class VNTOOLS_API CVNDocument : public CDocument {
    DECLARE_DYNCREATE(CVNDocument)
public:
    CVNDocument() = default;
};

class VNTOOLS_API CVNDocumentEmpty : public CVNDocument {
    DECLARE_DYNCREATE(CVNDocumentEmpty)
public:
    CVNDocumentEmpty() = default;
};
