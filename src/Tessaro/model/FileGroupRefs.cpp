#include "FileGroupRefs.h"

#include "CABFile.h"

CFileGroup* CFileGroupRefs::ResolveInCABFile(LPCSTR name) {
    CCABFile* cabinet = GetCABFile();
    return cabinet != nullptr ? cabinet->GetFileGroups().Find(name) : nullptr;
}

const disp::DispTable& CFileGroupRefs::Dispatch() {
    static const auto table = disp::table<CFileGroupRefs>(
        CCABFileRefsCollectionImpl::Dispatch(),
        ItemsInterface(IID_IFileGroupRefs, u"IFileGroupRefs", u"IFileGroup")
            .Taking(kAddItemId, disp::Arg(u"FileGroup", u"IFileGroup"))
            .Help(u"File groups of the same cabinet that a component, a registry set or a shortcut belongs with."));
    return table;
}
