// A named text substitution of a cabinet (automation class TextSub): its kind
// and its value text.
#pragma once

#include "CABFileItem.h"

#include "platform/Enumeration.h"

inline constexpr CLSID CLSID_TextSub = {0x7CEF1F79, 0x8FC2, 0x4AF7, {0xB7, 0xC3, 0x28, 0xF1, 0x2C, 0xD4, 0x78, 0x29}};
inline constexpr IID IID_ITextSub = {0xB8952401, 0x818A, 0x4B2D, {0xB1, 0x43, 0xF1, 0xF1, 0x9A, 0x48, 0x1E, 0x28}};

// Type library enumeration TextSubTypes.
#define TEXT_SUB_TYPES_CONSTANTS(X) \
    X(textsubRegistry, 1)           \
    X(textsubEnvVar, 2)             \
    X(textsubStd, 3)                \
    X(textsubPredefind, 4)
VN_ENUMERATION(TextSubTypes, int32_t, TEXT_SUB_TYPES_CONSTANTS);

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
