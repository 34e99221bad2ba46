/*
 * Supplies an empty drawing step, so the view paints no content.
 */
#include "tools/ui/VNViewEmpty.h"

IMPLEMENT_DYNCREATE(CVNViewEmpty, CVNView)

void CVNViewEmpty::OnDraw(CDC*) {}
