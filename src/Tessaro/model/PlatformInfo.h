// The platforms a cabinet is meant for (automation class PlatformInfo): a
// 64-bit mask kept in the descriptor head itself.
#pragma once

#include "CABFileItem.h"

// Type library enumeration Platform: the bits of LowPart.
enum Platform : int32_t {
    osIndependent = 0x0,
    osWindow3x = 0x1,
    osWindows95 = 0x10,
    osWindows98 = 0x40,
    osWindowsMillennium = 0x80,
    osNT351_Intel = 0x1000,
    osNT351_Alpha = 0x2000,
    osNT351_MIPS = 0x4000,
    osNT40_Intel = 0x10000,
    osNT40_Alpha = 0x20000,
    osNT40_MIPS = 0x40000,
    osWin2000_Intel = 0x100000,
    osWin2000_Alpha = 0x200000,
    osWinXP = 0x400000,
    osWinServer2003 = 0x800000,
    cpuIntel = 0x1110D1,
    cpuAlpha = 0x222000,
    cpuMIPS = 0x44000,
    cpuIntel32 = 0x1110D0,
    cpuIntel16 = 0x1,
};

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
