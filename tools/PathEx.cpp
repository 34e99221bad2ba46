#include "tools/PathEx.h"

CPathEx::CPathEx() = default;
CPathEx::CPathEx(const CString& text) : CVNPath(text) {}
CPathEx::CPathEx(LPCWSTR wide) : CVNPath(wide) {}
CPathEx::CPathEx(const char* text) : CVNPath(text) {}
CPathEx::CPathEx(const CPathEx& path) = default;
CPathEx::~CPathEx() = default;

CPathEx& CPathEx::operator=(const CPathEx& path) = default;
