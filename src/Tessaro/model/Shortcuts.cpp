#include "Shortcuts.h"

const disp::DispTable& CShortcuts::Dispatch() {
    static const auto table = disp::table<CShortcuts>(
        CCABFileCollection::Dispatch(),
        ItemsInterface(IID_IShortcuts, u"IShortcuts", u"IShortcut").Without(kReportId)
            .Help(u"The shortcuts of a shell folder."));
    return table;
}
