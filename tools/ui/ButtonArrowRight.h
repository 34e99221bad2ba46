// CButtonArrowRight: a button showing the library's right arrow, which drops
// a menu down beside itself.
#pragma once

#include "tools/VNTools.h"
#include "tools/ui/ButtonIcon.h"

#include "platform/ui/Button.h"

constexpr int IDI_VN_ARROW_RIGHT = 28026;

class VNTOOLS_API CButtonArrowRight : public CButton {
public:
    CButtonArrowRight() = default;

    void PreSubclassWindow() override;
    // Shows the first submenu of menu resource menuId at the button's top right
    // corner and sends the chosen command to owner.
    void ShowMenu(CWnd* owner, int menuId);

private:
    ButtonIcon m_icon;
};
