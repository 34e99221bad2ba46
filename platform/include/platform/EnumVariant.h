// IEnumVARIANT over a snapshot of items (see EnumSnapshot.h), as collections
// hand it out through _NewEnum.
#pragma once

#include "platform/ComClient.h"

#include <vector>

// A new enumerator with one reference for the caller; nullptr when out of memory.
IEnumVARIANT* CreateEnumVariant(std::vector<_variant_t> items);
