// CFileLinkColumns: which facts of a file a file-link list shows, the column
// each one takes, its header and its cell texts.
#pragma once

#include "tools/PathEx.h"
#include "tools/VNTools.h"

#include <array>
#include <vector>

class VNTOOLS_API CFileLinkColumns {
public:
    // In column order; bit (1 << kind) of a column set shows the kind.
    enum Kind { Name, Size, Type, Modified, Attributes, Version, LinkTo, KindCount };

    explicit CFileLinkColumns(DWORD columns);

    DWORD GetColumnSet() const { return m_dwColumns; }
    void SetColumnSet(DWORD columns) { m_dwColumns = columns; }

    // Gives every shown kind, in column order, the index next holds and
    // advances it; answers their header string ids in that order.
    std::vector<UINT> AssignIndexes(int& next);
    // -1 while the kind is not shown.
    int IndexOf(Kind kind) const { return m_indexes[kind]; }
    bool IsShown(Kind kind) const { return m_indexes[kind] != -1; }
    // KindCount for a column of no kind (one a derived list added).
    Kind KindAt(int column) const;
    static bool IsRightAligned(Kind kind) { return kind == Size || kind == Attributes; }

    // The text of a column of the kind for the path; a missing file shows
    // its name and the not-found mark in the type column only.
    static CString CellText(Kind kind, const CPathEx& path);
    // The order of two links in a column of the kind: missing files first
    // (either direction); in the name column folders before files; sizes
    // and times by value; other kinds by their texts without case. reverse
    // turns all but the existence rule round.
    static int Compare(Kind kind, const CPathEx& first, const CPathEx& second, bool reverse);
    // -1, 0 or 1 when existence alone orders the two (the rule for columns
    // of every kind), 0 also when both exist.
    static int CompareExistence(const CPathEx& first, const CPathEx& second);
    static int CompareSizes(const CPathEx& first, const CPathEx& second, bool reverse);
    static int CompareModified(const CPathEx& first, const CPathEx& second, bool reverse);

    static CString FilePart(const CPathEx& path);
    static CString FolderPart(const CPathEx& path);

private:
    DWORD m_dwColumns;
    std::array<int, KindCount> m_indexes;
};
