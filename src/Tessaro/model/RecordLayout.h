// The stored record of an item class, declared once: its fields in stored
// order, each with its offset, width and kind and bound to the object's own
// member, and the order in which the writer pools the strings and allocates
// the tables. That order decides where records and strings land, and both
// passes of the header image builder must make the same calls in it.
//
//     static const CRecordLayout<CThing>& Layout()
//     {
//         using L = CRecordLayout<CThing>;
//         static const L layout(ThingRecord::Size,
//             {L::Name(ThingRecord::Name), L::Text(ThingRecord::Note, &CThing::m_note),
//              L::Int(ThingRecord::Kind, &CThing::m_kind),
//              L::Bits(ThingRecord::Style, {{0x0001, &CThing::m_visible}, {0x0002, &CThing::m_fixed, true}}),
//              L::Table(ThingRecord::PieceCount, ThingRecord::Pieces, &CThing::m_pieces, &CThing::m_shared)},
//             L::Order(ThingRecord::Note, ThingRecord::Name, ThingRecord::Kind, ThingRecord::Style,
//                      ThingRecord::PieceCount));
//         return layout;
//     }
//
// The record is written through CMediaDir and read through CRecordView;
// nothing is overlaid on stored bytes.
//
// Versions: the builder and every view carry the cabinet's RecordContext
// (format version, engine version number). A record kind whose size grew
// with the format lists its sizes, and a field that came with a format is
// declared with Since; a Custom field asks builder.Context() or
// record.Context() for what else depends on the versions:
//
//     static const L layout({{ver60, 6}, {ver70, 10}},
//         {L::Name(R::Name), L::Int(R::Value, &CThing::m_value),
//          L::Since(ver70, L::Text(R::Extra, &CThing::m_extra))});
#pragma once

#include "storage/MediaDir.h"
#include "storage/RecordView.h"
#include "ErrorRecord.h"

#include "platform/String.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <vector>

// A count as its stored field of type W holds it, up to limit (the field's
// width, or 15 bits where a flag shares the word). Every stored count passes
// here: one that does not fit is refused before anything is stored cut, as
// too many items added; what names the count.
template <class W>
W CountToStore(size_t count, LPCSTR what, W limit = std::numeric_limits<W>::max()) {
    if (count > limit) {
        CString wrong;
        wrong.Format("the number of %s is %zu, more than the %u a cabinet stores", what, count, unsigned{limit});
        throw _Error::InvalidArgument("", "Add", wrong);
    }
    return static_cast<W>(count);
}

template <class Object>
class CRecordLayout {
public:
    struct Field {
        DWORD at;
        DWORD width;
        std::function<void(Object&, CMediaDir&, DWORD record)> write;
        std::function<void(Object&, const CRecordView&)> read;
        bool isName = false;
        // A pooled string, Name or Text.
        bool isText = false;
        // Stored from this format version on; before it the member keeps its default.
        DWORD sinceFormat = 0;

        bool IsIn(const RecordContext& context) const { return context.formatVersion >= sinceFormat; }
    };

    // The record's size from a format version on, up to the next one listed.
    struct VersionSize {
        DWORD fromFormat;
        DWORD size;
    };

    // One flag of a Bits field; inverted: stored set when the member is false;
    // mirror: written from the member but not read back (a flag that repeats
    // another one, as its complement for instance).
    struct Bit {
        DWORD mask;
        bool Object::*member;
        bool inverted = false;
        bool mirror = false;
    };

    // fields in stored order; writeOrder: their offsets in the order the writer
    // visits them, when that is not the stored order.
    CRecordLayout(DWORD size, std::vector<Field> fields, std::vector<DWORD> writeOrder = {})
        : CRecordLayout(std::vector<VersionSize>{{0, size}}, std::move(fields), std::move(writeOrder)) {}
    // sizes: ascending by format version; a format before the first takes the first.
    CRecordLayout(std::vector<VersionSize> sizes, std::vector<Field> fields, std::vector<DWORD> writeOrder = {})
        : m_sizes(std::move(sizes)), m_fields(std::move(fields)) {
        CheckSizes();
        if (writeOrder.empty()) {
            for (const Field& field : m_fields)
                m_writeOrder.push_back(&field);
        } else {
            for (DWORD at : writeOrder)
                m_writeOrder.push_back(&FieldAt(at));
            if (m_writeOrder.size() != m_fields.size())
                throw std::logic_error("the write order leaves out a field");
        }
    }
    CRecordLayout(const CRecordLayout&) = delete;
    CRecordLayout& operator=(const CRecordLayout&) = delete;

