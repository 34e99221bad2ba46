#include "tools/VNDWordArray.h"

namespace {

void AppendMissing(const CDWordArray& from, const CDWordArray& in, CDWordArray& missing)
{
    for (int index = 0; index < from.GetSize(); ++index) {
        if (CVNDWordArray::Find(in, from[index]) < 0)
            missing.Add(from[index]);
    }
}

} // namespace

CVNDWordArray::~CVNDWordArray() = default;

void CVNDWordArray::Compare(const CDWordArray& first, const CDWordArray& second, CDWordArray& onlyInSecond,
                            CDWordArray& onlyInFirst)
{
    AppendMissing(second, first, onlyInSecond);
    AppendMissing(first, second, onlyInFirst);
}

int CVNDWordArray::Find(const CDWordArray& array, DWORD value)
{
    for (int index = 0; index < array.GetSize(); ++index) {
        if (array[index] == value)
            return index;
    }
    return -1;
}
