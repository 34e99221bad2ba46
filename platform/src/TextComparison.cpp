// Exact and case-blind comparison of ANSI texts: the order of their bytes,
// taken after folding every character of the ANSI code page when case does
// not count.
#include "platform/Errors.h"
#include "platform/Text.h"

#include "AnsiCodePage.h"
#include "CaseMapping.h"
#include "platform/TextFolding.h"
#include "Unicode.h"

#include <algorithm>
#include <cstring>

namespace {

int AsciiFolded(unsigned char byte, bool fold) { return fold && byte >= 'A' && byte <= 'Z' ? byte + 0x20 : byte; }

// The bytes of a text, each character replaced by the UTF-8 of its folded
// form when folding is asked for; bytes that begin no character pass as
// they are.
class TextBytes {
public:
    TextBytes(const unsigned char* text, size_t size, bool fold) : text_(text), size_(size), fold_(fold) {}

    // The next byte, or -1 at the end.
    int Next() {
        if (pendingNext_ < pendingSize_) return pending_[pendingNext_++];
        if (position_ >= size_) return -1;
        unsigned char byte = text_[position_];
        if (!fold_ || byte < 0x80) {
            ++position_;
            return AsciiFolded(byte, fold_);
        }
        DecodedCharacter character =
            table_ != nullptr ? table_->Decode(text_ + position_, size_ - position_) : DecodeUtf8(text_ + position_, size_ - position_);
        if (!character.valid) {
            ++position_;
            return byte;
        }
        position_ += character.length;
        char32_t folded = FoldCase(character.code);
        EncodeUtf8(folded, pending_);
        pendingSize_ = Utf8Length(folded);
        pendingNext_ = 1;
        return pending_[0];
    }

private:
    const unsigned char* text_;
    size_t size_;
    bool fold_;
    const CodePageTable* table_ = AnsiCodePageTable();
    size_t position_ = 0;
    unsigned char pending_[4] = {};
    size_t pendingSize_ = 0;
    size_t pendingNext_ = 0;
};

// -1, 0 or 1. An ASCII character folds to one byte of its own, so the common
// ASCII start of two texts is compared without decoding.
int CompareTexts(const void* first, size_t firstSize, const void* second, size_t secondSize, bool ignoreCase) {
    const auto* firstText = static_cast<const unsigned char*>(first);
    const auto* secondText = static_cast<const unsigned char*>(second);
    size_t same = 0;
    for (const size_t common = std::min(firstSize, secondSize);
         same < common && firstText[same] < 0x80 && secondText[same] < 0x80; ++same) {
        const int firstByte = AsciiFolded(firstText[same], ignoreCase);
        const int secondByte = AsciiFolded(secondText[same], ignoreCase);
        if (firstByte != secondByte) return firstByte < secondByte ? -1 : 1;
    }
    TextBytes firstBytes(firstText + same, firstSize - same, ignoreCase);
    TextBytes secondBytes(secondText + same, secondSize - same, ignoreCase);
    for (;;) {
        int firstByte = firstBytes.Next();
        int secondByte = secondBytes.Next();
        if (firstByte != secondByte) return firstByte < secondByte ? -1 : 1;
        if (firstByte < 0) return 0;
    }
}

int CompareZeroTerminated(const void* first, const void* second, bool ignoreCase) {
    const char* firstText = first != nullptr ? static_cast<const char*>(first) : "";
    const char* secondText = second != nullptr ? static_cast<const char*>(second) : "";
    return CompareTexts(firstText, strlen(firstText), secondText, strlen(secondText), ignoreCase);
}

int CompareLimited(const void* first, const void* second, size_t bytes, bool ignoreCase) {
    return CompareTexts(first, strnlen(static_cast<const char*>(first), bytes), second,
                        strnlen(static_cast<const char*>(second), bytes), ignoreCase);
}

size_t CompareSize(LPCSTR text, int size) { return size < 0 ? strlen(text) : static_cast<size_t>(size); }

}  // namespace

std::string FoldedText(const char* text) {
    std::string folded;
    TextBytes bytes(reinterpret_cast<const unsigned char*>(text), strlen(text), true);
    for (int byte = bytes.Next(); byte >= 0; byte = bytes.Next())
        folded += static_cast<char>(byte);
    return folded;
}

int _mbscmp(const unsigned char* first, const unsigned char* second) {
    return CompareZeroTerminated(first, second, false);
}

int _mbsicmp(const unsigned char* first, const unsigned char* second) {
    return CompareZeroTerminated(first, second, true);
}

int _mbsnbcmp(const unsigned char* first, const unsigned char* second, size_t bytes) {
    return CompareLimited(first, second, bytes, false);
}

int _mbsnbicmp(const unsigned char* first, const unsigned char* second, size_t bytes) {
    return CompareLimited(first, second, bytes, true);
}

int _stricmp(const char* first, const char* second) { return CompareZeroTerminated(first, second, true); }

int _strnicmp(const char* first, const char* second, size_t bytes) {
    return CompareLimited(first, second, bytes, true);
}

int lstrcmpiA(LPCSTR first, LPCSTR second) { return CompareZeroTerminated(first, second, true); }

int lstrcmpA(LPCSTR first, LPCSTR second) { return CompareZeroTerminated(first, second, false); }

int lstrlenA(LPCSTR text) { return text != nullptr ? static_cast<int>(strlen(text)) : 0; }

int CompareStringA(LCID, DWORD flags, LPCSTR first, int firstSize, LPCSTR second, int secondSize) {
    if (first == nullptr || second == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    bool ignoreCase = (flags & NORM_IGNORECASE) != 0;
    int order = CompareTexts(first, CompareSize(first, firstSize), second, CompareSize(second, secondSize), ignoreCase);
    return CSTR_EQUAL + order;
}