    // The record's size in a cabinet of that context.
    DWORD Size(const RecordContext& context = RecordContext{}) const {
        DWORD size = m_sizes.front().size;
        for (const VersionSize& step : m_sizes) {
            if (context.formatVersion >= step.fromFormat)
                size = step.size;
        }
        return size;
    }

    // Allocates the record in the builder's context, writes its fields in the
    // write order and answers the record's offset from the descriptor base.
    DWORD Write(Object& object, CMediaDir& builder) const {
        const DWORD record = builder.Alloc(1, Size(builder.Context()));
        WriteInto(object, builder, record);
        return record;
    }

    // Writes the fields stored in the builder's context into a record placed
    // already: the descriptor head (record 0) holds some objects' fields.
    void WriteInto(Object& object, CMediaDir& builder, DWORD record) const {
        for (const Field* field : m_writeOrder) {
            if (field->IsIn(builder.Context()))
                field->write(object, builder, record);
        }
    }

    // Sets the object's members from a record of Size(record.Context()) bytes.
    void Read(Object& object, const CRecordView& record) const {
        for (const Field& field : m_fields) {
            if (field.IsIn(record.Context()))
                field.read(object, record);
        }
    }

    // The record's name text, empty for a 0 reference.
    CString NameOf(const CRecordView& record) const {
        for (const Field& field : m_fields) {
            if (field.isName)
                return TextAt(record, RefField{field.at});
        }
        throw std::logic_error("a record without a name field");
    }

    // errCABCorrupted unless every text field of the record is 0 or a string
    // that ends inside the block: a check before anything is made from it.
    void CheckTexts(const CRecordView& record) const {
        for (const Field& field : m_fields) {
            if (field.isText && field.IsIn(record.Context()))
                record.String(RefField{field.at});
        }
    }

    template <class... F>
    static std::vector<DWORD> Order(F... fields) {
        return {fields.at...};
    }

    // A field stored from formatVersion on.
    static Field Since(DWORD formatVersion, Field field) {
        field.sinceFormat = formatVersion;
        return field;
    }

    // The object's name, a pooled string.
    static Field Name(RefField field) {
        Field made = TextField(
            field, [](Object& object) { return object.GetName(); },
            [](Object& object, const CString& text) { object.SetName(text); });
        made.isName = true;
        return made;
    }

    // A text member, a pooled string; an empty text is pooled too.
    static Field Text(RefField field, CString Object::*member) {
        return TextField(
            field, [member](Object& object) { return object.*member; },
            [member](Object& object, const CString& text) { object.*member = text; });
    }

    // An integer member stored in W, cut or widened as a cast does.
    template <class W, class M>
    static Field Int(IntField<W> field, M Object::*member) {
        return {field.at, field.width,
                [field, member](Object& object, CMediaDir& builder, DWORD record) {
                    builder.Set(record, field, static_cast<W>(object.*member));
                },
                [field, member](Object& object, const CRecordView& record) {
                    object.*member = static_cast<M>(record.Get(field));
                }};
    }

    // Flags of boolean members packed into one integer field. With word, the
    // bits that no flag owns are kept there as last loaded and written back.
    template <class W>
    static Field Bits(IntField<W> field, std::vector<Bit> bits, W Object::*word = nullptr) {
        W owned = 0;
        for (const Bit& bit : bits)
            owned = static_cast<W>(owned | bit.mask);
        return {field.at, field.width,
                [field, bits, word, owned](Object& object, CMediaDir& builder, DWORD record) {
                    W value = word ? static_cast<W>(object.*word & ~owned) : W{0};
                    for (const Bit& bit : bits) {
                        if ((object.*bit.member) != bit.inverted)
                            value = static_cast<W>(value | bit.mask);
                    }
                    if (word)
                        object.*word = value;
                    builder.Set(record, field, value);
                },
                [field, bits, word](Object& object, const CRecordView& record) {
                    const W value = record.Get(field);
                    if (word)
                        object.*word = value;
                    for (const Bit& bit : bits) {
                        if (!bit.mirror)
                            object.*bit.member = ((value & bit.mask) != 0) != bit.inverted;
                    }
                }};
    }

