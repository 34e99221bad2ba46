// A small item class and its collections, built on the object bases the way
// every item class of the engine is: a member table, a record layout, and
// what is its own.
#pragma once

#include "model/CABFile.h"
#include "model/CABFileCollectionImpl.h"
#include "model/CABFileItem.h"
#include "model/CABFileRefsCollectionImpl.h"

struct TestItemRecord {
    static constexpr DWORD Size = 20;
    static constexpr RefField Name{0};
    static constexpr RefField Note{4};
    static constexpr U32Field Value{8};
    static constexpr U16Field Style{12};
    static constexpr U16Field PieceCount{14};  // low 15 bits; bit 15 Shared
    static constexpr RefField Pieces{16};
};
static_assert(IsPacked(TestItemRecord::Size, TestItemRecord::Name, TestItemRecord::Note, TestItemRecord::Value,
                       TestItemRecord::Style, TestItemRecord::PieceCount, TestItemRecord::Pieces));

class CTestItem;

// Items named "Fixed..." refuse removal.
class CTestItems : public CCABFileCollectionImpl<CTestItem> {
public:
    using CCABFileCollectionImpl::CCABFileCollectionImpl;
    explicit CTestItems(CCABFileObject& creator) : CCABFileCollectionImpl(creator) {}
    bool CanRemove(CTestItem& item) override;
};

class CTestItem : public CCABFileItem<CTestItem> {
public:
    explicit CTestItem(CCABFileObject& creator)
        : CCABFileItem(creator), m_pieces(CRef<CTestItems>::Adopt(new CTestItems(*this))) {}

    CString GetReportText() override { return "<" + GetName() + ">"; }
    CTestItems& Pieces() { return *m_pieces; }

    static const disp::DispTable& Dispatch() {
        static const auto table = disp::table<CTestItem>(
            CCABFileObject::Dispatch(), disp::getput(u"Note", 1, &CTestItem::GetNote, &CTestItem::SetNote),
            disp::getput(u"Value", 2, &CTestItem::GetValue, &CTestItem::SetValue),
            disp::get(u"Name", 3, &CCABFileObject::GetName), disp::get(u"Pieces", 4, &CTestItem::GetPieces),
            disp::getput(u"Visible", 5, &CTestItem::GetVisible, &CTestItem::SetVisible),
            disp::getput(u"Fixed", 6, &CTestItem::GetFixed, &CTestItem::SetFixed),
            disp::getput(u"Shared", 7, &CTestItem::GetShared, &CTestItem::SetShared));
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

    static const CRecordLayout<CTestItem>& Layout() {
        using L = CRecordLayout<CTestItem>;
        static const L layout(
            TestItemRecord::Size,
            {L::Name(TestItemRecord::Name), L::Text(TestItemRecord::Note, &CTestItem::m_note),
             L::Int(TestItemRecord::Value, &CTestItem::m_value),
             L::Bits(TestItemRecord::Style, {{0x0001, &CTestItem::m_visible}, {0x0002, &CTestItem::m_fixed, true}}),
             L::Table(TestItemRecord::PieceCount, TestItemRecord::Pieces, &CTestItem::m_pieces, &CTestItem::m_shared)},
            L::Order(TestItemRecord::Note, TestItemRecord::Name, TestItemRecord::Value, TestItemRecord::Style,
                     TestItemRecord::PieceCount));
        return layout;
    }

private:
    CString GetNote() { return m_note; }
    void SetNote(const CString& note) { m_note = note; }
    int32_t GetValue() { return m_value; }
    void SetValue(int32_t value) { m_value = value; }
    IDispatch* GetPieces() { return m_pieces->GetIDispatch(TRUE); }
    disp::Bool GetVisible() { return m_visible; }
    void SetVisible(disp::Bool visible) { m_visible = visible; }
    disp::Bool GetFixed() { return m_fixed; }
    void SetFixed(disp::Bool fixed) { m_fixed = fixed; }
    disp::Bool GetShared() { return m_shared; }
    void SetShared(disp::Bool shared) { m_shared = shared; }

    CRef<CTestItems> m_pieces;
    CString m_note;
    int32_t m_value = 0;
    bool m_visible = false;
    bool m_fixed = false;
    bool m_shared = false;
};

inline bool CTestItems::CanRemove(CTestItem& item) { return item.GetName().Left(5) != "Fixed"; }

// References to the items of another collection of the cabinet.
class CTestItemRefs : public CCABFileRefsCollectionImpl<CTestItem, CollectionPolicy{TableForm::Names, true, 3008}> {
public:
    CTestItemRefs(CCABFileObject& creator, CTestItems& source) : CCABFileRefsCollectionImpl(creator), m_source(&source) {}

protected:
    CTestItem* ResolveInCABFile(LPCSTR name) override {
        CTestItems* source = m_source.Get();
        return source != nullptr ? source->Find(name) : nullptr;
    }
    // Stored as file group names: a header that holds them has groups of those names.
    CMediaDir::Referred Referred() const override { return CMediaDir::Referred::FileGroup; }

private:
    CWeakRef<CTestItems> m_source;
};

// A hash-stored and a head-stored collection of the same items.
using CTestHashedItems = CCABFileCollectionImpl<CTestItem, CollectionPolicy{TableForm::Hash}>;
using CTestHeadedItems = CCABFileCollectionImpl<CTestItem, CollectionPolicy{TableForm::Head32, true, 3016}>;
using CTestShortHeadedItems = CCABFileCollectionImpl<CTestItem, CollectionPolicy{TableForm::Head16}>;

// A record kind that grew with the format: Extra came with ver70. Its Value
// is stored masked by cabinets of engine 7.01 and later.
struct TestVersionedRecord {
    static constexpr DWORD SizeBefore70 = 6;
    static constexpr DWORD Size = 10;
    static constexpr RefField Name{0};
    static constexpr U16Field Value{4};
    static constexpr RefField Extra{6};
};
static_assert(IsPacked(TestVersionedRecord::Size, TestVersionedRecord::Name, TestVersionedRecord::Value,
                       TestVersionedRecord::Extra));

class CTestVersionedItem : public CCABFileItem<CTestVersionedItem> {
public:
    static constexpr WORD kMask = 0x5A5A;

    explicit CTestVersionedItem(CCABFileObject& creator) : CCABFileItem(creator) {}

    static const CRecordLayout<CTestVersionedItem>& Layout() {
        using L = CRecordLayout<CTestVersionedItem>;
        using R = TestVersionedRecord;
        static const L layout({{ver60, R::SizeBefore70}, {ver70, R::Size}},
                              {L::Name(R::Name),
                               L::Custom(R::Value.at, R::Value.width, &CTestVersionedItem::WriteValue,
                                         &CTestVersionedItem::ReadValue),
                               L::Since(ver70, L::Text(R::Extra, &CTestVersionedItem::m_extra))});
        return layout;
    }

    WORD m_value = 0;
    CString m_extra;

private:
    static WORD MaskFor(const RecordContext& context) {
        return context.engineVersion >= kDigestEngineVersion ? kMask : 0;
    }
    void WriteValue(CMediaDir& builder, DWORD record) {
        builder.Set(record, TestVersionedRecord::Value, static_cast<WORD>(m_value ^ MaskFor(builder.Context())));
    }
    void ReadValue(const CRecordView& record) {
        m_value = static_cast<WORD>(record.Get(TestVersionedRecord::Value) ^ MaskFor(record.Context()));
    }
};

using CTestVersionedItems = CCABFileCollectionImpl<CTestVersionedItem>;
