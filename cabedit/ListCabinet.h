// Listing a cabinet into the ini exchange file: the password-protected
// components and one section per file group with one entry per file.
#pragma once

#include "EngineCalls.h"
#include "IniFile.h"

// -l lists the data file groups (listAll false), -lx every file group.
// Answers 0 or an exit code after reporting the error.
int ListCabinet(LPCSTR cabinetPath, LPCSTR password, CIniFile& ini, bool listAll);

// The file's name with its directory, as the listing quotes it; empty for a
// file without a name, which is not listed.
CString ListedFileName(IDispatch* file);

// Fills the ini object from an open cabinet; fileItem is the DISPID of Item of
// a file group's Files on the engine that opened it.
void ListFileGroups(IDispatch* cabinet, CIniFile& ini, bool listAll, DISPID fileItem);
