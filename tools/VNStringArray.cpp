#include "tools/VNStringArray.h"

#include <algorithm>

#include "platform/Text.h"

namespace {

const unsigned char* Bytes(const CString* text)
{
    return reinterpret_cast<const unsigned char*>(static_cast<LPCTSTR>(*text));
}

int FindFirst(const CStringArray& array, const CString& text, int (*compare)(const unsigned char*, const unsigned char*))
{
    for (int index = 0; index < array.GetSize(); ++index) {
        if (compare(Bytes(&array[index]), Bytes(&text)) == 0)
            return index;
    }
    return -1;
}

} // namespace

CVNStringArray::~CVNStringArray() = default;

int CVNStringArray::CompareAscending(const CString* first, const CString* second)
{
    return _mbscmp(Bytes(first), Bytes(second));
}

int CVNStringArray::CompareNoCaseAscending(const CString* first, const CString* second)
{
    return _mbsicmp(Bytes(first), Bytes(second));
}

int CVNStringArray::CompareDescending(const CString* first, const CString* second)
{
    return CompareAscending(second, first);
}

int CVNStringArray::CompareNoCaseDescending(const CString* first, const CString* second)
{
    return CompareNoCaseAscending(second, first);
}

void CVNStringArray::QuickSortArray(CStringArray& array, bool ascending, bool matchCase)
{
    int (*compare)(const CString*, const CString*) =
        ascending ? (matchCase ? CompareAscending : CompareNoCaseAscending)
                  : (matchCase ? CompareDescending : CompareNoCaseDescending);
    // Sorting the element storage with the string's own moves, not byte copies.
    CString* elements = array.GetData();
    std::sort(elements, elements + array.GetSize(),
              [compare](const CString& first, const CString& second) { return compare(&first, &second) < 0; });
}

int CVNStringArray::Find(CStringArray& array, CString text)
{
    return FindFirst(array, text, _mbscmp);
}

int CVNStringArray::FindNoCase(CStringArray& array, CString text)
{
    return FindFirst(array, text, _mbsicmp);
}
