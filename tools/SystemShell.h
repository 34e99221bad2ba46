// CSystemShell: a verb of the shell's context menu carried out on a file
// without showing the menu.
//
// The verbs are the platform layer's (ShellExecuteExA): "open" starts the
// file's opener, "properties" shows our properties sheet; any other verb, or
// a missing file, is a verb the shell does not carry out: false, and no state
// changed (neither the thread's last error nor the CSystem error state).
#pragma once

#include "platform/Base.h"
#include "platform/String.h"
#include "tools/VNTools.h"

class CWnd;

class VNTOOLS_API CSystemShell {
public:
    CSystemShell();
    virtual ~CSystemShell();

    // InvokeVerb with the verb "properties".
    static bool ShowFileProperties(CString path, CWnd* window);
    // True when the shell carried out the verb on the file; window owns what
    // the verb shows (null: the main window of the current thread).
    static bool InvokeVerb(CString path, CString verb, CWnd* window);
};
