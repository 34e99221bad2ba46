// libFuzzer harness: any bytes as ANSI text (a stored name, a line of an ini
// file) through wide text and back, in the ANSI code page the process is
// given (VN_ANSI_CODE_PAGE). The bytes come back as they were; the same bytes
// read as UTF-16 units convert to ANSI text and back without fault.
#include "platform/Text.h"

#include <cstdlib>
#include <string>

namespace {

std::u16string ToWide(const char* text, size_t size) {
    const int units = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(size), nullptr, 0);
    if (units <= 0)
        std::abort();
    std::u16string wide(static_cast<size_t>(units), u'\0');
    if (MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(size), wide.data(), units) != units)
        std::abort();
    return wide;
}

std::string ToAnsi(const char16_t* wide, size_t units) {
    const int size = WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(units), nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        std::abort();
    std::string text(static_cast<size_t>(size), '\0');
    if (WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(units), text.data(), size, nullptr, nullptr) != size)
        std::abort();
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 4096)
        return 0;
    const auto* text = reinterpret_cast<const char*>(data);
    const std::u16string wide = ToWide(text, size);
    if (ToAnsi(wide.data(), wide.size()) != std::string(text, size))
        std::abort();
    if (size >= 2) {
        std::u16string units(size / 2, u'\0');
        for (size_t index = 0; index < units.size(); ++index)
            units[index] = static_cast<char16_t>(data[2 * index] | (data[2 * index + 1] << 8));
        const std::string ansi = ToAnsi(units.data(), units.size());
        ToWide(ansi.data(), ansi.size());
    }
    return 0;
}
