// CString::FormatMessage: a message template with numbered inserts, expanded by
// FormatMessageA from an argument array built out of the variable arguments.
#include "platform/Errors.h"
#include "platform/String.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The printf form of each insert number a template names ("s" when it gives none).
std::map<int, std::string> InsertForms(const char* format) {
    std::map<int, std::string> forms;
    for (const char* p = format; *p; ++p) {
        if (*p != '%' || p[1] == '\0') continue;
        ++p;
        if (*p < '1' || *p > '9') continue;
        int number = *p - '0';
        if (p[1] >= '0' && p[1] <= '9') number = number * 10 + (*++p - '0');
        std::string form = "s";
        if (p[1] == '!') {
            const char* close = std::strchr(p + 2, '!');
            if (!close) break;  // FormatMessageA refuses the template
            form.assign(p + 2, close);
            p = close;
        }
        forms.emplace(number, form);
    }
    return forms;
}

bool IsWide(const std::string& form) {
    return form.find("I64") != std::string::npos || form.find("ll") != std::string::npos;
}

DWORD_PTR ReadArgument(const std::string& form, va_list& arguments) {
    const char conversion = form.empty() ? 's' : form.back();
    if (conversion == 's') return reinterpret_cast<DWORD_PTR>(va_arg(arguments, const char*));
    if (IsWide(form)) return static_cast<DWORD_PTR>(va_arg(arguments, long long));
    return static_cast<DWORD_PTR>(static_cast<intptr_t>(va_arg(arguments, int)));
}

}  // namespace

void CString::FormatMessage(LPCSTR format, ...) {
    va_list arguments;
    va_start(arguments, format);
    FormatMessageV(format, arguments);
    va_end(arguments);
}

void CString::FormatMessageV(LPCSTR format, va_list arguments) {
    m_text.clear();
    if (format == nullptr) return;
    const std::map<int, std::string> forms = InsertForms(format);
    std::vector<DWORD_PTR> values(forms.empty() ? 1 : static_cast<size_t>(forms.rbegin()->first), 0);
    va_list copy;
    va_copy(copy, arguments);
    for (size_t number = 1; number <= values.size() && !forms.empty(); ++number) {
        const auto form = forms.find(static_cast<int>(number));
        values[number - 1] = ReadArgument(form != forms.end() ? form->second : std::string("s"), copy);
    }
    va_end(copy);
    char* block = nullptr;
    FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, format, 0, 0,
                   reinterpret_cast<LPSTR>(&block), 0, values.data());
    if (block == nullptr) return;  // a malformed template
    m_text = block;
    LocalFree(block);
}
