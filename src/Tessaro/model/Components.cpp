/*
 * Holds one level of the component tree and passes paths and saves down through the levels below.
 * An entry is kept under its own name, while the cabinet's table of full names is asked before a
 * new object is made, so that the tree and the reference collections share one object. Loading
 * builds the top level from the record chain, and each component then loads its own
 * sub-components.
 */
#include "Components.h"

#include "CABFile.h"

#include "platform/Text.h"

namespace {

// The text before the first backslash and the rest after it; no rest (nullptr)
// without a backslash.
std::pair<CString, LPCSTR> SplitAtBackslash(LPCSTR path) {
    // Searched as multibyte text: in some code pages the second byte of a character has the value
    // of a backslash, and a byte search would split there.
    const auto* text = reinterpret_cast<const unsigned char*>(path);
    const unsigned char* backslash = _mbschr(text, '\\');
    if (backslash == nullptr)
        return {CString(path), nullptr};
    return {CString(path, static_cast<int>(backslash - text)), reinterpret_cast<LPCSTR>(backslash + 1)};
}

}  // namespace

std::pair<CComponents*, CString> CComponents::FollowPath(const VARIANT& index) {
    const _variant_t key = LookupKey(index);
    if (key.vt != VT_BSTR)
        return {this, CString()};
    const CString path(key.bstrVal);
    CComponents* collection = this;
    auto [part, rest] = SplitAtBackslash(path);
    // For "A\B\C" the walk passes A, then B, and ends with B's sub-components and the name C. The
    // rest points into path, which therefore has to stay alive for the whole walk.
    while (rest != nullptr) {
        auto found = collection->GetItems().find(part);
        if (found == collection->GetItems().end())
            ThrowNotInCollection(_variant_t(static_cast<LPCSTR>(part)));
        collection = &found->second->GetSubComponents();
        std::tie(part, rest) = SplitAtBackslash(rest);
    }
    return {collection, part};
}

IDispatch* CComponents::GetItem(const VARIANT& index) {
    const auto [collection, name] = FollowPath(index);
    // The original index goes on here, so that one that is not text reaches the base as it came;
    // deeper down, the last name is what is left of it.
    if (collection == this)
        return CCABFileCollectionImpl::GetItem(index);
    return collection->GetItem(_variant_t(static_cast<LPCSTR>(name)));
}

void CComponents::Remove(const VARIANT& index) {
    const auto [collection, name] = FollowPath(index);
    if (collection != this) {
        collection->Remove(_variant_t(static_cast<LPCSTR>(name)));
        return;
    }
    CCABFileCollectionImpl::Remove(index);
}

IDispatch* CComponents::Add(const CString& name) { return AddNamed(name)->GetIDispatch(TRUE); }

CComponent* CComponents::AddNamed(LPCSTR name) {
    CComponent* component = CreateItem(name);
    // With the prefix "A\" the name B becomes "A\B", and its sub-components get the prefix "A\B\".
    component->SetName(m_prefix + name);
    component->GetSubComponents().SetPrefix(component->GetName() + "\\");
    return component;
}

// Below a component that left its cabinet, the names are this collection's own.
CComponent* CComponents::CreateItem(LPCSTR name) {
    const CString fullName = m_prefix + name;
    CCABFile* cabinet = GetCABFile();
    CComponentNames* names = cabinet != nullptr ? &cabinet->GetComponentNames() : nullptr;
    // A reference collection may have made the object already; it is then entered here and not
    // made twice.
    if (CComponent* existing = names != nullptr ? names->Find(fullName) : Find(name)) {
        if (!Contains(name))
            Enter(name, CRef<CComponent>(existing));
        return existing;
    }
    CComponent* made = Enter(name, CRef<CComponent>::Adopt(new CComponent(*this)));
    if (names != nullptr)
        names->Set(fullName, *made);
    return made;
}

bool CComponents::CanRemove(CComponent& component) {
    component.LeaveCABFile();
    return true;
}

void CComponents::LoadStored(const CRecordView& descriptor, DWORD digestFlag) {
    // One load covers the whole walk, so that components made by references wait until the
    // top-level trees are built.
    CComponentNames::Load load(GetCABFileOrFail().GetComponentNames());
    CComponentNames::WalkChain(descriptor, [&](const CRecordView& record) {
        LPCSTR name = record.String(ComponentRecord::FullName);
        if (name == nullptr)
            CRecordView::Corrupted();
        if (_mbschr(reinterpret_cast<const unsigned char*>(name), '\\') == nullptr)
            CreateItem(name)->Load(record, digestFlag);
    });
    load.Finish();
}

void CComponents::WriteFileGroups(CMediaDir& builder) {
    for (const auto& [name, component] : GetItems())
        component->WriteFileGroups(builder);
}

void CComponents::TransferFiles(CMediaLibraryWrite& writer) {
    for (const auto& [name, component] : GetItems())
        component->TransferFiles(writer);
}

DWORD CComponents::WriteFullNames(CMediaDir& builder) {
    return WriteOffsets(builder, [&](const std::string&, CComponent& component) {
        builder.AddReference(CMediaDir::Referred::Component, component.GetName());
        return builder.AddString(component.GetName());
    });
}

LONG CComponents::ListTree(CString& text, int depth) {
    LONG listed = 0;
    for (const auto& [name, component] : GetItems()) {
        text += "\r\n" + CString('\t', depth + 2) + name.c_str();
        // A component with two childless sub-components counts 3: itself and the two that the
        // deeper call listed.
        listed += 1 + component->GetSubComponents().ListTree(text, depth + 1);
    }
    return listed;
}

const disp::DispTable& CComponents::Dispatch() {
    static const auto table = disp::table<CComponents>(
        CCABFileCollection::Dispatch(),
        ItemsInterface(IID_IComponents, u"IComponents", u"IComponent")
            .Help(u"A level of the component tree: the cabinet's components, or a component's sub-components. Item "
                  u"and Remove also take a path of names joined by backslashes."));
    return table;
}
