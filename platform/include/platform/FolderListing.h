// Listing a folder for walks and file lists (our own; the platform has no such
// call): the entries that FindFirstFileA would find for a wildcard pattern in
// the folder, in its order, from one read of the folder, with only the facts
// that are asked for.
#pragma once

#include "platform/Base.h"

#include <cstdint>
#include <string>
#include <vector>

// The wildcard rule of FindFirstFileA's last unit, compiled once. Matching
// allocates nothing per name (beyond buffers that grow to the longest name).
class WildcardPattern {
public:
    explicit WildcardPattern(LPCSTR pattern);

    bool Matches(LPCSTR name) const;
    // "*" and "*.*" take every name without looking at it.
    bool MatchesEverything() const { return m_everything; }

    enum class Token : uint8_t { Literal, Star, StarBeforeDot, AnyOrNone, DotOrEnd };
    struct Part {
        Token token;
        char32_t character;
    };

private:
    std::vector<Part> m_parts;
    bool m_everything;
};

class FolderListing {
public:
    FolderListing() = default;
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;
    ~FolderListing();

    // Reads the folder (home form or native) once; "." and ".." are left out.
    // FALSE with the last error set (ERROR_PATH_NOT_FOUND for a missing folder).
    BOOL Read(LPCSTR folder);

    size_t GetCount() const { return m_entries.size(); }
    LPCSTR GetName(size_t index) const { return m_names.data() + m_entries[index].name; }
    // The attributes of the entry as FindFirstFileA reports them, as far as
    // mask asks: DIRECTORY and REPARSE_POINT come with the listing, any other
    // bit reads the entry's facts (once). INVALID_FILE_ATTRIBUTES when they
    // cannot be read (the entry went away).
    DWORD GetAttributes(size_t index, DWORD mask);

private:
    struct Entry {
        uint32_t name;
        uint8_t kind;
        bool factsRead;
        DWORD attributes;
    };

    void Close();

    // The open folder (a DIR*), kept for reading facts relative to it.
    void* m_dir = nullptr;
    std::string m_names;
    std::vector<Entry> m_entries;
};
