// The cabinet's table of component full names, at every level of the tree:
// filled from a loaded cabinet's component chain before the tree is built, so
// that the tree and every reference collection reach one and the same object
// for a name. The objects are held weakly: the collections own them.
//
// It also keeps what one load of the tree must know: the records loaded so
// far (a record reached twice is a corrupt cabinet) and the components that
// reference collections made while a load runs, loaded once it ends, so that
// the tree reaches its components first and no load nests inside another.
#pragma once

#include "IndexedMap.h"
#include "storage/ChainGuard.h"
#include "storage/RecordView.h"

#include "platform/Ref.h"
#include "platform/WeakRef.h"

#include <deque>
#include <set>

class CComponent;

class CComponentNames {
public:
    // Every name of the chain of a loaded descriptor, without objects; the
    // records loaded are forgotten.
    void LoadStored(const CRecordView& descriptor);
    // Each record of the component chain, first to last.
    template <class Visit>
    static void WalkChain(const CRecordView& descriptor, Visit visit);

    bool Contains(LPCSTR fullName) const { return m_names.find(fullName) != m_names.end(); }
    // The object of the name; nullptr when the name is absent, its object not
    // made yet, or gone.
    CComponent* Find(LPCSTR fullName) const;
    void Set(LPCSTR fullName, CComponent& component);
    void Erase(LPCSTR fullName);

    // errCABCorrupted when the record was loaded before.
    void MarkLoaded(const CRecordView& record);
    bool IsLoaded(const CRecordView& record) const { return m_loaded.count(record.GetOffset()) != 0; }

    // Loads component's stored record now, or once the running load ends.
    void LoadLater(CComponent& component);
    // Components that only reference collections hold may hold one another:
    // when their cabinet goes, every component lets its required ones go.
    void ReleaseReferences();

    // A load: while one runs, LoadLater queues; the outermost one loads the
    // queue when Finish is called. A load left by an exception drops it.
    class Load {
    public:
        explicit Load(CComponentNames& names) : m_names(names) { ++m_names.m_loads; }
        Load(const Load&) = delete;
        Load& operator=(const Load&) = delete;
        ~Load();
        void Finish();

    private:
        CComponentNames& m_names;
        bool m_finished = false;
    };

private:
    CIndexedMap<CWeakRef<CComponent>> m_names;
    std::set<DWORD> m_loaded;
    int m_loads = 0;
    std::deque<CRef<CComponent>> m_queued;
};

template <class Visit>
void CComponentNames::WalkChain(const CRecordView& descriptor, Visit visit) {
    constexpr DWORD kRecordSize = ComponentRecord::Size;
    CRecordView record = descriptor.Record(CABDescriptor::FirstComponent, kRecordSize);
    CChainGuard guard(record.GetOffset());
    while (!record.IsNone()) {
        visit(record);
        record = record.Record(ComponentRecord::Next, kRecordSize);
        guard.Step(record.GetOffset());
    }
}
