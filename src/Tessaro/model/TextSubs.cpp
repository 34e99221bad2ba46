#include "TextSubs.h"

const disp::DispTable& CTextSubs::Dispatch() {
    static const auto table = disp::table<CTextSubs>(
        CCABFileCollection::Dispatch(),
        ItemsInterface(IID_ITextSubs, u"ITextSubs", u"ITextSub").Without(kReportId)
            .Help(u"The cabinet's text substitutions; a cabinet reloads them in the order of their stored hash "
                  u"table."));
    return table;
}
