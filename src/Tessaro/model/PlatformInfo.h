// The platforms a cabinet is meant for (automation class PlatformInfo): a
// 64-bit mask kept in the descriptor head itself.
#pragma once

#include "CABFileItem.h"

#include "platform/Enumeration.h"

inline constexpr CLSID CLSID_PlatformInfo = {
    0xD1497E3C, 0x9FE4, 0x4CB6, {0x99, 0x4F, 0x15, 0xB2, 0x7D, 0xE6, 0x8A, 0x03}};
inline constexpr IID IID_IPlatformInfo = {0x708D12C5, 0x45E4, 0x4808, {0x97, 0xF8, 0xBE, 0xF9, 0xE8, 0xE8, 0xAD, 0x65}};

// Type library enumeration Platform: the bits of LowPart.
#define PLATFORM_CONSTANTS(X)    \
    X(osIndependent, 0x0)        \
    X(osWindow3x, 0x1)           \
    X(osWindows95, 0x10)         \
    X(osWindows98, 0x40)         \
    X(osWindowsMillennium, 0x80) \
    X(osNT351_Intel, 0x1000)     \
    X(osNT351_Alpha, 0x2000)     \
    X(osNT351_MIPS, 0x4000)      \
    X(osNT40_Intel, 0x10000)     \
    X(osNT40_Alpha, 0x20000)     \
    X(osNT40_MIPS, 0x40000)      \
    X(osWin2000_Intel, 0x100000) \
    X(osWin2000_Alpha, 0x200000) \
    X(osWinXP, 0x400000)         \
    X(osWinServer2003, 0x800000) \
    X(cpuIntel, 0x1110D1)        \
    X(cpuAlpha, 0x222000)        \
    X(cpuMIPS, 0x44000)          \
    X(cpuIntel32, 0x1110D0)      \
    X(cpuIntel16, 0x1)
VN_ENUMERATION(Platform, int32_t, PLATFORM_CONSTANTS);

// Its record is the descriptor head: Load reads the two parts from there.
class CPlatformInfo : public CCABFileItem<CPlatformInfo> {
public:
    explicit CPlatformInfo(CCABFile& cabinet) : CCABFileItem(cabinet) {}

    // Stores the two parts into the descriptor head; there is no record of
    // its own, so the answer is 0.
    DWORD WriteRecord(CMediaDir& builder) override;

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

    static const CRecordLayout<CPlatformInfo>& Layout();

protected:
    ~CPlatformInfo() override = default;

private:
    int32_t m_lowPart = 0;
    int32_t m_highPart = 0;
};
