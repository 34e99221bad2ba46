// CButtonBrowse: a button showing the library's browse picture.
#pragma once

#include "tools/VNTools.h"
#include "tools/ui/ButtonIcon.h"

#include "platform/ui/Button.h"

constexpr int IDI_VN_BROWSE = 28025;

class VNTOOLS_API CButtonBrowse : public CButton {
public:
    CButtonBrowse() = default;

    void PreSubclassWindow() override;

private:
    ButtonIcon m_icon;
};
