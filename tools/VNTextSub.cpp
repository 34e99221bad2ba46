#include "tools/VNTextSub.h"

#include "platform/Errors.h"
#include "platform/Text.h"
#include "tools/System.h"

#include <string>
#include <unordered_map>

namespace {

const char* const g_lpszTextSubTokens[] = {"<ENVVAR:", "<REGVAR:"};
constexpr int kEnvVarToken = 0;
constexpr int kRegVarToken = 1;

// Tokens that expand into themselves or into each other grow the text with
// every pass; a text that would outgrow this cannot be resolved.
constexpr int64_t kLongestText = 1 << 20;

const unsigned char* Bytes(const CString& text) { return reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(text)); }

bool HoldsToken(const CVNPath& text, int token) { return text.FindNoCase(g_lpszTextSubTokens[token], 0) >= 0; }

int CountNoCase(CVNPath text, CVNPath token) {
    text.MakeUpper();
    token.MakeUpper();
    int count = 0;
    for (int index = text.Find(token, 0); index >= 0; index = text.Find(token, index + token.GetLength())) ++count;
    return count;
}

}  // namespace

bool CVNTextSub::NameOrder::operator()(const CVNPath& first, const CVNPath& second) const {
    return _mbscmp(Bytes(first), Bytes(second)) < 0;
}

CVNTextSub::CVNTextSub() = default;
CVNTextSub::CVNTextSub(const CVNTextSub& other) = default;
CVNTextSub& CVNTextSub::operator=(const CVNTextSub& other) = default;
CVNTextSub::~CVNTextSub() = default;

bool CVNTextSub::Add(Table& table, const CVNPath& name, const CVNPath& value, DWORD flags) {
    return table.emplace(name, Entry{value, flags}).second;
}

bool CVNTextSub::Remove(Table& table, const CVNPath& name) { return table.erase(name) != 0; }

void CVNTextSub::RemoveMatching(Table& table, DWORD mask) {
    std::erase_if(table, [mask](const Table::value_type& entry) { return (entry.second.flags & mask) != 0; });
}

bool CVNTextSub::AddTextSub(CVNPath name, CVNPath value, DWORD flags) { return Add(m_textSubs, name, value, flags); }
bool CVNTextSub::RemoveTextSub(CVNPath name) { return Remove(m_textSubs, name); }
void CVNTextSub::RemoveMatchingTextSubs(DWORD mask) { RemoveMatching(m_textSubs, mask); }
bool CVNTextSub::AddAlias(CVNPath name, CVNPath value, DWORD flags) { return Add(m_aliases, name, value, flags); }
bool CVNTextSub::RemoveAlias(CVNPath name) { return Remove(m_aliases, name); }
void CVNTextSub::RemoveMatchingAliases(DWORD mask) { RemoveMatching(m_aliases, mask); }

bool CVNTextSub::IsTextSubEnvVar(CVNPath text) { return HoldsToken(text, kEnvVarToken); }
bool CVNTextSub::IsTextSubRegVar(CVNPath text) { return HoldsToken(text, kRegVarToken); }

CVNPath CVNTextSub::GetTextSubValue(CVNPath name) {
    if (CSystem::IsSystemFolder(name)) return CSystem::GetSystemFolderStr(name);
    if (const auto alias = m_aliases.find(name); alias != m_aliases.end()) name = alias->second.value;
    const auto found = m_textSubs.find(name);
    return found != m_textSubs.end() ? found->second.value : CVNPath();
}

// The variable named by the replacement once its "<ENVVAR:" and its closing '>' are cut.
CVNPath CVNTextSub::EnvironmentValue(CVNPath replacement) {
    replacement.ReplaceFirstNoCase(g_lpszTextSubTokens[kEnvVarToken], "", 0);
    replacement.RemoveCharEnd('>');
    return CSystem::GetEnvVarValue(replacement, "");
}

// A token's repeats in the list pass over the text again. A pass that left the
// text as it was finds the same nothing again while the text stays unchanged,
// so such repeats are skipped: a long text of a few tokens stays linear.
CVNPath CVNTextSub::Resolve(CVNPath text) {
    CSystem::ResetLastSystemError();
    CStringList tokens;
    text.GetBracketedTextList(tokens);
    std::unordered_map<std::string, int> settledAt;
    int changes = 0;
    for (POSITION position = tokens.GetHeadPosition(); position != nullptr;) {
        const CVNPath token = tokens.GetNext(position);
        const std::string key(static_cast<LPCSTR>(token), static_cast<size_t>(token.GetLength()));
        const auto settled = settledAt.find(key);
        if (token.IsEmpty() || (settled != settledAt.end() && settled->second == changes)) continue;
        CVNPath replacement = GetTextSubValue(token);
        if (IsTextSubEnvVar(token)) replacement = EnvironmentValue(replacement);
        const int occurrences = CountNoCase(text, token);
        const int64_t grownLength = static_cast<int64_t>(text.GetLength()) +
                                    static_cast<int64_t>(occurrences) * (replacement.GetLength() - token.GetLength());
        if (grownLength > kLongestText) return Unresolvable(token);
        const CVNPath before = text;
        if (occurrences != 0) text.ReplaceNoCase(token, replacement, 0);
        if (text == before)
            settledAt[key] = changes;
        else
            ++changes;
    }
    return text;
}

// Said through the library's last-error state: the code of a name that
// cannot be resolved, and the token that would not end.
CVNPath CVNTextSub::Unresolvable(const CVNPath& token) {
    CSystem::SetLastSystemError(ERROR_CANT_RESOLVE_FILENAME);
    CSystem::SetLastSystemErrorPath(CPathEx(token));
    return CVNPath();
}
