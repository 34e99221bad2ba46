/*
 * Describes one new item in a COMBOBOXEXITEM and hands it to InsertItem, with the mask bit of an
 * optional field set only when its argument differs from the default.
 */
#include "tools/ui/VNComboBoxEx.h"

int CVNComboBoxEx::InsertVNCBoxExItem(char* text, int image, int selectedImage, DWORD_PTR data, int indent,
                                      int overlay)
{
    COMBOBOXEXITEM item{};
    // Indexes start at 0, so the count is the position after the last item: 3 with three items
    // present.
    item.iItem = GetCount();
    item.mask = CBEIF_TEXT;
    item.pszText = text;
    if (image != -1) {
        item.mask |= CBEIF_IMAGE;
        item.iImage = image;
    }
    if (selectedImage != -1) {
        item.mask |= CBEIF_SELECTEDIMAGE;
        item.iSelectedImage = selectedImage;
    }
    if (indent != -1) {
        item.mask |= CBEIF_INDENT;
        item.iIndent = indent;
    }
    if (data != 0) {
        item.mask |= CBEIF_LPARAM;
        item.lParam = static_cast<LPARAM>(data);
    }
    if (overlay != 0) {
        item.mask |= CBEIF_OVERLAY;
        item.iOverlay = overlay;
    }
    return InsertItem(&item);
}
