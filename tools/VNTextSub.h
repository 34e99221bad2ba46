// CVNTextSub: named values that replace tokens '<name>' in a text, with aliases
// that rename a token before it is looked up, the system folder tokens and
// environment-variable tokens.
#pragma once

#include "tools/VNPath.h"

#include <map>

class VNTOOLS_API CVNTextSub {
public:
    CVNTextSub();
    CVNTextSub(const CVNTextSub& other);
    CVNTextSub& operator=(const CVNTextSub& other);
    virtual ~CVNTextSub();

    // False, changing nothing, when the name is present (names keep their case).
    virtual bool AddTextSub(CVNPath name, CVNPath value, DWORD flags);
    virtual bool RemoveTextSub(CVNPath name);
    // Removes every entry whose flags share a bit with the mask.
    virtual void RemoveMatchingTextSubs(DWORD mask);
    virtual bool IsTextSubEnvVar(CVNPath text);
    virtual bool IsTextSubRegVar(CVNPath text);
    // A system folder token gives its folder; otherwise the alias renames the
    // name once and the substitution table gives the value (empty when absent).
    virtual CVNPath GetTextSubValue(CVNPath name);
    // Replaces every bracketed token of the text, found without case. A text
    // whose tokens expand without end gives the empty text, with the code
    // ERROR_CANT_RESOLVE_FILENAME and the token in CSystem's last-error state
    // (reset when Resolve starts).
    virtual CVNPath Resolve(CVNPath text);
    virtual bool AddAlias(CVNPath name, CVNPath value, DWORD flags);
    virtual bool RemoveAlias(CVNPath name);
    virtual void RemoveMatchingAliases(DWORD mask);

private:
    struct Entry {
        CVNPath value;
        DWORD flags;
    };
    // Names in multibyte order, with case.
    struct NameOrder {
        bool operator()(const CVNPath& first, const CVNPath& second) const;
    };
    using Table = std::map<CVNPath, Entry, NameOrder>;

    static bool Add(Table& table, const CVNPath& name, const CVNPath& value, DWORD flags);
    static bool Remove(Table& table, const CVNPath& name);
    static void RemoveMatching(Table& table, DWORD mask);
    static CVNPath EnvironmentValue(CVNPath replacement);
    static CVNPath Unresolvable(const CVNPath& token);

    Table m_textSubs;
    Table m_aliases;
};
