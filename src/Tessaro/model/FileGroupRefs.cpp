#include "FileGroupRefs.h"

#include "CABFile.h"

CFileGroup* CFileGroupRefs::ResolveInCABFile(LPCSTR name) {
    CCABFile* cabinet = GetCABFile();
    return cabinet != nullptr ? cabinet->GetFileGroups().Find(name) : nullptr;
}
