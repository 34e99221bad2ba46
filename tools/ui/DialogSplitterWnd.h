// CDialogSplitterWnd: a splitter whose parent is a dialog rather than a
// frame: the active pane is simply the focused one, and the commands and
// notifications the splitter does not handle go on to the dialog.
#pragma once

#include "tools/VNTools.h"

#include "platform/ui/SplitterWnd.h"

class VNTOOLS_API CDialogSplitterWnd : public CSplitterWnd {
public:
    // The focused window when it is a pane (row and column filled in), else nullptr.
    CWnd* GetActivePane(int* row = nullptr, int* column = nullptr) override;
    // Focuses pane, or the pane at row, column when pane is nullptr.
    void SetActivePane(int row, int column, CWnd* pane = nullptr) override;

protected:
    // Starts the drag without telling a frame's active view: there is none.
    void StartTracking(int hit) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Always handled: the dialog's answer becomes the result.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
