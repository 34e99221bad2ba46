// Single values of an automation type as they lie in arrays and behind
// by-reference variants: their size, deep copy and release.
#pragma once

#include "platform/Ole.h"

// Internal to the platform library: never exported.
#pragma GCC visibility push(hidden)

// Bytes one value of the base type takes; 0 for a type that cannot be an element.
ULONG OleElementSize(VARTYPE type);

// Copies one value: texts are duplicated, interfaces gain a reference,
// variants are copied deeply. The target holds no live value beforehand.
HRESULT OleElementCopy(VARTYPE type, const void* source, void* target);

// Frees what one value owns and zeroes it.
void OleElementRelease(VARTYPE type, void* value);

// Whether a VARIANT may hold the type: a scalar, an array of an element type,
// or a reference to either.
bool OleIsVariantType(VARTYPE type);

// Clears target and moves value into it; when target cannot be cleared, value
// is cleared instead and the failure answered.
HRESULT OleMoveVariant(VARIANT& value, VARIANT* target);

#pragma GCC visibility pop
