// The cabinet's installation languages (automation class Languages): a plain
// list of language identifiers in insertion order, duplicates allowed,
// addressed by 1-based position only.
#pragma once

#include "CABFileObject.h"

#include "storage/MediaDir.h"
#include "storage/RecordView.h"

#include "platform/Enumeration.h"

#include <vector>

inline constexpr CLSID CLSID_Languages = {0x98AE21A5, 0xA543, 0x4C74, {0x94, 0xCB, 0xC5, 0x7F, 0xD8, 0x01, 0x32, 0x53}};
inline constexpr IID IID_ILanguages = {0x7F9A6567, 0x6F5C, 0x49F5, {0x9A, 0xF1, 0xD8, 0x77, 0x5B, 0x4B, 0x62, 0x1C}};

// The identifiers the type library names (enumeration Language); any other
// value is accepted too.
#define LANGUAGE_CONSTANTS(X)     \
    X(Arabic, 1)                  \
    X(Bulgarian, 2)               \
    X(Catalan, 3)                 \
    X(Czech, 5)                   \
    X(Danish, 6)                  \
    X(German, 7)                  \
    X(Greek, 8)                   \
    X(English, 9)                 \
    X(Spanish, 10)                \
    X(Finnish, 11)                \
    X(Hungarian, 14)              \
    X(Italian, 16)                \
    X(Japanese, 17)               \
    X(Korean, 18)                 \
    X(Dutch, 19)                  \
    X(Norwegian, 20)              \
    X(Polish, 21)                 \
    X(Romanian, 24)               \
    X(Russian, 25)                \
    X(Slovak, 27)                 \
    X(Swedish, 29)                \
    X(Thai, 30)                   \
    X(Turkish, 31)                \
    X(Indonesian, 33)             \
    X(Slovenian, 36)              \
    X(Vietnamese, 42)             \
    X(Basque, 45)                 \
    X(Chinese_Taiwan, 1028)       \
    X(French_Standard, 1036)      \
    X(Portuguese_Brazilian, 1046) \
    X(Chinese_PRC, 2052)          \
    X(Portuguese_Standard, 2070)  \
    X(French_Canadian, 3084)      \
    X(Serbian, 3098)
VN_ENUMERATION(Language, int32_t, LANGUAGE_CONSTANTS);

class CLanguages : public CCABFileObject {
public:
    explicit CLanguages(CCABFile& cabinet) : CCABFileObject(cabinet) {}

    int32_t GetCount() { return static_cast<int32_t>(m_languages.size()); }
    void Add(int32_t language) { m_languages.push_back(language); }
    void Remove(int32_t index);
    int32_t GetItem(int32_t index);
    void RemoveAll() { m_languages.clear(); }

    // Writes the identifiers in order; answers the array's offset from the
    // descriptor base, 0 for none. A list longer than the head's 16-bit count
    // fails the save.
    DWORD WriteRecord(CMediaDir& builder);
    // Adds the identifiers that the descriptor head lists.
    void Load(const CRecordView& descriptor);

    static const disp::DispTable& Dispatch();
    const disp::DispTable& GetDispatchTable() const override { return Dispatch(); }

protected:
    ~CLanguages() override = default;

private:
    // The vector index of a 1-based position; errItemNotInCollection outside 1..Count.
    size_t IndexOf(int32_t index);

    std::vector<int32_t> m_languages;
};
