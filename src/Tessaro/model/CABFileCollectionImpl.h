// The named collection over one item class, with the policies that tell its
// kinds apart: whether its items may be removed, the table form it stores and
// its report title. An item class T derives from CCABFileItem (or has its
// WriteRecord, Load and Layout), and is made with (its creator).
#pragma once

#include "CABFileCollection.h"
#include "CollectionEnum.h"
#include "RecordLayout.h"

#include "IndexedMap.h"

#include <set>

// The stored forms of a collection.
enum class TableForm {
    Records,  // u32 record offsets; the owner stores the count
    Names,    // u32 name offsets (references); the owner stores the count
    Head16,   // a head: u16 count, u32 offset of the record offsets
    Head32,   // a head: u32 count, u32 offset of the record offsets
    Hash,     // a head: u32 count, 71 bucket heads of name nodes
    None,     // the records one after another, no table (offset 0)
};

struct CollectionPolicy {
    TableForm table = TableForm::Records;
    bool removable = true;
    UINT reportTitle = 0;
};

template <class T, CollectionPolicy Policy = CollectionPolicy{}>
class CCABFileCollectionImpl : public CCABFileCollection {
public:
    using Items = CIndexedMap<CRef<T>>;
    using CCABFileCollection::CCABFileCollection;
    explicit CCABFileCollectionImpl(CCABFileObject& creator) : CCABFileCollection(creator) {}

    int32_t GetCount() override { return static_cast<int32_t>(m_items.size()); }

    IDispatch* GetItem(const VARIANT& index) override { return FindOrThrow(index)->second->GetIDispatch(TRUE); }

    IUnknown* GetNewEnum() override { return CCollectionEnum::Create(m_items); }

    void Remove(const VARIANT& index) override {
        auto found = FindOrThrow(index);
        if (!CanRemove(*found->second))
            ThrowCannotBeRemoved(index);
        Erase(found);
    }

    IDispatch* Add(const CString& name) override {
        T* item = CreateItem(name);
        if (item == nullptr)
            ThrowAlreadyInCollection(name);
        item->SetName(name);
        return item->GetIDispatch(TRUE);
    }

    CString GetReportText() override {
        CString text;
        for (auto& [name, item] : m_items)
            text += item->GetReportText();
        return text;
    }

    UINT GetReportTitleID() override { return Policy.reportTitle; }

    // A new item entered at the end under name, or nullptr when the name is
    // taken; the item's name is left to the caller. The name is looked up once.
    virtual T* CreateItem(LPCSTR name) {
        auto [entry, added] = m_items.try_emplace(name);
        if (!added)
            return nullptr;
        try {
            entry->second = CRef<T>::Adopt(new T(*this));
        } catch (...) {
            m_items.erase(entry);
            throw;
        }
        return entry->second.Get();
    }

    // Writes the items' records and the table of the collection's form;
    // answers the table's offset from the descriptor base, 0 for none.
    virtual DWORD WriteTable(CMediaDir& builder) {
        if constexpr (Policy.table == TableForm::Records)
            return WriteRecordOffsets(builder);
        else if constexpr (Policy.table == TableForm::Names)
            return WriteNameOffsets(builder);
        else if constexpr (Policy.table == TableForm::Head16)
            return WriteHead<RegistrySetTable>(builder);
        else if constexpr (Policy.table == TableForm::Head32)
            return WriteHead<SetupTypeTable>(builder);
        else if constexpr (Policy.table == TableForm::Hash)
            return WriteHash(builder);
        else
            return WriteRecordsOnly(builder);
    }

    virtual bool CanRemove(T&) { return Policy.removable; }

    // Whether the collection's table stores the item; one it does not store
    // is kept elsewhere or not at all.
    virtual bool IsStored(T&) { return true; }
    // The number of items the table stores: the count its owner records.
    DWORD CountStored() {
        DWORD count = 0;
        for (auto& [name, item] : m_items)
            count += IsStored(*item) ? 1 : 0;
        return count;
    }

    // Creates the items of a stored table: the one at the reference table in
    // owner, count entries when the owner stores the count. A record whose
    // name is already here is skipped.
    virtual void LoadTable(const CRecordView& owner, RefField table, DWORD count) {
        if constexpr (Policy.table == TableForm::Records)
            LoadRecords(owner.Table(table, count, kTableEntrySize));
        else if constexpr (Policy.table == TableForm::Names)
            LoadNames(owner.Table(table, count, kTableEntrySize));
        else if constexpr (Policy.table == TableForm::Head16)
            LoadHead<RegistrySetTable>(owner.Record(table, RegistrySetTable::Size));
        else if constexpr (Policy.table == TableForm::Head32)
            LoadHead<SetupTypeTable>(owner.Record(table, SetupTypeTable::Size));
        else if constexpr (Policy.table == TableForm::Hash)
            LoadHash(owner.Record(table, TextSubTable::Size));
    }

    // Every item leaves through Remove, from the last, so that the class's own
    // rules run; an item that Remove refuses is let go all the same.
    void RemoveAll() {
        while (!m_items.empty()) {
            const size_t count = m_items.size();
            try {
                Remove(_variant_t(static_cast<LONG>(count)));
            } catch (...) {
            }
            if (m_items.size() == count)
                Erase(m_items.begin() + static_cast<std::ptrdiff_t>(count - 1));
        }
    }

