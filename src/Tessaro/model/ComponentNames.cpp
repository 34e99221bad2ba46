/*
 * Keeps one weakly held object for each component full name and decides when a component made by
 * name is read from its record. The names of a stored cabinet are entered first, without objects,
 * and the objects are set against them as they are made. A component that asks for its load while
 * another runs waits in a queue, which the outermost load works off.
 */
#include "ComponentNames.h"

#include "Component.h"
#include "ComponentRefs.h"

void CComponentNames::LoadStored(const CRecordView& descriptor) {
    m_loaded.clear();
    WalkChain(descriptor, [&](const CRecordView& record) {
        LPCSTR name = record.String(ComponentRecord::FullName);
        if (name == nullptr)
            CRecordView::Corrupted();
        // A name already present keeps its object, so that loading the names again does not part
        // it from a living component.
        if (!Contains(name))
            m_names[name] = CWeakRef<CComponent>();
    });
}

CComponent* CComponentNames::Find(LPCSTR fullName) const {
    auto found = m_names.find(fullName);
    return found != m_names.end() ? found->second.Get() : nullptr;
}

void CComponentNames::Set(LPCSTR fullName, CComponent& component) { m_names[fullName] = &component; }

void CComponentNames::Erase(LPCSTR fullName) {
    auto found = m_names.find(fullName);
    if (found != m_names.end())
        m_names.erase(found);
}

void CComponentNames::MarkLoaded(const CRecordView& record) {
    if (!m_loaded.insert(record.GetOffset()).second)
        CRecordView::Corrupted();
}

void CComponentNames::LoadLater(CComponent& component) {
    if (m_loads > 0) {
        m_queued.emplace_back(&component);
        return;
    }
    Load load(*this);
    component.LoadStored();
    load.Finish();
}

void CComponentNames::ReleaseReferences() {
    for (const auto& [name, component] : m_names) {
        // Held for the call, as emptying the collections may release the last other reference to
        // it.
        if (const CRef<CComponent> held = component.Lock())
            held->GetRequiredComponents().RemoveAll();
    }
}

// The queue is loaded inside the outermost load, so that what its components
// make waits in the queue too.
void CComponentNames::Load::Finish() {
    if (m_names.m_loads == 1) {
        while (!m_names.m_queued.empty()) {
            // Taken off the queue before the load, because LoadStored may put further components
            // in it.
            const CRef<CComponent> component = std::move(m_names.m_queued.front());
            m_names.m_queued.pop_front();
            component->LoadStored();
        }
    }
    m_finished = true;
    --m_names.m_loads;
}

CComponentNames::Load::~Load() {
    if (m_finished)
        return;
    if (--m_names.m_loads == 0)
        m_names.m_queued.clear();
}
