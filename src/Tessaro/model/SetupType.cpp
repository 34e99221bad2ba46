#include "SetupType.h"

#include "ComponentRefs.h"

CSetupType::CSetupType(CCABFileObject& creator)
    : CCABFileItem(creator), m_components(CRef<CComponentRefs>::Adopt(new CComponentRefs(*this))) {}

void CSetupType::OnFinalRelease() {
    m_components = nullptr;
    CCABFileItem::OnFinalRelease();
}

const disp::DispTable& CSetupType::Dispatch() {
    using C = CSetupType;
    static const auto table = disp::table<C>(
        CCABFileObject::Dispatch(),
        disp::Interface(IID_ISetupType, u"ISetupType")
            .Without(kReportId)
            .Help(u"A setup type: the components one kind of installation installs."),
        disp::get(u"Components", 0, &C::GetComponentsDispatch).As(u"IComponentRefs"),
        disp::field(u"Description", 1, &C::m_description), disp::field(u"DisplayName", 2, &C::m_displayName),
        disp::get(u"Name", 3, &CCABFileObject::GetName));
    return table;
}

const CRecordLayout<CSetupType>& CSetupType::Layout() {
    using L = CRecordLayout<CSetupType>;
    using R = SetupTypeRecord;
    static const L layout(R::Size,
                          {L::Name(R::Name), L::Text(R::Description, &CSetupType::m_description),
                           L::Text(R::DisplayName, &CSetupType::m_displayName),
                           L::Table(R::ComponentCount, R::Components, &CSetupType::m_components)});
    return layout;
}

void CSetupType::LeaveCABFile() {
    m_components->RemoveAll();
    m_components->ForgetCABFile();
    ForgetCABFile();
}

IDispatch* CSetupType::GetComponentsDispatch() { return m_components->GetIDispatch(TRUE); }
