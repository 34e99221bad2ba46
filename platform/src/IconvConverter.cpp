#include "IconvConverter.h"

#include <cerrno>
#include <cstdio>

std::string IconvName(UINT codePage) {
    static const struct {
        UINT codePage;
        const char* name;
    } names[] = {{1200, "UTF-16LE"},    {1201, "UTF-16BE"},     {12000, "UTF-32LE"}, {12001, "UTF-32BE"},
                 {20127, "ASCII"},      {20866, "KOI8-R"},      {21866, "KOI8-U"},   {20932, "EUC-JP"},
                 {51932, "EUC-JP"},     {51949, "EUC-KR"},      {50220, "ISO-2022-JP"}, {54936, "GB18030"},
                 {10000, "MACINTOSH"},  {65000, "UTF-7"}};
    for (const auto& entry : names)
        if (entry.codePage == codePage) return entry.name;
    char name[24];
    if (codePage >= 28591 && codePage <= 28606)
        std::snprintf(name, sizeof name, "ISO-8859-%u", codePage - 28590);
    else
        std::snprintf(name, sizeof name, "CP%u", codePage);
    return name;
}

IconvConverter::IconvConverter(const std::string& to, const std::string& from)
    : cd_(iconv_open(to.c_str(), from.c_str())) {}

IconvConverter::~IconvConverter() {
    if (IsValid()) iconv_close(cd_);
}

bool IconvConverter::Convert(const char*& input, size_t& inputLeft, std::string& output) {
    char buffer[256];
    for (;;) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        const size_t answer = iconv(cd_, input != nullptr ? const_cast<char**>(&input) : nullptr,
                                    input != nullptr ? &inputLeft : nullptr, &out, &outLeft);
        output.append(buffer, static_cast<size_t>(out - buffer));
        if (answer != static_cast<size_t>(-1)) return true;
        if (errno != E2BIG) return false;
    }
}

void IconvConverter::Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }
