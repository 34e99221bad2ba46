// The two byte-wise scramblers of stored file data. Both work in place and keep
// the size. The legacy one depends only on a byte's position in the file; the
// keyed one mixes in a key made from the cabinet's media password.
#pragma once

#include "platform/Base.h"

#include <vector>

// The fixed values of both schemes. Cabinets written with other values do not
// decode, so they never change.
constexpr DWORD SCRAMBLE_POSITION_MODULUS = 128;  // a divisor of 2^32: the u32 position wraps seamlessly
constexpr unsigned SCRAMBLE_ROTATION = 3;
constexpr BYTE SCRAMBLE_BYTE_CONSTANT = 0x5A;
constexpr DWORD SCRAMBLE_KEY_CONSTANT = 0xC3A5E17B;  // its bytes taken low byte first

enum ScrambleDirection {
    scrambleEncode,
    scrambleDecode,
};

// Called once with the transformed bytes: (buffer, length, 0, userValue).
using ScrambleCallback = int (*)(BYTE* buffer, DWORD length, DWORD reserved, DWORD_PTR userValue);

struct ScrambleCallbackRecord {
    DWORD keepFile;  // ScrambleKeyedFile: non-zero leaves the file unchanged
    ScrambleCallback callback;
    DWORD_PTR userValue;
    int result;  // what the callback answered
};

// position: the file's bytes processed before this buffer; it grows by length.
void ScrambleLegacy(DWORD* position, BYTE* buffer, DWORD length, BYTE byteConstant);
void UnscrambleLegacy(DWORD* position, BYTE* buffer, DWORD length, BYTE byteConstant);

// Byte i: byte (i mod 4) of keyConstant XOR byte i of the key text.
std::vector<BYTE> MakeScrambleKey(LPCSTR keyText, DWORD keyLength, DWORD keyConstant);
// Byte i of the buffer uses key byte (startPosition + i) mod keyLength. FALSE,
// with the buffer untouched, for an empty key.
BOOL ScrambleKeyed(BYTE* buffer, DWORD length, LPCSTR keyText, DWORD keyLength, ULONGLONG startPosition,
                   ScrambleDirection direction, ScrambleCallbackRecord* record);
// The keyed scheme over a whole file in place, from position 0. FALSE when the
// file cannot be opened or mapped, or for an empty key.
BOOL ScrambleKeyedFile(LPCSTR path, LPCSTR keyText, DWORD keyLength, ScrambleDirection direction,
                       ScrambleCallbackRecord* record);
