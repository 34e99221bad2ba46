// An item of a named collection that stores one record: its WriteRecord and
// Load come from the record layout of the class (Derived::Layout()).
#pragma once

#include "CABFileObject.h"
#include "RecordLayout.h"

template <class Derived>
class CCABFileItem : public CCABFileObject {
public:
    using CCABFileObject::CCABFileObject;
    explicit CCABFileItem(CCABFileObject& creator) : CCABFileObject(creator) {}

    // Writes the record; answers its offset from the descriptor base.
    virtual DWORD WriteRecord(CMediaDir& builder) { return Derived::Layout().Write(Self(), builder); }
    // Sets the fields from a stored record and creates the children it lists.
    virtual void Load(const CRecordView& record) { Derived::Layout().Read(Self(), record); }

    // Loads the record that the head field of the descriptor refers to, in
    // cabinets of format sinceFormat or later; otherwise, or when the head
    // refers to none, the object keeps its values.
    void LoadFromHead(const CRecordView& descriptor, RefField head, DWORD sinceFormat) {
        const RecordContext& context = descriptor.Context();
        if (context.formatVersion < sinceFormat)
            return;
        const CRecordView record = descriptor.Record(head, Derived::Layout().Size(context));
        if (!record.IsNone())
            Load(record);
    }

protected:
    ~CCABFileItem() override = default;

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
};