    const Items& GetItems() const { return m_items; }
    bool Contains(LPCSTR name) const { return m_items.find(name) != m_items.end(); }
    // The item of that name, or nullptr.
    T* Find(LPCSTR name) const {
        auto found = m_items.find(name);
        return found != m_items.end() ? found->second.Get() : nullptr;
    }

protected:
    ~CCABFileCollectionImpl() override = default;

    // A final release never fails.
    void OnFinalRelease() override {
        RemoveAll();
        CCABFileCollection::OnFinalRelease();
    }

    // Enters item at the end under name, the collection keeping item's reference.
    T* Enter(LPCSTR name, CRef<T> item) {
        T* entered = item.Get();
        m_items[name] = std::move(item);
        return entered;
    }

    // The entry an index names, or end().
    typename Items::iterator FindEntry(const VARIANT& index) { return FindEntryIn(m_items, index); }

    typename Items::iterator FindOrThrow(const VARIANT& index) {
        auto found = FindEntry(index);
        if (found == m_items.end())
            ThrowNotInCollection(index);
        return found;
    }

    // Drops the collection's reference once the entry is gone, so that the
    // item's release never meets the entries half moved.
    void Erase(typename Items::iterator entry) {
        CRef<T> released = std::move(entry->second);
        m_items.erase(entry);
    }

    // A table of one u32 per stored item, entry(name, item) each; 0 when
    // there is none.
    template <class Entry>
    DWORD WriteOffsets(CMediaDir& builder, Entry entry) {
        const DWORD count = CountStored();
        if (count == 0)
            return 0;
        const DWORD slots = builder.AllocOffsets(count);
        DWORD index = 0;
        for (auto& [name, item] : m_items) {
            if (IsStored(*item))
                builder.Set(slots, TableEntry(index++), entry(name, *item));
        }
        return slots;
    }

    // Creates and loads the item of one stored record.
    void LoadRecord(const CRecordView& record) {
        const CString name = T::Layout().NameOf(record);
        if (T* item = CreateItem(name)) {
            item->SetName(name);
            item->Load(record);
        }
    }

private:
    DWORD WriteRecordOffsets(CMediaDir& builder) {
        return WriteOffsets(builder, [&](const std::string&, T& item) { return item.WriteRecord(builder); });
    }

    DWORD WriteNameOffsets(CMediaDir& builder) {
        return WriteOffsets(builder, [&](const std::string& name, T&) { return builder.AddString(name.c_str()); });
    }

    // The head is written even for an empty collection.
    template <class Head>
    DWORD WriteHead(CMediaDir& builder) {
        const DWORD head = builder.Alloc(1, Head::Size);
        StoreCount(builder, head, Head::Count);
        builder.Set(head, Head::Records, WriteRecordOffsets(builder));
        return head;
    }

    template <class W>
    void StoreCount(CMediaDir& builder, DWORD head, IntField<W> field) {
        builder.Set(head, field, CountToStore<W>(m_items.size(), "items of a collection"));
    }

    DWORD WriteHash(CMediaDir& builder) {
        const DWORD head = builder.Alloc(1, TextSubTable::Size);
        StoreCount(builder, head, TextSubTable::Count);
        const DWORD buckets = head + TextSubTable::Hash.at;
        for (auto& [name, item] : m_items)
            builder.AddToHashTable(buckets, name.c_str(), item->WriteRecord(builder));
        builder.StoreHashTable(buckets);
        return head;
    }

    DWORD WriteRecordsOnly(CMediaDir& builder) {
        for (auto& [name, item] : m_items)
            item->WriteRecord(builder);
        return 0;
    }

    void LoadRecords(const CRecordView& offsets) {
        for (DWORD i = 0; i < offsets.GetCount(kTableEntrySize); ++i)
            LoadRecord(offsets.Record(TableEntry(i), T::Layout().Size(offsets.Context())));
    }

    // A reference without a name is corrupt; one that names nothing the
    // cabinet holds, as other writers leave them, is passed over.
    void LoadNames(const CRecordView& offsets) {
        for (DWORD i = 0; i < offsets.GetCount(kTableEntrySize); ++i) {
            LPCSTR name = offsets.String(TableEntry(i));
            if (name == nullptr)
                CRecordView::Corrupted();
            CreateItem(name);
        }
    }

    template <class Head>
    void LoadHead(const CRecordView& head) {
        if (!head.IsNone())
            LoadRecords(head.Table(Head::Records, head.Get(Head::Count), kTableEntrySize));
    }

    // Bucket by bucket, each chain from its head; a chain that comes back to
    // a node it passed is corrupt.
    void LoadHash(const CRecordView& head) {
        if (head.IsNone())
            return;
        std::set<DWORD> visited;
        for (DWORD bucket = 0; bucket < kHashBuckets; ++bucket) {
            DWORD node = head.Get(RefField{TextSubTable::Hash.at + bucket * kTableEntrySize});
            while (node != 0) {
                if (!visited.insert(node).second)
                    CRecordView::Corrupted();
                const CRecordView stored = head.RecordAt(node, HashNode::Size);
                LoadRecord(stored.Record(HashNode::Value, T::Layout().Size(stored.Context())));
                node = stored.Get(HashNode::Next);
            }
        }
    }

    Items m_items;
};
