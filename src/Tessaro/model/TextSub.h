// A named text substitution of a cabinet (automation class TextSub): its kind
// and its value text.
#pragma once

#include "CABFileItem.h"

// Type library enumeration TextSubTypes.
enum TextSubTypes : int32_t {
    textsubRegistry = 1,
    textsubEnvVar = 2,
    textsubStd = 3,
    textsubPredefind = 4,
};

class CTextSub : public CCABFileItem<CTextSub> {
public:
    explicit CTextSub(CCABFileObject& creator) : CCABFileItem(creator) {}

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

    static const CRecordLayout<CTextSub>& Layout();

protected:
    ~CTextSub() override = default;

private:
    int32_t m_type = textsubPredefind;
    CString m_value;
};
