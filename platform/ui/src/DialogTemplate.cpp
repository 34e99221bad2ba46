#include "platform/ui/DialogTemplate.h"

#include "platform/Text.h"

#include <cstring>

namespace {

constexpr WORD ordinalMark = 0xFFFF;
constexpr WORD extendedSignature = 0xFFFF;

// Reads the template's fields in order, never past its end; a read past the
// end marks the whole template malformed.
class TemplateReader {
public:
    TemplateReader(const void* data, size_t size) : m_data(static_cast<const BYTE*>(data)), m_size(size) {}

    bool Failed() const { return m_failed; }

    template <class T>
    T Read()
    {
        T value{};
        if (m_failed || m_size - m_position < sizeof(T)) {
            m_failed = true;
            return value;
        }
        std::memcpy(&value, m_data + m_position, sizeof(T));
        m_position += sizeof(T);
        return value;
    }

    // A zero-ended UTF-16 text whose first unit was already read.
    std::string ReadText(WORD first = 0, bool haveFirst = false)
    {
        std::u16string text;
        for (WORD unit = haveFirst ? first : Read<WORD>(); unit != 0 && !m_failed; unit = Read<WORD>())
            text.push_back(static_cast<char16_t>(unit));
        return ToAnsi(text);
    }

    // A name: 0 for none, 0xFFFF and a number, or a text.
    TemplateName ReadName()
    {
        TemplateName name;
        WORD first = Read<WORD>();
        if (first == ordinalMark)
            name.ordinal = Read<WORD>();
        else if (first != 0)
            name.text = ReadText(first, true);
        return name;
    }

    std::vector<BYTE> ReadBytes(size_t count)
    {
        if (m_failed || m_size - m_position < count) {
            m_failed = true;
            return {};
        }
        std::vector<BYTE> bytes(m_data + m_position, m_data + m_position + count);
        m_position += count;
        return bytes;
    }

    void AlignToDword()
    {
        size_t aligned = (m_position + 3) & ~size_t{3};
        if (aligned > m_size)
            m_failed = true;
        else
            m_position = aligned;
    }

private:
    static std::string ToAnsi(const std::u16string& text)
    {
        if (text.empty())
            return {};
        int wide = static_cast<int>(text.size());
        int size = WideCharToMultiByte(CP_ACP, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
        std::string ansi(static_cast<size_t>(size), '\0');
        WideCharToMultiByte(CP_ACP, 0, text.data(), wide, ansi.data(), size, nullptr, nullptr);
        return ansi;
    }

    const BYTE* m_data;
    size_t m_size;
    size_t m_position = 0;
    bool m_failed = false;
};

RECT ReadRect(TemplateReader& reader)
{
    LONG x = reader.Read<short>();
    LONG y = reader.Read<short>();
    LONG cx = reader.Read<short>();
    LONG cy = reader.Read<short>();
    return RECT{x, y, x + cx, y + cy};
}

DialogItemTemplate ReadItem(TemplateReader& reader, bool extended)
{
    reader.AlignToDword();
    DialogItemTemplate item;
    if (extended) {
        item.helpId = reader.Read<DWORD>();
        item.exStyle = reader.Read<DWORD>();
        item.style = reader.Read<DWORD>();
    } else {
        item.style = reader.Read<DWORD>();
        item.exStyle = reader.Read<DWORD>();
    }
    item.rect = ReadRect(reader);
    item.id = extended ? reader.Read<DWORD>() : reader.Read<WORD>();
    item.windowClass = reader.ReadName();
    item.title = reader.ReadName();
    WORD dataSize = reader.Read<WORD>();
    // The standard form counts its size word in; the extended one does not.
    if (extended)
        item.creationData = reader.ReadBytes(dataSize);
    else if (dataSize > sizeof(WORD))
        item.creationData = reader.ReadBytes(dataSize - sizeof(WORD));
    return item;
}

int MulDivRounded(int value, int numerator, int denominator)
{
    long long product = static_cast<long long>(value) * numerator;
    long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

}  // namespace

std::string DialogItemTemplate::ClassName() const
{
    if (!windowClass.ordinal)
        return windowClass.text;
    switch (*windowClass.ordinal) {
    case 0x0080:
        return "Button";
    case 0x0081:
        return "Edit";
    case 0x0082:
        return "Static";
    case 0x0083:
        return "ListBox";
    case 0x0084:
        return "ScrollBar";
    case 0x0085:
        return "ComboBox";
    default:
        return "#" + std::to_string(*windowClass.ordinal);
    }
}

std::optional<DialogTemplate> ParseDialogTemplate(const void* data, size_t size)
{
    if (data == nullptr)
        return std::nullopt;
    TemplateReader reader(data, size);
    DialogTemplate dialog;
    WORD version = reader.Read<WORD>();
    WORD signature = reader.Read<WORD>();
    dialog.extended = version == 1 && signature == extendedSignature;
    if (dialog.extended) {
        dialog.helpId = reader.Read<DWORD>();
        dialog.exStyle = reader.Read<DWORD>();
        dialog.style = reader.Read<DWORD>();
    } else {
        dialog.style = static_cast<DWORD>(version) | static_cast<DWORD>(signature) << 16;
        dialog.exStyle = reader.Read<DWORD>();
    }
    WORD count = reader.Read<WORD>();
    dialog.rect = ReadRect(reader);
    dialog.menu = reader.ReadName();
    dialog.windowClass = reader.ReadName();
    dialog.title = reader.ReadText();
    if (dialog.style & DS_SETFONT) {
        dialog.hasFont = true;
        dialog.pointSize = reader.Read<WORD>();
        if (dialog.extended) {
            dialog.weight = reader.Read<WORD>();
            dialog.italic = reader.Read<BYTE>() != 0;
            dialog.charSet = reader.Read<BYTE>();
        }
        dialog.faceName = reader.ReadText();
    }
    for (WORD index = 0; index < count && !reader.Failed(); ++index)
        dialog.items.push_back(ReadItem(reader, dialog.extended));
    if (reader.Failed())
        return std::nullopt;
    return dialog;
}

DialogBaseUnits DialogBaseUnits::FromFont(int lettersWidth, int fontHeight)
{
    return DialogBaseUnits{(lettersWidth / 26 + 1) / 2, fontHeight};
}

int DialogBaseUnits::ToPixelsX(int units) const
{
    return MulDivRounded(units, x, 4);
}

int DialogBaseUnits::ToPixelsY(int units) const
{
    return MulDivRounded(units, y, 8);
}

RECT DialogBaseUnits::ToPixels(const RECT& units) const
{
    return RECT{ToPixelsX(units.left), ToPixelsY(units.top), ToPixelsX(units.right), ToPixelsY(units.bottom)};
}

int DialogBaseUnits::ToUnitsX(int pixels) const
{
    return x != 0 ? MulDivRounded(pixels, 4, x) : 0;
}

int DialogBaseUnits::ToUnitsY(int pixels) const
{
    return y != 0 ? MulDivRounded(pixels, 8, y) : 0;
}
