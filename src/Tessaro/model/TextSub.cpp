#include "TextSub.h"

const disp::DispTable& CTextSub::Dispatch() {
    static const auto table = disp::table<CTextSub>(
        CCABFileObject::Dispatch(), disp::getput(u"Value", DISPID_VALUE, &CTextSub::GetValue, &CTextSub::SetValue),
        disp::getput(u"Type", 1, &CTextSub::GetType, &CTextSub::SetType),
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
