#include "SetupTypes.h"

const disp::DispTable& CSetupTypes::Dispatch() {
    static const auto table = disp::table<CSetupTypes>(
        CCABFileCollection::Dispatch(),
        ItemsInterface(IID_ISetupTypes, u"ISetupTypes", u"ISetupType").Without(kReportId)
            .Help(u"The setup types the installation offers."));
    return table;
}
