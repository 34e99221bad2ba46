// Stamping a file's last-write time. A file that cannot be opened keeps its
// time; its attributes are restored in every case.
#pragma once

#include "platform/Base.h"
#include "platform/Ole.h"

// A DATE of 0 leaves the file's time alone. The time is kept to 2 seconds, as
// a DOS time holds it, and read as local time.
void SetFileDateTime(LPCSTR path, DATE time);
void SetFileDosDateTime(LPCSTR path, WORD dosDate, WORD dosTime);
void SetFileDateTimeFromFileTime(LPCSTR path, const FILETIME& time);
// The same stamp on a file open for writing.
void SetHandleDosDateTime(HANDLE file, WORD dosDate, WORD dosTime);
