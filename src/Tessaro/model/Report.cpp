#include "Report.h"

const disp::DispTable& CReport::Dispatch() {
    static const auto table = disp::table<CReport>(
        CCmdTarget::Dispatch(),
        disp::Interface(IID_IReport, u"IReport").Help(u"A plain-text report of an object as it was when asked for."),
        disp::get(u"Text", 0, &CReport::GetText), disp::get(u"Header", 1, &CReport::GetHeader));
    return table;
}
