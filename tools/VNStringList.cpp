#include "tools/VNStringList.h"

#include <algorithm>
#include <new>

#include "platform/Text.h"

namespace {

constexpr int BLOCK_SIZE = 10;

const unsigned char* Bytes(const CString& text)
{
    return reinterpret_cast<const unsigned char*>(static_cast<LPCTSTR>(text));
}

void AppendMissing(const CStringList& from, const CStringList& in, CStringList& missing)
{
    for (POSITION position = from.GetHeadPosition(); position != nullptr;) {
        const CString& element = from.GetNext(position);
        if (CVNStringList::FindNoCase(in, element) == nullptr)
            missing.AddTail(element);
    }
}

} // namespace

CVNStringList::CVNStringList() : CStringList(BLOCK_SIZE) {}

CVNStringList::~CVNStringList() = default;

void CVNStringList::CompareLists(const CStringList& first, const CStringList& second, CStringList& onlyInSecond,
                                 CStringList& onlyInFirst)
{
    AppendMissing(second, first, onlyInSecond);
    AppendMissing(first, second, onlyInFirst);
}

void CVNStringList::AddArrayToList(const CStringArray& array, CStringList& list)
{
    for (int index = 0; index < array.GetSize(); ++index)
        list.AddTail(array[index]);
}

POSITION CVNStringList::FindNoCase(const CStringList& list, CString text)
{
    for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
        const POSITION current = position;
        if (_mbsicmp(Bytes(list.GetNext(position)), Bytes(text)) == 0)
            return current;
    }
    return nullptr;
}

LPTSTR* CVNStringList::GetLPTSTRArray(const CStringList& list, int minimumSize)
{
    auto* buffers = static_cast<LPTSTR*>(::operator new(sizeof(LPTSTR) * static_cast<size_t>(list.GetCount())));
    LPTSTR* next = buffers;
    for (POSITION position = list.GetHeadPosition(); position != nullptr; ++next) {
        const CString& element = list.GetNext(position);
        // A provider may write a longer text back into the buffer.
        const size_t size = static_cast<size_t>(std::max(minimumSize, element.GetLength() + 1));
        *next = static_cast<LPTSTR>(::operator new(size));
        _mbsnbcpy(reinterpret_cast<unsigned char*>(*next), Bytes(element), size);
    }
    return buffers;
}
