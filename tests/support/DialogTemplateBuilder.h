// Writes dialog templates in either binary form, for the tests and the seed
// corpus: the dialog's header, then one call per control.
#pragma once

#include "platform/ui/DialogTemplate.h"

#include <cstring>
#include <string>
#include <vector>

class DialogTemplateBuilder {
public:
    struct Font {
        WORD pointSize = 8;
        std::u16string face = u"MS Sans Serif";
        WORD weight = 400;
        BYTE italic = 0;
        BYTE charSet = 1;
    };
    // A class or title: a text, or an ordinal when the text is empty and ordinal is set.
    struct Name {
        std::u16string text;
        WORD ordinal = 0;
        Name(const char16_t* text = u"") : text(text) {}
        Name(WORD ordinal) : ordinal(ordinal) {}
    };

    DialogTemplateBuilder(bool extended, DWORD style, RECT rect, const std::u16string& title, const Font* font,
                          DWORD exStyle = 0, DWORD helpId = 0)
        : m_extended(extended)
    {
        if (font != nullptr)
            style |= DS_SETFONT;
        if (extended) {
            Put<WORD>(1);
            Put<WORD>(0xFFFF);
            Put<DWORD>(helpId);
            Put<DWORD>(exStyle);
            Put<DWORD>(style);
        } else {
            Put<DWORD>(style);
            Put<DWORD>(exStyle);
        }
        m_countAt = m_bytes.size();
        Put<WORD>(0);
        PutRect(rect);
        Put<WORD>(0);  // no menu
        Put<WORD>(0);  // the dialog class
        PutText(title);
        if (font != nullptr) {
            Put<WORD>(font->pointSize);
            if (extended) {
                Put<WORD>(font->weight);
                Put<BYTE>(font->italic);
                Put<BYTE>(font->charSet);
            }
            PutText(font->face);
        }
    }

    DialogTemplateBuilder& Item(DWORD id, Name windowClass, Name title, DWORD style, RECT rect,
                                const std::vector<BYTE>& creationData = {}, DWORD exStyle = 0, DWORD helpId = 0)
    {
        while (m_bytes.size() % 4 != 0)
            m_bytes.push_back(0);
        if (m_extended) {
            Put<DWORD>(helpId);
            Put<DWORD>(exStyle);
            Put<DWORD>(style);
        } else {
            Put<DWORD>(style);
            Put<DWORD>(exStyle);
        }
        PutRect(rect);
        if (m_extended)
            Put<DWORD>(id);
        else
            Put<WORD>(static_cast<WORD>(id));
        PutName(windowClass);
        PutName(title);
        if (creationData.empty()) {
            Put<WORD>(0);
        } else {
            Put<WORD>(static_cast<WORD>(creationData.size() + (m_extended ? 0 : sizeof(WORD))));
            m_bytes.insert(m_bytes.end(), creationData.begin(), creationData.end());
        }
        WORD count;
        std::memcpy(&count, m_bytes.data() + m_countAt, sizeof(count));
        ++count;
        std::memcpy(m_bytes.data() + m_countAt, &count, sizeof(count));
        return *this;
    }

    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    template <class T>
    void Put(T value)
    {
        const auto* bytes = reinterpret_cast<const BYTE*>(&value);
        m_bytes.insert(m_bytes.end(), bytes, bytes + sizeof(T));
    }
    void PutRect(RECT rect)
    {
        Put<short>(static_cast<short>(rect.left));
        Put<short>(static_cast<short>(rect.top));
        Put<short>(static_cast<short>(rect.right - rect.left));
        Put<short>(static_cast<short>(rect.bottom - rect.top));
    }
    void PutText(const std::u16string& text)
    {
        for (char16_t unit : text)
            Put<WORD>(unit);
        Put<WORD>(0);
    }
    void PutName(const Name& name)
    {
        if (name.text.empty() && name.ordinal != 0) {
            Put<WORD>(0xFFFF);
            Put<WORD>(name.ordinal);
        } else {
            PutText(name.text);
        }
    }

    bool m_extended;
    size_t m_countAt = 0;
    std::vector<BYTE> m_bytes;
};
