#include "Keyboard.h"

#include "platform/Text.h"
#include "platform/ui/Input.h"

#include <array>

namespace {

struct KeyCharacters {
    UINT key;
    char plain;
    char shifted;
};

constexpr std::array<KeyCharacters, 26> signKeys = {{
    {'0', '0', ')'}, {'1', '1', '!'}, {'2', '2', '@'}, {'3', '3', '#'}, {'4', '4', '$'},
    {'5', '5', '%'}, {'6', '6', '^'}, {'7', '7', '&'}, {'8', '8', '*'}, {'9', '9', '('},
    {VK_SPACE, ' ', ' '}, {VK_RETURN, '\r', '\r'}, {VK_BACK, '\b', '\b'}, {VK_TAB, '\t', '\t'},
    {VK_ESCAPE, '\x1b', '\x1b'}, {0xBA, ';', ':'}, {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'},
    {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {0xBF, '/', '?'}, {0xC0, '`', '~'},
    {0xDB, '[', '{'}, {0xDC, '\\', '|'}, {0xDD, ']', '}'}, {0xDE, '\'', '"'},
}};

bool IsLetterKey(UINT key) { return key >= 'A' && key <= 'Z'; }

// One character's bytes in the ANSI code page; empty when it has none for it.
std::string AnsiCharacter(const unsigned char* utf8, int size) {
    if (size == 1 && (*utf8 == 0 || *utf8 == 0x7F))
        return {};
    WCHAR wide[2];
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, reinterpret_cast<LPCSTR>(utf8), size, wide, 2);
    if (units <= 0)
        return {};
    char bytes[8];
    BOOL lacked = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, WC_ERR_INVALID_CHARS, wide, units, bytes, sizeof bytes, nullptr,
                                           &lacked);
    return length <= 0 || lacked ? std::string() : std::string(bytes, static_cast<size_t>(length));
}

}  // namespace

int CharacterOfKey(UINT key, bool shift, bool control) {
    if (IsLetterKey(key))
        return control ? static_cast<int>(key - 'A' + 1) : static_cast<int>(shift ? key : key - 'A' + 'a');
    if (control)
        return -1;
    for (const KeyCharacters& sign : signKeys)
        if (sign.key == key)
            return static_cast<unsigned char>(shift ? sign.shifted : sign.plain);
    return -1;
}

bool KeyOfCharacter(char character, UINT& key, bool& shift) {
    if (character >= 'a' && character <= 'z') {
        key = static_cast<UINT>(character - 'a' + 'A');
        shift = false;
        return true;
    }
    if (character >= 'A' && character <= 'Z') {
        key = static_cast<UINT>(character);
        shift = true;
        return true;
    }
    if (character == '\n')
        character = '\r';
    for (const KeyCharacters& sign : signKeys) {
        if (sign.plain == character || sign.shifted == character) {
            key = sign.key;
            shift = sign.plain != character;
            return true;
        }
    }
    return false;
}

std::string AnsiCharacters(const std::string& utf8) {
    std::string ansi;
    const auto* text = reinterpret_cast<const unsigned char*>(utf8.c_str());
    const auto* end = text + utf8.size();
    while (text < end) {
        const unsigned char* next = _mbsinc(text);
        ansi += AnsiCharacter(text, static_cast<int>(next - text));
        text = next;
    }
    return ansi;
}
