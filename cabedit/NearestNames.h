// The names a cabinet holds that come nearest to one it does not, for a
// message that offers them instead.
#pragma once

#include "platform/String.h"

#include <vector>

// At most most of names, the nearest to asked first: fewest characters to
// insert, delete or replace, compared without case; ties keep their order.
std::vector<CString> NearestNames(const CString& asked, const std::vector<CString>& names, size_t most = 10);

// The names quoted and separated by commas: "a", "b".
CString QuotedNames(const std::vector<CString>& names);
