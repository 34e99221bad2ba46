/*
 * Keeps a 64-bit platform mask as two 32-bit halves whose storage is the descriptor head itself.
 */
#include "PlatformInfo.h"

DWORD CPlatformInfo::WriteRecord(CMediaDir& builder) {
    // Uses WriteInto on record 0 because Write would allocate a second block of
    // CABDescriptor::Size bytes.
    Layout().WriteInto(*this, builder, 0);
    return 0;
}

const disp::DispTable& CPlatformInfo::Dispatch() {
    using C = CPlatformInfo;
    static const auto table = disp::table<C>(
        CCABFileObject::Dispatch(),
        disp::Interface(IID_IPlatformInfo, u"IPlatformInfo")
            .Without(kReportId)
            .Help(u"The platforms the cabinet is meant for, a 64-bit mask."),
        disp::field(u"LowPart", 0, &C::m_lowPart).As(u"Platform"), disp::field(u"HighPart", 1, &C::m_highPart));
    return table;
}

const CRecordLayout<CPlatformInfo>& CPlatformInfo::Layout() {
    using L = CRecordLayout<CPlatformInfo>;
    // High comes before low to follow the stored offsets; the constructor throws on fields out of
    // order.
    static const L layout(CABDescriptor::Size, {L::Int(CABDescriptor::PlatformHigh, &CPlatformInfo::m_highPart),
                                                L::Int(CABDescriptor::PlatformLow, &CPlatformInfo::m_lowPart)});
    return layout;
}
