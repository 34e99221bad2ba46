// A named set of registry entries (automation class RegistrySet): the file
// groups it belongs with and its keys under each of five registry roots.
#pragma once

#include "CABFileItem.h"

inline constexpr CLSID CLSID_RegistrySet = {
    0x632B8761, 0xCFD7, 0x4E8C, {0xBB, 0x88, 0x52, 0x4E, 0xAD, 0xEE, 0xCC, 0xED}};
inline constexpr IID IID_IRegistrySet = {0x6D6C3D7B, 0x75A7, 0x4B52, {0x94, 0xB9, 0xBD, 0xF5, 0x20, 0x6C, 0x60, 0xA9}};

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
