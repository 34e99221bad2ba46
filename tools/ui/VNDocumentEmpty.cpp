#include "tools/ui/VNDocument.h"

IMPLEMENT_DYNCREATE(CVNDocumentEmpty, CVNDocument)
