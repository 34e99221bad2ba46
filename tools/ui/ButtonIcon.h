// The library's small icon a button shows, kept for as long as the button.
#pragma once

#include "platform/ui/Button.h"

class ButtonIcon {
public:
    ButtonIcon() = default;
    ~ButtonIcon();
    ButtonIcon(const ButtonIcon&) = delete;
    ButtonIcon& operator=(const ButtonIcon&) = delete;

    // Loads the library's icon id at 16 x 16 and shows it on button.
    void Show(CButton& button, int id);

private:
    HICON m_hIcon = nullptr;
};
