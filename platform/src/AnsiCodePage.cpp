#include "AnsiCodePage.h"

#include "platform/Text.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The number of a character set's name as the C library gives it; 0 for a
// set with no code page of its own (ASCII) or one not known here.
UINT CodePageOfCharset(const char* charset) {
    static const struct {
        const char* name;
        UINT codePage;
    } names[] = {{"UTF-8", CP_UTF8},   {"EUC-JP", 20932}, {"SHIFT_JIS", 932}, {"GBK", 936},   {"GB2312", 936},
                 {"BIG5", 950},        {"EUC-KR", 949},   {"KOI8-R", 20866},  {"KOI8-U", 21866}, {"TIS-620", 874}};
    for (const auto& entry : names)
        if (strcasecmp(charset, entry.name) == 0) return entry.codePage;
    const auto numberAfter = [&](const char* prefix) -> UINT {
        const size_t length = std::strlen(prefix);
        if (strncasecmp(charset, prefix, length) != 0) return 0;
        char* end = nullptr;
        const unsigned long number = std::strtoul(charset + length, &end, 10);
        return end != charset + length && *end == 0 && number < 100000 ? static_cast<UINT>(number) : 0;
    };
    if (const UINT part = numberAfter("ISO-8859-"); part >= 1 && part <= 16) return 28590 + part;
    return numberAfter("CP");
}

UINT LocaleCodePage() {
    const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return 0;
    const UINT codePage = CodePageOfCharset(nl_langinfo_l(CODESET, locale));
    freelocale(locale);
    return codePage;
}

UINT SetCodePage() {
    const char* text = std::getenv("VN_ANSI_CODE_PAGE");
    if (text == nullptr || *text == 0) return 0;
    char* end = nullptr;
    const unsigned long number = std::strtoul(text, &end, 10);
    return *end == 0 && number < 100000 ? static_cast<UINT>(number) : 0;
}

struct AnsiCodePage {
    UINT number = CP_UTF8;
    std::unique_ptr<CodePageTable> table;  // null for UTF-8
};

// The first of the setting and the locale that names a code page the
// conversions can carry every byte through; UTF-8 when neither does.
AnsiCodePage ChooseCodePage() {
    AnsiCodePage chosen;
    for (const UINT candidate : {SetCodePage(), LocaleCodePage()}) {
        if (candidate == CP_UTF8) return chosen;
        if (candidate == 0) continue;
        if (auto table = CodePageTable::Build(candidate)) {
            chosen.number = candidate;
            chosen.table = std::move(table);
            return chosen;
        }
    }
    return chosen;
}

const AnsiCodePage& TheAnsiCodePage() {
    static const AnsiCodePage chosen = ChooseCodePage();
    return chosen;
}

}  // namespace

const CodePageTable* AnsiCodePageTable() { return TheAnsiCodePage().table.get(); }

UINT GetACP() { return TheAnsiCodePage().number; }
