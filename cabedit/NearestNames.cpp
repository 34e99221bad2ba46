#include "NearestNames.h"

#include "Messages.h"

#include "platform/TextFolding.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace {

// The edit distance of two texts, one row of the table at a time.
size_t Distance(const std::string& from, const std::string& to) {
    std::vector<size_t> row(to.size() + 1);
    std::iota(row.begin(), row.end(), size_t{0});
    for (size_t i = 1; i <= from.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= to.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (from[i - 1] == to[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[to.size()];
}

}  // namespace

std::vector<CString> NearestNames(const CString& asked, const std::vector<CString>& names, size_t most) {
    const std::string folded = FoldedText(asked);
    std::vector<std::pair<size_t, size_t>> ranked;  // distance, position
    ranked.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        ranked.emplace_back(Distance(folded, FoldedText(names[i])), i);
    const size_t kept = std::min(most, ranked.size());
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(kept), ranked.end());
    std::vector<CString> nearest;
    for (size_t i = 0; i < kept; ++i)
        nearest.push_back(names[ranked[i].second]);
    return nearest;
}

CString QuotedNames(const std::vector<CString>& names) {
    CString text;
    for (const CString& name : names)
        text += (text.IsEmpty() ? "\"" : ", \"") + OnOneLine(name) + "\"";
    return text;
}
