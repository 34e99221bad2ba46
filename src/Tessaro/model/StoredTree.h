// The records of one stored tree (registry sets, shell folders), each met
// once: a save writes every record of a tree once, so a record reached again
// (a loop, or a sub-tree shared by two owners) makes the header corrupt. The
// check runs over the stored records before any object is made from them,
// which also bounds what a load makes by the size of the header.
#pragma once

#include "storage/RecordView.h"

#include <set>

class CStoredTree {
public:
    // The record of item class T at entry index of a table of record offsets.
    template <class T>
    CRecordView Enter(const CRecordView& table, DWORD index) {
        return Enter<T>(table.Record(TableEntry(index), T::Layout().Size(table.Context())));
    }
    // A record of item class T met for the first time, its texts inside the
    // block; errCABCorrupted for none, a record met before or a text that
    // does not end.
    template <class T>
    CRecordView Enter(const CRecordView& record) {
        Visit(record);
        T::Layout().CheckTexts(record);
        return record;
    }

    // errCABCorrupted unless each of the count entries of the name table is a
    // text (a reference names something) and the table is met for the first
    // time: a save writes each owner a table of its own.
    void CheckNames(const CRecordView& owner, RefField table, DWORD count);

private:
    void Visit(const CRecordView& record);

    std::set<DWORD> m_visited;
};
