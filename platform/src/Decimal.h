// VT_DECIMAL values: their text form and their way to and from the other numbers.
#pragma once

#include "platform/Ole.h"

#include <string>

// The value in the fixed text form: a "-" when negative, the digits, and the
// fraction without trailing zeros after a ".".
std::string OleFormatDecimal(const DECIMAL& value);
// Reads spaces, an optional sign, digits with an optional "." and fraction,
// an optional exponent; digits past what 96 bits and 28 places hold are
// rounded half to even. DISP_E_TYPEMISMATCH for other text, DISP_E_OVERFLOW
// for a value too large.
HRESULT OleParseDecimal(const std::string& text, DECIMAL& value);
double OleDecimalToReal(const DECIMAL& value);
// The value when it is whole and fits 64 bits (signed, or unsigned when positive).
bool OleDecimalToSigned(const DECIMAL& value, int64_t& whole);
bool OleDecimalToUnsigned(const DECIMAL& value, uint64_t& whole);
void OleDecimalFromWhole(bool negative, uint64_t magnitude, BYTE scale, DECIMAL& value);
