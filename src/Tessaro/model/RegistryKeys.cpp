#include "RegistryKeys.h"

const disp::DispTable& CRegistryKeys::Dispatch() {
    static const auto table = disp::table<CRegistryKeys>(
        CCABFileCollection::Dispatch(),
        ItemsInterface(IID_IRegistryKeys, u"IRegistryKeys", u"IRegistryKey").Without(kReportId)
            .Help(u"The keys of a registry set under one root."));
    return table;
}
