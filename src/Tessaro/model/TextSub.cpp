#include "TextSub.h"

const disp::DispTable& CTextSub::Dispatch() {
    using C = CTextSub;
    static const auto table = disp::table<C>(
        CCABFileObject::Dispatch(),
        disp::getput(u"Value", DISPID_VALUE, &C::GetField<&C::m_value>, &C::SetField<&C::m_value>),
        disp::getput(u"Type", 1, &C::GetField<&C::m_type>, &C::SetField<&C::m_type>),
        disp::get(u"Name", 2, &CCABFileObject::GetName));
    return table;
}

const CRecordLayout<CTextSub>& CTextSub::Layout() {
    using L = CRecordLayout<CTextSub>;
    static const L layout(TextSubRecord::Size,
                          {L::Name(TextSubRecord::Name), L::Int(TextSubRecord::Type, &CTextSub::m_type),
                           L::Text(TextSubRecord::Value, &CTextSub::m_value)},
                          L::Order(TextSubRecord::Name, TextSubRecord::Value, TextSubRecord::Type));
    return layout;
}