    // A child collection's (count, table) pair, the table right after the
    // count. With flag, the count keeps 15 bits and bit 15 holds the flag.
    template <class W, class C>
    static Field Table(IntField<W> count, RefField table, CRef<C> Object::*children,
                       bool Object::*flag = nullptr) {
        if (table.at != count.at + count.width)
            throw std::logic_error("a table offset must follow its count");
        const W countMask = flag ? static_cast<W>(kCountMask) : static_cast<W>(~W{0});
        return {count.at, count.width + table.width,
                [=](Object& object, CMediaDir& builder, DWORD record) {
                    C& collection = *(object.*children);
                    W stored = CountToStore<W>(collection.CountStored(), "items of a collection", countMask);
                    if (flag && object.*flag)
                        stored = static_cast<W>(stored | kCountFlag);
                    builder.Set(record, count, stored);
                    builder.Set(record, table, collection.WriteTable(builder));
                },
                [=](Object& object, const CRecordView& record) {
                    const W stored = record.Get(count);
                    if (flag)
                        object.*flag = (stored & kCountFlag) != 0;
                    (object.*children)->LoadTable(record, table, static_cast<DWORD>(stored & countMask));
                }};
    }

    // A field that Read leaves alone: the class's Load reads it itself, where
    // what it depends on or the order of loading asks for that.
    static Field LoadedApart(Field field) {
        field.read = [](Object&, const CRecordView&) {};
        return field;
    }

    // What is particular to one class: its own write and read of the bytes
    // [at, at + width).
    static Field Custom(DWORD at, DWORD width, std::function<void(Object&, CMediaDir&, DWORD record)> write,
                        std::function<void(Object&, const CRecordView&)> read) {
        return {at, width, std::move(write), std::move(read)};
    }

private:
    static CString TextAt(const CRecordView& record, RefField field) {
        LPCSTR text = record.String(field);
        return text ? CString(text) : CString();
    }

    static Field TextField(RefField field, std::function<CString(Object&)> get,
                           std::function<void(Object&, const CString&)> set) {
        Field made = {field.at, field.width,
                      [field, get](Object& object, CMediaDir& builder, DWORD record) {
                          builder.Set(record, field, builder.AddString(get(object)));
                      },
                      [field, set](Object& object, const CRecordView& record) { set(object, TextAt(record, field)); }};
        made.isText = true;
        return made;
    }

    // Each size holds every field stored in some format it serves.
    void CheckSizes() const {
        if (m_sizes.empty())
            throw std::logic_error("a record without a size");
        for (size_t step = 0; step < m_sizes.size(); ++step) {
            const bool last = step + 1 == m_sizes.size();
            if (!last && m_sizes[step + 1].fromFormat <= m_sizes[step].fromFormat)
                throw std::logic_error("record sizes out of version order");
            CheckStoredOrder(m_sizes[step].size, last ? ~DWORD{0} : m_sizes[step + 1].fromFormat);
        }
    }

    // The fields stored before format end fit size, in stored order.
    void CheckStoredOrder(DWORD size, DWORD end) const {
        DWORD next = 0;
        for (const Field& field : m_fields) {
            if (field.at < next)
                throw std::logic_error("record fields overlap or are out of order");
            if (field.sinceFormat < end && (field.width > size || field.at > size - field.width))
                throw std::logic_error("a record field passes the record's end");
            next = field.at + field.width;
        }
    }

    const Field& FieldAt(DWORD at) const {
        auto found = std::find_if(m_fields.begin(), m_fields.end(), [at](const Field& field) { return field.at == at; });
        if (found == m_fields.end())
            throw std::logic_error("the write order names no field");
        if (std::find(m_writeOrder.begin(), m_writeOrder.end(), &*found) != m_writeOrder.end())
            throw std::logic_error("the write order names a field twice");
        return *found;
    }

    std::vector<VersionSize> m_sizes;
    std::vector<Field> m_fields;
    std::vector<const Field*> m_writeOrder;
};
