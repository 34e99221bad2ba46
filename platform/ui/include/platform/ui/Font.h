// The framework's font object: owns the font it holds and deletes it with
// itself.
#pragma once

#include "platform/ui/Gdi.h"

class CFont {
public:
    CFont() = default;
    ~CFont() { DeleteObject(); }
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    HFONT m_hObject = nullptr;

    operator HFONT() const { return m_hObject; }
    HFONT GetSafeHandle() const { return m_hObject; }

    // FALSE for a null font or while the object already holds one.
    BOOL Attach(HFONT font);
    HFONT Detach();
    BOOL DeleteObject();
    BOOL CreateFontIndirect(const LOGFONT* font) { return Attach(CreateFontIndirectA(font)); }
    int GetLogFont(LOGFONT* font) const { return GetObjectA(m_hObject, sizeof(LOGFONT), font); }
};
