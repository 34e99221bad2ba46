// A named set of registry entries (automation class RegistrySet): the file
// groups it belongs with and its keys under each of five registry roots.
#pragma once

#include "CABFileItem.h"

class CFileGroupRefs;
class CRegistryKeys;

// Cabinets of a later format than this store the fifth root's keys.
constexpr DWORD kLastFormatWithoutHKUSEL = ver60;

class CRegistrySet : public CCABFileItem<CRegistrySet> {
public:
    explicit CRegistrySet(CCABFileObject& creator);

    // The keys under a root, by its place in the stored order HKCR, HKCU, HKLM,
    // HKUS, HKUSEL (std::out_of_range past them).
    CRegistryKeys& GetKeys(DWORD root);

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

    static const CRecordLayout<CRegistrySet>& Layout();

protected:
    ~CRegistrySet() override;
    void OnFinalRelease() override;

private:
    CRef<CRegistryKeys> NewKeys();
    template <CRef<CRegistryKeys> CRegistrySet::*Keys>
    IDispatch* GetKeysDispatch();
    IDispatch* GetFileGroupsDispatch();

    CRef<CFileGroupRefs> m_fileGroups;
    CRef<CRegistryKeys> m_hkcrKeys;
    CRef<CRegistryKeys> m_hkcuKeys;
    CRef<CRegistryKeys> m_hklmKeys;
    CRef<CRegistryKeys> m_hkusKeys;
    CRef<CRegistryKeys> m_hkuselKeys;
};
