#include "RegistrySet.h"

#include "FileGroupRefs.h"
#include "RegistryKeys.h"

#include <array>

CRegistrySet::CRegistrySet(CCABFileObject& creator)
    : CCABFileItem(creator),
      m_fileGroups(CRef<CFileGroupRefs>::Adopt(new CFileGroupRefs(*this))),
      m_hkcrKeys(NewKeys()),
      m_hkcuKeys(NewKeys()),
      m_hklmKeys(NewKeys()),
      m_hkusKeys(NewKeys()),
      m_hkuselKeys(NewKeys()) {}

CRegistrySet::~CRegistrySet() = default;

CRef<CRegistryKeys> CRegistrySet::NewKeys() { return CRef<CRegistryKeys>::Adopt(new CRegistryKeys(*this)); }

void CRegistrySet::OnFinalRelease() {
    m_fileGroups = nullptr;
    m_hkcrKeys = nullptr;
    m_hkcuKeys = nullptr;
    m_hklmKeys = nullptr;
    m_hkusKeys = nullptr;
    m_hkuselKeys = nullptr;
    CCABFileItem::OnFinalRelease();
}

CRegistryKeys& CRegistrySet::GetKeys(DWORD root) {
    static constexpr std::array<CRef<CRegistryKeys> CRegistrySet::*, RegistrySetRecord::RootCount> kRoots = {
        &CRegistrySet::m_hkcrKeys, &CRegistrySet::m_hkcuKeys, &CRegistrySet::m_hklmKeys, &CRegistrySet::m_hkusKeys,
        &CRegistrySet::m_hkuselKeys};
    return *(this->*kRoots.at(root));
}

template <CRef<CRegistryKeys> CRegistrySet::*Keys>
IDispatch* CRegistrySet::GetKeysDispatch() {
    return (this->*Keys)->GetIDispatch(TRUE);
}

IDispatch* CRegistrySet::GetFileGroupsDispatch() { return m_fileGroups->GetIDispatch(TRUE); }

const disp::DispTable& CRegistrySet::Dispatch() {
    using C = CRegistrySet;
    static const auto table = disp::table<C>(
        CCABFileObject::Dispatch(),
        disp::Interface(IID_IRegistrySet, u"IRegistrySet")
            .Without(kReportId)
            .Help(u"A registry set: the registry keys an installation writes, by root, and its file groups."),
        disp::get(u"Name", DISPID_VALUE, &CCABFileObject::GetName),
        disp::get(u"FileGroups", 1, &C::GetFileGroupsDispatch).As(u"IFileGroupRefs"),
        disp::get(u"HKCRKeys", 2, &C::GetKeysDispatch<&C::m_hkcrKeys>).As(u"IRegistryKeys"),
        disp::get(u"HKCUKeys", 3, &C::GetKeysDispatch<&C::m_hkcuKeys>).As(u"IRegistryKeys"),
        disp::get(u"HKLMKeys", 4, &C::GetKeysDispatch<&C::m_hklmKeys>).As(u"IRegistryKeys"),
        disp::get(u"HKUSKeys", 5, &C::GetKeysDispatch<&C::m_hkusKeys>).As(u"IRegistryKeys"),
        disp::get(u"HKUSELKeys", 6, &C::GetKeysDispatch<&C::m_hkuselKeys>)
            .As(u"IRegistryKeys")
            .Help(u"The fifth root's keys; a cabinet of format version 6.0 or older has none."));
    return table;
}

// The fifth root came after ver60: older records end before it.
const CRecordLayout<CRegistrySet>& CRegistrySet::Layout() {
    using L = CRecordLayout<CRegistrySet>;
    using R = RegistrySetRecord;
    using C = CRegistrySet;
    constexpr DWORD withHKUSEL = kLastFormatWithoutHKUSEL + 1;
    static const L layout({{0, R::Keys[3].at + R::Keys[3].width}, {withHKUSEL, R::Size}},
                          {L::Name(R::Name), L::Table(R::FileGroupCount, R::FileGroups, &C::m_fileGroups),
                           L::Table(R::KeyCount[0], R::Keys[0], &C::m_hkcrKeys),
                           L::Table(R::KeyCount[1], R::Keys[1], &C::m_hkcuKeys),
                           L::Table(R::KeyCount[2], R::Keys[2], &C::m_hklmKeys),
                           L::Table(R::KeyCount[3], R::Keys[3], &C::m_hkusKeys),
                           L::Since(withHKUSEL, L::Table(R::KeyCount[4], R::Keys[4], &C::m_hkuselKeys))});
    return layout;
}
