// The C library's iconv for the code pages the conversions do not code
// themselves.
#pragma once

#include "platform/Base.h"

#include <iconv.h>

#include <string>

// Internal to the platform library: never exported.
#pragma GCC visibility push(hidden)

// The C library's name of a code page: "CP<number>", or the name it knows
// the number by.
std::string IconvName(UINT codePage);

// One iconv conversion descriptor; invalid when the C library knows no such code page.
class IconvConverter {
public:
    IconvConverter(const std::string& to, const std::string& from);
    ~IconvConverter();
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;

    bool IsValid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // Converts what it can; false with errno set where it stopped. A null
    // input writes the shift back of a stateful code page, or what it holds.
    bool Convert(const char*& input, size_t& inputLeft, std::string& output);
    // Back to the initial state, whatever an earlier conversion left.
    void Reset();

private:
    iconv_t cd_;
};

#pragma GCC visibility pop
