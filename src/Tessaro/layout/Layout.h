// CLayout (coclass Layout): the disks of a distribution medium, the size of
// one disk and its cluster size. Nothing is written until Save.
#pragma once

#include "LayoutManagerObject.h"
#include "LayoutSettings.h"

#include "storage/StagedLayout.h"

#include <memory>
#include <string>

inline constexpr CLSID CLSID_Layout = {0x7BB18BFF, 0xEFEA, 0x4876, {0x8E, 0x29, 0xB6, 0x2E, 0x7F, 0x16, 0xFF, 0x81}};
inline constexpr IID IID_ILayout = {0x5CA10B7E, 0xFCE1, 0x4661, {0xB8, 0xC8, 0x49, 0x7D, 0xB9, 0x47, 0xEC, 0x53}};

class CDiskImages;

class CLayout : public CLayoutManagerObject, public CStagedLayout {
public:
    CLayout(CLayoutManager& manager, const LayoutSettings& settings);

    // The media table: the default cluster size of a type (512 outside the
    // table), and its disk size; false for layoutCustom and types outside it.
    static DWORD DefaultClusterSize(LONG type);
    static bool DefaultSize(LONG type, DWORD& low, DWORD& high);
    // What a type stands for, with its disk and cluster sizes; empty outside
    // the table.
    static std::string TypeMeaning(LONG type);

    CDiskImages& GetDisks() { return *m_disks; }
    const LayoutSettings& GetSettings() const { return *m_settings; }

    void KeepAccounts() override;
    void RestoreAccounts() override;
    void StageSave(CSaveCommit& commit) override;

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

protected:
    ~CLayout() override;

private:
    IDispatch* GetDisksDispatch();
    LayoutTypes GetType();
    int32_t GetSize();
    int32_t GetSizeHigh();
    disp::Date GetFilesDateTime();
    int32_t GetClusterSize();
    // 0 and below are refused: the free space is counted in whole clusters.
    void SetClusterSize(int32_t size);
    void Save();

    std::shared_ptr<LayoutSettings> m_settings;
    CRef<CDiskImages> m_disks;
};
