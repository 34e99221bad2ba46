/*
 * Keeps an ordered list of language identifiers and moves it between automation callers and the
 * cabinet's stored descriptor. Positions given by callers are 1-based and pass through IndexOf
 * before the vector is touched, while saving and loading count from 0. Load appends to whatever
 * the list already holds, so a fresh result needs an empty list first.
 */
#include "Languages.h"

#include "ErrorRecord.h"
#include "RecordLayout.h"

#include <string>

void CLanguages::Remove(int32_t index) { m_languages.erase(m_languages.begin() + IndexOf(index)); }

int32_t CLanguages::GetItem(int32_t index) { return m_languages[IndexOf(index)]; }

size_t CLanguages::IndexOf(int32_t index) {
    // Both ends are checked before the cast, so 0 or a negative index cannot wrap to a huge
    // size_t. With three items, 3 gives vector index 2 and 4 throws.
    if (index < 1 || index > GetCount())
        throw _Error(IDS_NO_SYSTEM_ERROR, "Languages", errItemNotInCollection, std::to_string(index).c_str());
    return static_cast<size_t>(index - 1);
}

DWORD CLanguages::WriteRecord(CMediaDir& builder) {
    // The count is checked before anything is allocated: 65535 identifiers pass, 65536 throw.
    const DWORD identifiers = builder.AllocLanguages(CountToStore<WORD>(m_languages.size(), "languages"));
    for (DWORD i = 0; i < m_languages.size(); ++i)
        builder.Set(identifiers, U32Field{i * kLanguageSize}, static_cast<DWORD>(m_languages[i]));
    return identifiers;
}

void CLanguages::Load(const CRecordView& descriptor) {
    const CRecordView identifiers =
        descriptor.Table(CABDescriptor::Languages, descriptor.Get(CABDescriptor::LanguageCount), kLanguageSize);
    for (DWORD i = 0; i < identifiers.GetCount(kLanguageSize); ++i)
        Add(static_cast<int32_t>(identifiers.Get(U32Field{i * kLanguageSize})));
}

const disp::DispTable& CLanguages::Dispatch() {
    static const auto table = disp::table<CLanguages>(
        CCABFileObject::Dispatch(),
        disp::Interface(IID_ILanguages, u"ILanguages")
            .Help(u"The installation languages: language identifiers in order, by 1-based position."),
        disp::get(u"Count", 1, &CLanguages::GetCount),
        disp::method(u"Add", 2, &CLanguages::Add).Args(disp::Arg(u"Lang", u"Language")),
        disp::method(u"Remove", 3, &CLanguages::Remove).Args(u"Index"),
        disp::get(u"Item", 4, &CLanguages::GetItem).Args(u"Index").As(u"Language"),
        disp::get(u"_Item", DISPID_VALUE, &CLanguages::GetItem).Args(u"Index").As(u"Language"),
        disp::method(u"RemoveAll", 6, &CLanguages::RemoveAll));
    return table;
}
