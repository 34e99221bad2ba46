// A collection of references to items that another collection of the same
// cabinet holds: an entry is made by resolving a name in the cabinet, and the
// stored table lists the items' names.
#pragma once

#include "CABFileCollectionImpl.h"

#include "EngineStrings.h"
#include "ErrorRecord.h"
#include "ReportStrings.h"

template <class T, CollectionPolicy Policy = CollectionPolicy{TableForm::Names}>
class CCABFileRefsCollectionImpl : public CCABFileCollectionImpl<T, Policy> {
    using Base = CCABFileCollectionImpl<T, Policy>;

public:
    using Base::Add;
    using Base::Base;
    explicit CCABFileRefsCollectionImpl(CCABFileObject& creator) : Base(creator) {}

    // The cabinet's item of that name, entered here with a reference of this
    // collection's own unless it is here already; nullptr when the cabinet
    // has no such item.
    T* CreateItem(LPCSTR name) override {
        T* item = ResolveInCABFile(name);
        if (item == nullptr)
            return nullptr;
        if (!this->Contains(name))
            this->Enter(name, CRef<T>(item));
        OnReferenced(*item);
        return item;
    }

    // Refers to the item behind dispatch, which must be a T of this cabinet.
    virtual void Add(IDispatch* dispatch) {
        T* item = dynamic_cast<T*>(CCmdTarget::FromIDispatch(dispatch));
        if (item == nullptr)
            throw _Error::InvalidArgument(kAddSource, "Add",
                                          "the object is not an item of the kind this collection refers to");
        CheckAccess(*item);
        const CString name = item->GetName();
        if (CreateItem(name) == nullptr)
            throw _Error(IDS_NO_SYSTEM_ERROR, kAddSource, errReferanceToItemNotInCAB, name);
    }

    // A named item of the cabinet passes the access check before it is entered.
    IDispatch* Add(const CString& name) override {
        if (T* item = ResolveInCABFile(name))
            CheckAccess(*item);
        return Base::Add(name);
    }

    // Every name written is one the header must hold a record of.
    DWORD WriteTable(CMediaDir& builder) override {
        for (const auto& entry : this->GetItems())
            builder.AddReference(Referred(), entry.first.c_str());
        return Base::WriteTable(builder);
    }

    // The item forgets this collection as one that lists it.
    bool CanRemove(T& item) override {
        OnUnreferenced(item);
        return Base::CanRemove(item);
    }

    // One line per entry, the name in double quotes.
    CString GetReportText() override {
        CString text;
        for (const auto& entry : this->GetItems()) {
            CString line;
            line.Format(EngineString(IDS_REPORT_REFERENCE), static_cast<LPCSTR>("\"" + CString(entry.first.c_str()) + "\""));
            text += line;
        }
        return text;
    }

    // Add of an item (DISPID 1) takes the name Add; the add by name stays at
    // its DISPID under a name of its own, outside the type library. Each
    // concrete collection names Add's parameter.
    static constexpr DISPID kAddItemId = 1;
    static const disp::DispTable& Dispatch() {
        using Self = CCABFileRefsCollectionImpl;
        static const auto table = disp::table<Self>(
            Base::Dispatch(),
            disp::method(u"Add", kAddItemId, static_cast<void (Self::*)(IDispatch*)>(&Self::Add))
                .Help(u"Refers to an item of the same cabinet."),
            disp::method(u"AddByName", CCABFileCollection::kAddId,
                         static_cast<IDispatch* (Self::*)(const CString&)>(&Self::Add))
                .Unlisted());
        return table;
    }
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

protected:
    ~CCABFileRefsCollectionImpl() override = default;

    // The cabinet's own item of that name, or nullptr.
    virtual T* ResolveInCABFile(LPCSTR name) = 0;
    // The kind of record a stored name refers to.
    virtual CMediaDir::Referred Referred() const = 0;
    // Refuses an item the client may not refer to (by throwing).
    virtual void CheckAccess(T&) {}
    // Runs whenever CreateItem answers an item.
    virtual void OnReferenced(T&) {}
    // Runs when the item leaves this collection.
    virtual void OnUnreferenced(T&) {}

private:
    static constexpr const char* kAddSource = "CCABFileRefsCollectionImpl::Add";
};
