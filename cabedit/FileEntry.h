// The value of a file-group entry of the exchange file: a quoted file text,
// optionally a comma and a quoted path text.
#pragma once

#include "platform/String.h"

// The longest file text, path text or joined path.
constexpr int kMostEntryChars = 259;

// Splits the value as the scan format " \" %[^\"] \" , \" %[^\"] \" " reads
// it: blanks around the quoted texts and at the start inside them are
// skipped. A value that does not begin with a double quote is a file text
// alone, blanks around it dropped. A missing or empty path becomes the file
// text; a path ending in a separator gets the file text appended; fileInPath
// then tells so. False when a text is too long.
bool SplitFileEntry(const CString& value, CString& file, CString& path, bool* fileInPath = nullptr);

// Why a value that begins with a double quote does not read as the quoted
// file text, optionally a comma and the quoted path (a quote not closed, a
// path not quoted, text after either): what the split would drop without a
// word. Also an entry whose file text is empty (no '=', nothing after it,
// or ""), which would name a file without a name. Empty when it reads whole.
CString EntryFault(const CString& value);
