// An automation member's VARIANT argument read as the type it must have.
#pragma once

#include "platform/ComClient.h"
#include "platform/String.h"

// A copy of given converted to type; errInvalidArgument (Source source) naming
// the member and the argument when it cannot be.
_variant_t ConvertedArgument(const VARIANT& given, VARTYPE type, LPCSTR source, LPCSTR member, LPCSTR argument);
