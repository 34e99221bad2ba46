/*
 * Passes the font description straight to the base class, which does the work.
 */
#include "tools/ui/OwnerDrawnComboBox.h"

COwnerDrawnComboBox::COwnerDrawnComboBox(CString fontDescription) : CComboBoxOwnerDrawn(fontDescription) {}
