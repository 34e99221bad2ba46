// An enumerator (IEnumVARIANT, IEnumConnections, ...) over a snapshot taken
// when it was made. The snapshot's items hold their own references, so the
// enumerator reads what was there however its source changes or dies later;
// clones share the snapshot with a cursor of their own.
//
// Items describes one kind of enumerator:
//     using Interface = IEnumVARIANT;      // the interface, with Next/Skip/Reset/Clone
//     static constexpr const IID& iid;     // its identifier
//     using Item = _variant_t;             // what the snapshot holds
//     using Out = VARIANT;                 // what Next hands out
//     static HRESULT Copy(const Item&, Out&);  // a copy with a reference for the caller
//     static void Clear(Out&);             // undoes Copy
#pragma once

#include "platform/Com.h"
#include "platform/ModuleLock.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

template <class Items>
class CEnumSnapshot final : public Items::Interface {
public:
    using Interface = typename Items::Interface;
    using Item = typename Items::Item;
    using Out = typename Items::Out;

    // A new enumerator with one reference for the caller; nullptr when out of memory.
    static Interface* Create(std::vector<Item> items)
    {
        try {
            auto shared = std::make_shared<const std::vector<Item>>(std::move(items));
            return new CEnumSnapshot(std::move(shared), 0);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (iid != IID_IUnknown && iid != Items::iid) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        ULONG refs = --m_refs;
        if (refs == 0)
            delete this;
        return refs;
    }

    // S_OK when count items were handed out, S_FALSE when fewer were left.
    HRESULT Next(ULONG count, Out* items, ULONG* fetched) override
    {
        if (items == nullptr || (fetched == nullptr && count != 1))
            return E_POINTER;
        ULONG taken = 0;
        for (; taken < count && m_cursor < m_items->size(); ++taken, ++m_cursor) {
            if (HRESULT copied = Items::Copy((*m_items)[m_cursor], items[taken]); FAILED(copied)) {
                std::for_each(items, items + taken, Items::Clear);
                m_cursor -= taken;
                return copied;
            }
        }
        if (fetched != nullptr)
            *fetched = taken;
        return taken == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        size_t skipped = std::min<size_t>(count, m_items->size() - m_cursor);
        m_cursor += skipped;
        return skipped == count ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        m_cursor = 0;
        return S_OK;
    }
    HRESULT Clone(Interface** copy) override
    {
        if (copy == nullptr)
            return E_POINTER;
        *copy = new (std::nothrow) CEnumSnapshot(m_items, m_cursor);
        return *copy != nullptr ? S_OK : E_OUTOFMEMORY;
    }

private:
    CEnumSnapshot(std::shared_ptr<const std::vector<Item>> items, size_t cursor)
        : m_items(std::move(items)), m_cursor(cursor)
    {
    }
    ~CEnumSnapshot() = default;

    std::shared_ptr<const std::vector<Item>> m_items;
    size_t m_cursor;
    ULONG m_refs = 1;
    CModuleLock m_moduleLock;
};
