// CPath: the older path class, a string with path operations that answer 0 for
// success and -1 for failure, or 1 and 0 for tests.
#pragma once

#include "platform/Files.h"
#include "platform/String.h"
#include "tools/VNPath.h"

class VNTOOLS_API CPath : public CString {
public:
    CPath();
    CPath(const CString& text);
    CPath(const char* text);
    CPath(const CPath& path);
    virtual ~CPath();

    CPath& operator=(const CPath& path);

    // Joining with a backslash; an empty unit appends a backslash instead, also
    // when the path already ends with one.
    CPath& operator^=(const CString& unit);
    CPath& operator^=(const char* unit);
    CPath& operator^=(char ch);
    CPath& AppendUnit(const CVNPath& unit, char separator);

    CString GetPath(int withoutDrive) const;
    CString GetFile(int withoutExtension) const;
    CString GetExt() const;
    CString GetDrive() const;
    CString ConvertToLong() const;
    int GetUnits(CStringArray& units, int separator) const;

    int ReplaceExt(CString extension, int unused);
    int RemoveBoundingSpace();
    int RemoveTrailingPeriods();
    int RemoveQuote();

    int CreateDir();
    int CopyFileA(CString target, int unused);
    // force 0 refuses a read-only file; otherwise its attributes are cleared first.
    int RemoveFile(int force);
    int GetInfo(WIN32_FIND_DATA* data);
    int GetTime(FILETIME* time);
    DWORD GetSize();
    int GetVersion(CString& text, DWORD* ms, DWORD* ls);
    DWORD GetAttributes();

    int Exists();
    int IsDirectory();
    // A relative path is never a file.
    int IsFile();
    int IsReadOnly();
    int IsWritable();
    int IsValidSyntax();
    int IsUNC() const;
    int IsAbsPath() const;
    int IsRoot() const;
    static int IsValidPathUnit(CString unit);

private:
    // Replaces the text with what edit makes of it as a CVNPath.
    int Edit(CVNPath (CVNPath::*edit)());
};
