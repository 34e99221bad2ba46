#include "CABProperties.h"

const disp::DispTable& CCABProperties::Dispatch() {
    static const auto table = disp::table<CCABProperties>(
        CCABFileCollection::Dispatch(),
        ItemsInterface(IID_ICABProperties, u"ICABProperties", u"ICABProperty").Without(kRemoveId, kReportId)
            .Help(u"The named values of a component."));
    return table;
}
