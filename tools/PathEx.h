// CPathEx: the path type of the file and system services' parameters; any path
// or string converts to it.
#pragma once

#include "tools/VNPath.h"

class VNTOOLS_API CPathEx : public CVNPath {
public:
    CPathEx();
    CPathEx(const CString& text);
    CPathEx(LPCWSTR wide);
    CPathEx(const char* text);
    CPathEx(const CPathEx& path);
    ~CPathEx() override;

    CPathEx& operator=(const CPathEx& path);
};
