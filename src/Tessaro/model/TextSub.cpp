#include "TextSub.h"

const disp::DispTable& CTextSub::Dispatch() {
    using C = CTextSub;
    static const auto table = disp::table<C>(
        CCABFileObject::Dispatch(),
        disp::Interface(IID_ITextSub, u"ITextSub")
            .Without(kReportId)
            .Help(u"A named text substitution: its kind and its value."),
        disp::field(u"Value", DISPID_VALUE, &C::m_value),
        disp::field(u"Type", 1, &C::m_type).As(u"TextSubTypes"),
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
