// The cabinet's installation languages (automation class Languages): a plain
// list of language identifiers in insertion order, duplicates allowed,
// addressed by 1-based position only.
#pragma once

#include "CABFileObject.h"

#include "storage/MediaDir.h"
#include "storage/RecordView.h"

#include <vector>

// The identifiers the type library names (enumeration Language); any other
// value is accepted too.
enum Language : int32_t {
    Arabic = 1,
    Bulgarian = 2,
    Catalan = 3,
    Czech = 5,
    Danish = 6,
    German = 7,
    Greek = 8,
    English = 9,
    Spanish = 10,
    Finnish = 11,
    Hungarian = 14,
    Italian = 16,
    Japanese = 17,
    Korean = 18,
    Dutch = 19,
    Norwegian = 20,
    Polish = 21,
    Romanian = 24,
    Russian = 25,
    Slovak = 27,
    Swedish = 29,
    Thai = 30,
    Turkish = 31,
    Indonesian = 33,
    Slovenian = 36,
    Vietnamese = 42,
    Basque = 45,
    Chinese_Taiwan = 1028,
    French_Standard = 1036,
    Portuguese_Brazilian = 1046,
    Chinese_PRC = 2052,
    Portuguese_Standard = 2070,
    French_Canadian = 3084,
    Serbian = 3098,
};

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
