// CFileEx: the framework file with whole-file string reading and writing.
#pragma once

#include "platform/File.h"
#include "tools/PathEx.h"

class VNTOOLS_API CFileEx : public CFile {
public:
    CFileEx();
    // Opens at once; a failure throws the framework's file exception.
    CFileEx(const char* path, UINT openFlags);
    CFileEx(int handle);
    ~CFileEx() override;

    // The bytes of text, without a terminating zero, at the current position.
    void WriteCString(CString text);

    // The whole file; an empty string when it is missing, cannot be opened, is
    // empty, or is too large for one string (the last error is then
    // ERROR_FILE_TOO_LARGE).
    static CString ReadFileIntoString(CPathEx path);
    // Creates or empties the file and writes text; false when it cannot be opened.
    static bool WriteFileFromString(CPathEx path, CString text);
};
