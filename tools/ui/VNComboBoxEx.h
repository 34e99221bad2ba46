// CVNComboBoxEx: an extended combo box that appends items with only the
// fields given.
#pragma once

#include "tools/VNTools.h"

#include "platform/ui/ComboBoxEx.h"

class VNTOOLS_API CVNComboBoxEx : public CComboBoxEx {
public:
    // Appends an item: the text always; the images and indent unless -1, the
    // data and overlay unless 0. The data is pointer-sized, as records of
    // derived controls travel in it. The new index, or -1.
    int InsertVNCBoxExItem(char* text, int image = -1, int selectedImage = -1, DWORD_PTR data = 0, int indent = -1,
                           int overlay = 0);
};
