// Where a listing goes, judged by what its path is on disk rather than by
// its text.
#pragma once

#include "IniFile.h"

// Writes the listing into what path names. A file that the program was given
// open for writing (standard output named as /dev/stdout, /dev/fd/N,
// /proc/self/fd/N, a link to one of them, or any path to the same file) is
// written through that descriptor, from where its caller stands, so that what
// the caller writes before and after stays in order. A folder is refused as a
// folder (ERROR_ACCESS_DENIED with EISDIR). Anything else is CIniFile::Write's.
// False with the last error set.
bool WriteListing(const CString& path, CIniFile& ini);
