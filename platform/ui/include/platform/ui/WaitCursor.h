// The framework's wait cursor: the hourglass while the object lives, then
// the cursor that was shown before.
#pragma once

#include "platform/ui/Input.h"

class CWaitCursor {
public:
    CWaitCursor() : m_previous(SetCursor(LoadSystemCursor(IDC_WAIT))) {}
    ~CWaitCursor() { SetCursor(m_previous); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    HCURSOR m_previous;
};
