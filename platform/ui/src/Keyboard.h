// Keys and the characters they type, on the layout of a US keyboard.
#pragma once

#include "platform/ui/Types.h"

#pragma GCC visibility push(hidden)

// The character of a key, -1 for a key without one.
int CharacterOfKey(UINT key, bool shift, bool control);
// The key that types a character and whether shift is needed; false for none.
bool KeyOfCharacter(char character, UINT& key, bool& shift);

#pragma GCC visibility pop
