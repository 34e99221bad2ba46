// The fixed, locale-independent text forms of automation values.
#pragma once

#include "platform/Ole.h"

#include <cstdint>
#include <optional>
#include <string>

// Internal to the platform library: never exported.
#pragma GCC visibility push(hidden)

// A number read from text: whole numbers keep their exact value.
struct OleTextNumber {
    enum class Kind { Signed, Unsigned, Real } kind;
    int64_t whole;
    uint64_t wholeUnsigned;
    double real;
};

// The text of a BSTR with surrounding blanks removed, when it is all ASCII.
std::optional<std::string> OleAsciiText(BSTR text);
BSTR OleTextToBstr(const std::string& text);

// Decimal number: blanks, sign, digits with an optional '.' fraction and an
// optional exponent. DISP_E_TYPEMISMATCH when malformed, DISP_E_OVERFLOW when
// out of the double range.
HRESULT OleParseNumber(const std::string& text, OleTextNumber& number);
std::string OleFormatSigned(int64_t value);
std::string OleFormatUnsigned(uint64_t value);
// Shortest text that reads back as the same value.
std::string OleFormatReal(double value);
std::string OleFormatFloat(float value);
// Up to four fraction digits, trailing zeros dropped.
std::string OleFormatCurrency(int64_t scaled);

// "True" or "False", read without regard to case.
std::optional<bool> OleParseBoolean(const std::string& text);
std::string OleFormatBoolean(bool value);

// Dates between 0100-01-01 and 9999-12-31 as "YYYY-MM-DD HH:MM:SS"; the time
// is left out at midnight, the date when it is day 0 (1899-12-30).
bool OleIsDateInRange(double date);
std::optional<std::string> OleFormatDate(double date);
std::optional<double> OleParseDate(const std::string& text);

#pragma GCC visibility pop
