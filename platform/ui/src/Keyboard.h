// Keys and the characters they type: the US keyboard of injected input, and
// the ANSI form of what a display's layout typed.
#pragma once

#include "platform/ui/Types.h"

#include <string>

#pragma GCC visibility push(hidden)

// The character of a key on the US keyboard, -1 for a key without one.
int CharacterOfKey(UINT key, bool shift, bool control);
// The key that types a character on the US keyboard and whether shift is
// needed; false for none.
bool KeyOfCharacter(char character, UINT& key, bool& shift);
// The characters of UTF-8 text that the ANSI code page holds, in its bytes;
// a character it lacks (or a byte that is no character) is left out, and so
// are NUL and DEL, which no key types as text.
std::string AnsiCharacters(const std::string& utf8);

#pragma GCC visibility pop
