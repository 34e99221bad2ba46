// CVNPath: a path held as text in its home form (backslash separators, drive
// letters, UNC prefixes), with the joining, cutting, editing and syntax tests that
// every path of the system goes through.
#pragma once

#include "tools/StringEx.h"

class VNTOOLS_API CVNPath : public CStringEx {
public:
    CVNPath();
    CVNPath(const CVNPath& path);
    CVNPath(const CString& text);
    CVNPath(const CStringEx& text);
    CVNPath(char ch, int repeat);
    CVNPath(const char* text, int count);
    CVNPath(const unsigned char* text);
    CVNPath(LPCWSTR wide);
    CVNPath(const char* text);
    // The elements joined with backslashes.
    CVNPath(const CStringList& units);
    CVNPath(const CStringArray& units);
    ~CVNPath() override;

    CVNPath& operator=(const CVNPath& path);

    // Joining: exactly one separator between the path and the unit.
    CVNPath& operator^=(const CVNPath& unit);
    CVNPath operator^(CVNPath unit) const;
    CVNPath operator^(CString unit) const;
    CVNPath operator^(const char* unit) const;
    CVNPath operator/(CVNPath unit) const;
    CVNPath operator/(CString unit) const;
    CVNPath operator/(const char* unit) const;
    CVNPath& operator%=(const CVNPath& unit);
    CVNPath operator%(CVNPath unit) const;
    CVNPath operator%(CString unit) const;
    CVNPath operator%(const char* unit) const;
    CVNPath& AppendUnit(const CVNPath& unit, char separator = '\\');

    // Parts.
    CVNPath GetFile(bool withoutExtension = false) const;
    CVNPath GetExtension() const;
    CVNPath GetPath(bool withoutDrive = false) const;
    CVNPath GetDrive() const;
    int GetUnits(CStringArray& units, char separator = '\\') const;
    int GetUnits(CStringList& units, char separator = '\\') const;

    // Editing: each changes the path and returns a copy of the new text.
    CVNPath AddLastSlash(bool slash = false);
    CVNPath RemoveLastSlash(bool slash = false);
    CVNPath AddFirstSlash(bool slash = false);
    CVNPath RemoveFirstSlash(bool slash = false);
    CVNPath AddQuote();
    CVNPath RemoveQuote();
    CVNPath RemoveLeadingPeriod();
    CVNPath ReplaceExtension(CString extension);
    CVNPath ReplaceFile(CString file);
    CVNPath MakeValidPathUnit(char replacement);
    CVNPath RemoveBoundingSpace();
    CVNPath RemoveTrailingPeriods();
    CVNPath Canonicalize();
    // The path with the names as they are stored; the path itself is unchanged.
    CVNPath ShortPathToLongPath() const;

    // Tests.
    bool IsUNC() const;
    bool IsAbsPath() const;
    bool IsValidDriveUnit() const;
    bool IsRoot() const;
    bool IsValidPathUnit() const;
    bool IsValidPathSyntax() const;
    // list holds extensions separated by ';', each with or without its period.
    bool IsExtension(CStringEx list) const;
    bool IsBatchFile() const;
};
