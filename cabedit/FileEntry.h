// The value of a file-group entry of the exchange file: a quoted file text,
// optionally a comma and a quoted path text.
#pragma once

#include "platform/String.h"

// The longest file text, path text or joined path.
constexpr int kMostEntryChars = 259;

// Splits the value as the scan format " \" %[^\"] \" , \" %[^\"] \" " reads
// it: blanks around the quoted texts and at the start inside them are
// skipped. A missing or empty path becomes the file text; a path ending in a
// separator gets the file text appended; fileInPath then tells so. False
// when a text is too long.
bool SplitFileEntry(const CString& value, CString& file, CString& path, bool* fileInPath = nullptr);
