// CDiskImageFiles (coclass DiskImageFiles): the names of the files on a disk,
// relative to its folder, in the order they were placed, found without regard
// to case.
#pragma once

#include "LayoutManagerObject.h"

#include "IndexedMap.h"

inline constexpr CLSID CLSID_DiskImageFiles = {
    0xDAAE0700, 0x6968, 0x46C2, {0xBD, 0x6F, 0x83, 0xB1, 0x30, 0xB4, 0x4E, 0x6C}};
inline constexpr IID IID_IDiskImageFiles = {0x3D52E463, 0x3BE9, 0x4FA8, {0xBA, 0x6F, 0xE0, 0x6D, 0xA5, 0x14, 0xAB, 0x0B}};

class CDiskImageFiles : public CLayoutManagerObject {
public:
    explicit CDiskImageFiles(CLayoutManagerObject& disk);

    bool Contains(LPCSTR name) const { return m_names.find(name) != m_names.end(); }
    void Enter(LPCSTR name) { m_names[name] = name; }
    void Remove(LPCSTR name);
    void Clear() { m_names.clear(); }
    const CIndexedMap<CString>& Names() const { return m_names; }

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

protected:
    ~CDiskImageFiles() override = default;

private:
    int32_t GetCount();
    // From 1 in the order placed.
    CString GetItem(int32_t index);

    CIndexedMap<CString> m_names;
};
