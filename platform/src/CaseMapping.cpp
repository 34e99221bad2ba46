/*
 * Maps single characters between cases, ASCII by arithmetic and the rest by binary search in
 * tables sorted by source; unlisted characters come back unchanged.
 */
#include "CaseMapping.h"

#include "CaseTables.h"

#include <algorithm>

namespace {

char32_t LookUp(const CasePair* table, size_t size, char32_t code) {
    const CasePair* end = table + size;
    const CasePair* found =
        std::lower_bound(table, end, code, [](const CasePair& pair, char32_t value) { return pair.source < value; });
    return found != end && found->source == code ? found->target : code;
}

}  // namespace

char32_t SimpleUpperCase(char32_t code) {
    if (code < 0x80) return code >= 'a' && code <= 'z' ? code - 0x20 : code;
    return LookUp(UpperCaseTable, UpperCaseTableSize, code);
}

char32_t SimpleLowerCase(char32_t code) {
    if (code < 0x80) return code >= 'A' && code <= 'Z' ? code + 0x20 : code;
    return LookUp(LowerCaseTable, LowerCaseTableSize, code);
}

// Final sigma U+03C2 and medial U+03C3 both rise to U+03A3, then fall to U+03C3.
char32_t FoldCase(char32_t code) { return SimpleLowerCase(SimpleUpperCase(code)); }
