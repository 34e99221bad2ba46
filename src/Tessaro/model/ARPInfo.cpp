#include "ARPInfo.h"

namespace {

// The flags word's bits.
constexpr WORD NoModifyBtn = 0x0001;
constexpr WORD NoRemoveBtn = 0x0002;
constexpr WORD CombinedBtns = 0x0004;
constexpr WORD NoRepairBtn = 0x0008;
constexpr WORD SystemComponent = 0x0010;

}  // namespace

void CARPInfo::LoadFromDescriptor(const CRecordView& descriptor) {
    LoadFromHead(descriptor, CABDescriptor::ARPInfo, ver95);
}

const disp::DispTable& CARPInfo::Dispatch() {
    using C = CARPInfo;
    static const auto table = disp::table<C>(
        CCABFileObject::Dispatch(),
        disp::Interface(IID_IARPInfo, u"IARPInfo")
            .Without(kXCABEngineId, kParentId, kCABFileId, kReportId)
            .Help(u"The product's entry in the system's list of installed programs; stored from format version 9.5 "
                  u"on."),
        disp::field(u"URLInfoAbout", 1, &C::m_urlInfoAbout),
        disp::field(u"Contact", 2, &C::m_contact),
        disp::field(u"HelpLink", 3, &C::m_helpLink),
        disp::field(u"HelpTelephone", 4, &C::m_helpTelephone),
        disp::field(u"Readme", 5, &C::m_readme),
        disp::field(u"URLUpdateInfo", 6, &C::m_urlUpdateInfo),
        disp::field(u"Comments", 7, &C::m_comments),
        disp::field(u"DisplayIcon", 8, &C::m_displayIcon),
        disp::field(u"NoModifyBtn", 9, &C::m_noModifyBtn),
        disp::field(u"NoRemoveBtn", 10, &C::m_noRemoveBtn),
        disp::field(u"CombinedBtns", 11, &C::m_combinedBtns),
        disp::field(u"NoRepairBtn", 12, &C::m_noRepairBtn),
        disp::field(u"SystemComponent", 13, &C::m_systemComponent));
    return table;
}

const CRecordLayout<CARPInfo>& CARPInfo::Layout() {
    using L = CRecordLayout<CARPInfo>;
    using R = ARPRecord;
    static const L layout(
        R::Size,
        {L::Text(R::Texts[0], &CARPInfo::m_urlInfoAbout), L::Text(R::Texts[1], &CARPInfo::m_contact),
         L::Text(R::Texts[2], &CARPInfo::m_helpLink), L::Text(R::Texts[3], &CARPInfo::m_helpTelephone),
         L::Text(R::Texts[4], &CARPInfo::m_readme), L::Text(R::Texts[5], &CARPInfo::m_urlUpdateInfo),
         L::Text(R::Texts[6], &CARPInfo::m_comments), L::Text(R::Texts[7], &CARPInfo::m_displayIcon),
         L::Bits(R::Flags,
                 {{NoModifyBtn, &CARPInfo::m_noModifyBtn},
                  {NoRemoveBtn, &CARPInfo::m_noRemoveBtn},
                  {CombinedBtns, &CARPInfo::m_combinedBtns},
                  {NoRepairBtn, &CARPInfo::m_noRepairBtn},
                  {SystemComponent, &CARPInfo::m_systemComponent}},
                 &CARPInfo::m_flags)});
    return layout;
}
