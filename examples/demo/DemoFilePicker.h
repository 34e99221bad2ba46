// CDemoFilePicker: a window of its own around the modeless file dialog, so
// that the demo's window stays usable while the user chooses; the files
// chosen are linked in the given list. Made with new, it deletes itself with
// its window, which goes when the dialog ends.
#pragma once

#include "tools/ui/VNFileDialogModeless.h"
#include "tools/ui/VNListCtrlFileLinks.h"

class CDemoFilePicker : public CWnd {
public:
    explicit CDemoFilePicker(CVNListCtrlFileLinks& links);

    // Shows the window with the dialog, owned by owner; FALSE (and the object
    // deleted) when the dialog cannot be made.
    BOOL Open(CWnd* owner);

    static const msg::MessageMap& Messages();
    const msg::MessageMap& GetMessageMap() const override;

protected:
    LRESULT OnDialogEnded(WPARAM result, LPARAM);
    void PostNcDestroy() override;

private:
    CVNListCtrlFileLinks& m_links;
    CVNFileDialogModeless m_dialog;
};
