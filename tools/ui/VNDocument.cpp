#include "tools/ui/VNDocument.h"

IMPLEMENT_DYNCREATE(CVNDocument, CDocument)
