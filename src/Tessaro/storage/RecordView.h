// CRecordView: the one way stored bytes of a cabinet are read.
//
// A loaded block (the header copy, the descriptor, the file-table block) stays
// an immutable byte buffer. A view is a window [offset, offset + size) on one
// block; the whole block is a view too. Every read checks that it lies inside
// the window, every reference that it lands inside the block, and every failed
// check throws errCABCorrupted (112): a view never reads out of bounds.
//
// Reading a record (as every record loader does):
//   CRecordView group = reader.FindFileGroup("Program");      // or a table entry
//   WORD style = group.Get(FileGroupRecord::Style);            // integers, little-endian
//   LPCSTR name = group.String(FileGroupRecord::Name);        // nullptr when the offset is 0
//   CRecordView names = component.Table(ComponentRecord::FileGroups,
//                                       component.Get(ComponentRecord::FileGroupCount), kTableEntrySize);
//   for (DWORD i = 0; i < names.GetCount(kTableEntrySize); ++i)
//       LPCSTR groupName = names.String(TableEntry(i));
//   CRecordView next = component.Record(ComponentRecord::Next, ComponentRecord::Size);
//   if (next.IsNone()) ...                                      // a 0 reference
//
// References resolve from the start of the block, whatever window they are read
// through, so a table entry, a record field and a head field are followed alike.
// Views share their block: a view stays valid after the reader that made it has
// loaded another cabinet or is gone. Strings point into the block and live as
// long as some view of it does.
#pragma once

#include "storage/CabinetFormat.h"

#include <memory>
#include <vector>

using CabinetBlock = std::shared_ptr<const std::vector<BYTE>>;

class CRecordView {
public:
    // None: what a 0 reference gives.
    CRecordView() = default;
    // The whole block; a block is at most 4 GB - 1, as its stored sizes are u32.
    // Every view made from this one carries the context of the cabinet.
    explicit CRecordView(CabinetBlock block, const RecordContext& context = RecordContext{});

    // The format and engine version the records were written for.
    const RecordContext& Context() const { return m_context; }

    bool IsNone() const { return !m_block; }
    // Where the window starts in its block, and its length.
    DWORD GetOffset() const { return m_offset; }
    DWORD GetSize() const { return m_size; }
    // Entries of entrySize bytes in the window.
    DWORD GetCount(DWORD entrySize) const { return m_size / entrySize; }

    template <class T>
    T Get(IntField<T> field) const {
        return LoadLE<T>(Bytes(field.at, field.width));
    }
    // The stored offset itself.
    DWORD Get(RefField field) const { return LoadLE<DWORD>(Bytes(field.at, field.width)); }
    template <DWORD N>
    const BYTE* Get(BytesField<N> field) const {
        return Bytes(field.at, N);
    }
    const BYTE* Bytes(DWORD at, DWORD count) const;

    // Following a reference: a string that ends inside the block (nullptr for 0),
    // a record of size bytes, a table of count entries (count and size multiplied
    // in 64 bits; an empty table for count 0, a 0 reference with entries is corrupt).
    LPCSTR String(RefField field) const { return StringAt(Get(field)); }
    CRecordView Record(RefField field, DWORD size) const { return RecordAt(Get(field), size); }
    CRecordView Table(RefField field, DWORD count, DWORD entrySize) const {
        return TableAt(Get(field), count, entrySize);
    }
    // The same for an offset kept elsewhere (the descriptor's offsets into the
    // file-table block, hash bucket heads).
    LPCSTR StringAt(DWORD offset) const;
    CRecordView RecordAt(DWORD offset, DWORD size) const;
    CRecordView TableAt(DWORD offset, DWORD count, DWORD entrySize) const;

    // size bytes at offset, where offset 0 is a place in the block and not
    // none (the tables of the file-table block start at its offset 0).
    CRecordView Slice(ULONGLONG offset, ULONGLONG size) const;

    // Entry index of a table of entrySize-byte entries, as a view of its own.
    CRecordView Element(DWORD index, DWORD entrySize) const;

    [[noreturn]] static void Corrupted();

private:
    CRecordView(const CRecordView& whole, DWORD offset, DWORD size);
    // A 0 reference, in this view's context.
    CRecordView None() const;

    CabinetBlock m_block;
    DWORD m_offset = 0;
    DWORD m_size = 0;
    // One past the block's last zero (0 without one): a string ends inside the
    // block exactly when it starts before it, known without scanning it.
    DWORD m_stringsEnd = 0;
    RecordContext m_context;
};
