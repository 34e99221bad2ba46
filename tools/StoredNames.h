// Names stored in a cabinet that become paths below a folder on disk: a
// file's name with its folders, a data-as-files folder, a web file's name.
// One rule for the engine, which refuses to store or write such a name, and
// the editor, which refuses to extract one to the place it names.
#pragma once

#include "tools/VNTools.h"

// A folder or name joined below a folder stays inside it, and names each of
// its folders in one way: no rooted text, no drive, no unit that is empty or
// only dots ("." and ".." among them); a trailing separator marks a folder.
// '\' and '/' both separate.
VNTOOLS_API bool StaysInside(LPCSTR text);

// A file's name that, joined below a folder, names a file inside it: it stays
// inside and does not end in a separator.
VNTOOLS_API bool NamesAFileInside(LPCSTR name);
