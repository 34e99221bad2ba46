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
        disp::getput(u"URLInfoAbout", 1, &C::GetField<&C::m_urlInfoAbout>, &C::SetField<&C::m_urlInfoAbout>),
        disp::getput(u"Contact", 2, &C::GetField<&C::m_contact>, &C::SetField<&C::m_contact>),
        disp::getput(u"HelpLink", 3, &C::GetField<&C::m_helpLink>, &C::SetField<&C::m_helpLink>),
        disp::getput(u"HelpTelephone", 4, &C::GetField<&C::m_helpTelephone>, &C::SetField<&C::m_helpTelephone>),
        disp::getput(u"Readme", 5, &C::GetField<&C::m_readme>, &C::SetField<&C::m_readme>),
        disp::getput(u"URLUpdateInfo", 6, &C::GetField<&C::m_urlUpdateInfo>, &C::SetField<&C::m_urlUpdateInfo>),
        disp::getput(u"Comments", 7, &C::GetField<&C::m_comments>, &C::SetField<&C::m_comments>),
        disp::getput(u"DisplayIcon", 8, &C::GetField<&C::m_displayIcon>, &C::SetField<&C::m_displayIcon>),
        disp::getput(u"NoModifyBtn", 9, &C::GetField<&C::m_noModifyBtn>, &C::SetField<&C::m_noModifyBtn>),
        disp::getput(u"NoRemoveBtn", 10, &C::GetField<&C::m_noRemoveBtn>, &C::SetField<&C::m_noRemoveBtn>),
        disp::getput(u"CombinedBtns", 11, &C::GetField<&C::m_combinedBtns>, &C::SetField<&C::m_combinedBtns>),
        disp::getput(u"NoRepairBtn", 12, &C::GetField<&C::m_noRepairBtn>, &C::SetField<&C::m_noRepairBtn>),
        disp::getput(u"SystemComponent", 13, &C::GetField<&C::m_systemComponent>,
                     &C::SetField<&C::m_systemComponent>));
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
