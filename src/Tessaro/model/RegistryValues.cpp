#include "RegistryValues.h"

const disp::DispTable& CRegistryValues::Dispatch() {
    static const auto table = disp::table<CRegistryValues>(
        CCABFileCollection::Dispatch(),
        ItemsInterface(IID_IRegistryValues, u"IRegistryValues", u"IRegistryValue").Without(kReportId)
            .Help(u"The named values of a registry key."));
    return table;
}
