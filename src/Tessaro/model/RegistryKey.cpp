#include "RegistryKey.h"

#include "RegistryValues.h"

CRegistryKey::CRegistryKey(CCABFileObject& creator)
    : CCABFileItem(creator), m_values(CRef<CRegistryValues>::Adopt(new CRegistryValues(*this))) {}

CRegistryKey::~CRegistryKey() = default;

void CRegistryKey::OnFinalRelease() {
    m_values = nullptr;
    CCABFileItem::OnFinalRelease();
}

IDispatch* CRegistryKey::GetValuesDispatch() { return m_values->GetIDispatch(TRUE); }

const disp::DispTable& CRegistryKey::Dispatch() {
    using C = CRegistryKey;
    static const auto table = disp::table<C>(
        CCABFileObject::Dispatch(),
        disp::Interface(IID_IRegistryKey, u"IRegistryKey")
            .Without(kReportId)
            .Help(u"A registry key: its default text and its named values."),
        disp::field(u"Default", DISPID_VALUE, &C::m_default), disp::get(u"Name", 1, &CCABFileObject::GetName),
        disp::get(u"Values", 2, &C::GetValuesDispatch).As(u"IRegistryValues"),
        disp::field(u"Shared", 3, &C::m_shared));
    return table;
}

const CRecordLayout<CRegistryKey>& CRegistryKey::Layout() {
    using L = CRecordLayout<CRegistryKey>;
    using R = RegistryKeyRecord;
    static const L layout(R::Size, {L::Name(R::Name), L::Text(R::Default, &CRegistryKey::m_default),
                                    L::Table(R::ValueCount, R::Values, &CRegistryKey::m_values, &CRegistryKey::m_shared)});
    return layout;
}
