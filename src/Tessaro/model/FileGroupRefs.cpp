#include "FileGroupRefs.h"

#include "CABFile.h"

IDispatch* CFileGroupRefs::Add(const CString& name) {
    if (CFileGroup* group = ResolveInCABFile(name))
        group->CheckAccess();
    return CCABFileRefsCollectionImpl::Add(name);
}

bool CFileGroupRefs::CanRemove(CFileGroup& group) {
    group.RemoveReferrer(*this);
    return true;
}

CFileGroup* CFileGroupRefs::ResolveInCABFile(LPCSTR name) {
    CCABFile* cabinet = GetCABFile();
    return cabinet != nullptr ? cabinet->GetFileGroups().Find(name) : nullptr;
}
