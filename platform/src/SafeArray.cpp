/*
 * Implements safe arrays as two heap blocks: a descriptor preceded by its element type, and a
 * zero-filled data block. All arrays are built by Allocate, which checks type, dimensions and
 * sizes, so later code can multiply bounds without checking again. Single elements are read and
 * written through WithElement, which turns indices into an address and holds a lock while it
 * works. The lock count in the descriptor links these calls with SafeArrayDestroy, which refuses a
 * locked array.
 */
#include "OleElement.h"
#include "platform/Com.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// The element type lies in a block just before the descriptor.
constexpr size_t PrefixSize = 16;

VARTYPE& StoredType(SAFEARRAY* array) {
    // Valid only for descriptors made by Allocate, since the type is read from memory in front of
    // the descriptor.
    return *reinterpret_cast<VARTYPE*>(reinterpret_cast<BYTE*>(array) - PrefixSize);
}

SAFEARRAYBOUND* Bounds(SAFEARRAY* array) { return array->rgsabound; }

USHORT FeaturesFor(VARTYPE type) {
    switch (type) {
    case VT_BSTR:
        return FADF_HAVEVARTYPE | FADF_BSTR;
    case VT_UNKNOWN:
        return FADF_HAVEVARTYPE | FADF_UNKNOWN;
    case VT_DISPATCH:
        return FADF_HAVEVARTYPE | FADF_DISPATCH;
    case VT_VARIANT:
        return FADF_HAVEVARTYPE | FADF_VARIANT;
    default:
        return FADF_HAVEVARTYPE;
    }
}

// Element count over all dimensions; false when it overflows or an upper bound
// would not fit a LONG.
bool CountElements(const SAFEARRAYBOUND* bounds, UINT dimensions, size_t& count) {
    count = 1;
    for (UINT i = 0; i < dimensions; ++i) {
        // Worked out in 64 bits so the sum cannot wrap. An empty dimension with lower bound 0 gets
        // upper bound -1, which is accepted, but one starting at the lowest LONG is refused.
        int64_t upper = int64_t{bounds[i].lLbound} + bounds[i].cElements - 1;
        if (upper > std::numeric_limits<LONG>::max() || upper < std::numeric_limits<LONG>::min()) {
            return false;
        }
        // Tests by division before multiplying, so the product never wraps; the zero check
        // protects the division.
        if (bounds[i].cElements != 0 && count > std::numeric_limits<size_t>::max() / bounds[i].cElements) {
            return false;
        }
        count *= bounds[i].cElements;
    }
    return true;
}

size_t ElementCount(SAFEARRAY* array) {
    // No overflow check is needed, because CountElements accepted the same bounds at creation.
    size_t count = 1;
    for (UINT i = 0; i < array->cDims; ++i) {
        count *= Bounds(array)[i].cElements;
    }
    return count;
}

BYTE* ElementAt(SAFEARRAY* array, size_t index) { return static_cast<BYTE*>(array->pvData) + index * array->cbElements; }

// The element's place for indices given in descriptor order, or false when out of bounds.
bool ElementIndex(SAFEARRAY* array, const LONG* indices, size_t& index) {
    index = 0;
    size_t stride = 1;
    // Walks from the last descriptor entry, the first declared dimension, which therefore varies
    // fastest. An array declared 2 by 3 from 0 has descriptor counts 3, 2; indices 2, 1 give 1 + 2
    // * 2 = 5, the last of its six elements.
    for (UINT k = array->cDims; k-- > 0;) {
        const SAFEARRAYBOUND& bound = Bounds(array)[k];
        int64_t offset = int64_t{indices[k]} - bound.lLbound;
        // An empty dimension refuses every index, since no offset is below 0 elements.
        if (offset < 0 || offset >= int64_t{bound.cElements}) {
            return false;
        }
        index += static_cast<size_t>(offset) * stride;
        stride *= bound.cElements;
    }
    return true;
}

SAFEARRAY* Allocate(VARTYPE type, UINT dimensions, const SAFEARRAYBOUND* descriptorBounds) {
    ULONG elementSize = OleElementSize(type);
    size_t count = 0;
    // The order matters: a zero element size is ruled out before the division by it, and zero
    // dimensions before the subtraction below.
    if (elementSize == 0 || dimensions == 0 || dimensions > std::numeric_limits<USHORT>::max() ||
        !CountElements(descriptorBounds, dimensions, count) || count > std::numeric_limits<size_t>::max() / elementSize) {
        return nullptr;
    }
    // SAFEARRAY already has room for one bound, so three dimensions add two more.
    size_t descriptorSize = sizeof(SAFEARRAY) + (dimensions - 1) * sizeof(SAFEARRAYBOUND);
    auto* block = static_cast<BYTE*>(std::calloc(1, PrefixSize + descriptorSize));
    if (block == nullptr) {
        return nullptr;
    }
    auto* array = reinterpret_cast<SAFEARRAY*>(block + PrefixSize);
    // An empty array still gets one element's space, because calloc may return null for zero
    // elements and that would look like a failure. The zero fill gives texts and interfaces a null
    // start.
    array->pvData = std::calloc(count == 0 ? 1 : count, elementSize);
    if (array->pvData == nullptr) {
        std::free(block);
        return nullptr;
    }
    StoredType(array) = type;
    array->cDims = static_cast<USHORT>(dimensions);
    array->fFeatures = FeaturesFor(type);
    array->cbElements = elementSize;
    std::memcpy(Bounds(array), descriptorBounds, dimensions * sizeof(SAFEARRAYBOUND));
    return array;
}

// Gives back memory only, so the elements must be released beforehand. The descriptor block starts
// PrefixSize bytes before the array pointer.
void Free(SAFEARRAY* array) {
    std::free(array->pvData);
    std::free(reinterpret_cast<BYTE*>(array) - PrefixSize);
}

bool IsPassedAsPointer(VARTYPE type) { return type == VT_BSTR || type == VT_UNKNOWN || type == VT_DISPATCH; }

// Runs work on the element at indices with the array locked. A put may pass a
// null text or interface, which is a value of its own.
template <class Work>
HRESULT WithElement(SAFEARRAY* array, LONG* indices, void* value, bool isPut, Work work) {
    // The array is tested first because StoredType reads through it.
    if (array == nullptr || indices == nullptr ||
        (value == nullptr && !(isPut && IsPassedAsPointer(StoredType(array))))) {
        return E_INVALIDARG;
    }
    size_t index = 0;
    if (!ElementIndex(array, indices, index)) {
        return DISP_E_BADINDEX;
    }
    // Taken only after the index is accepted, so the early returns leave no lock behind. While
    // work runs, SafeArrayDestroy refuses the array.
    SafeArrayLock(array);
    HRESULT result = work(StoredType(array), ElementAt(array, index));
    SafeArrayUnlock(array);
    return result;
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dimensions, SAFEARRAYBOUND* bounds) {
    // Allocate checks the dimensions too, but here they already set the size of the temporary
    // block.
    if (bounds == nullptr || dimensions == 0 || dimensions > std::numeric_limits<USHORT>::max()) {
        return nullptr;
    }
    // The descriptor keeps the last dimension first.
    auto* reversed = static_cast<SAFEARRAYBOUND*>(std::malloc(dimensions * sizeof(SAFEARRAYBOUND)));
    if (reversed == nullptr) {
        return nullptr;
    }
    for (UINT i = 0; i < dimensions; ++i) {
        // Declared counts 2, 3 are stored as 3, 2. Allocate copies them, so the temporary can be
        // freed right after.
        reversed[i] = bounds[dimensions - 1 - i];
    }
    SAFEARRAY* array = Allocate(type, dimensions, reversed);
    std::free(reversed);
    return array;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG count) {
    SAFEARRAYBOUND bound{count, lowerBound};
    return Allocate(type, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
    if (array == nullptr) {
        return S_OK;
    }
    // A locked array is refused before any element is touched, so it stays whole.
    if (array->cLocks > 0) {
        return DISP_E_ARRAYISLOCKED;
    }
    size_t count = ElementCount(array);
    for (size_t i = 0; i < count; ++i) {
        OleElementRelease(StoredType(array), ElementAt(array, i));
    }
    Free(array);
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array) { return array == nullptr ? 0 : array->cDims; }

UINT SafeArrayGetElemsize(SAFEARRAY* array) { return array == nullptr ? 0 : array->cbElements; }

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound) {
    if (array == nullptr || bound == nullptr) {
        return E_INVALIDARG;
    }
    // Dimensions count from 1 in declared order while the descriptor is reversed: with three
    // dimensions, dimension 1 is entry 2.
    if (dimension < 1 || dimension > array->cDims) {
        return DISP_E_BADINDEX;
    }
    *bound = Bounds(array)[array->cDims - dimension].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound) {
    // This call does the checking and leaves the lower bound in *bound for the sum below: lower
    // bound 5 with 3 elements gives 7, and with none it gives 4.
    HRESULT result = SafeArrayGetLBound(array, dimension, bound);
    if (SUCCEEDED(result)) {
        // Creation made sure the upper bound fits.
        *bound = static_cast<LONG>(int64_t{*bound} + Bounds(array)[array->cDims - dimension].cElements - 1);
    }
    return result;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* type) {
    if (array == nullptr || type == nullptr) {
        return E_INVALIDARG;
    }
    *type = StoredType(array);
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value) {
    return WithElement(array, indices, value, false, [value](VARTYPE type, BYTE* element) {
        return OleElementCopy(type, element, value);
    });
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value) {
    return WithElement(array, indices, value, true, [value](VARTYPE type, BYTE* element) {
        // Texts and interfaces come as the pointer itself, the rest by address.
        const void* source = IsPassedAsPointer(type) ? &value : value;
        // The new value is copied here first and the old element released only afterwards, so a
        // failed copy leaves the array as it was, and storing an element's own value back does not
        // release it too early.
        alignas(VARIANT) BYTE copy[sizeof(VARIANT)];
        HRESULT result = OleElementCopy(type, source, copy);
        if (FAILED(result)) {
            return result;
        }
        OleElementRelease(type, element);
        // The bytes move into the element together with ownership of what they refer to, so copy
        // is not released.
        std::memcpy(element, copy, OleElementSize(type));
        return S_OK;
    });
}

HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy) {
    if (copy == nullptr) {
        return E_INVALIDARG;
    }
    *copy = nullptr;
    if (array == nullptr) {
        return S_OK;
    }
    // Calls Allocate directly because these bounds are already in descriptor order;
    // SafeArrayCreate would reverse them. The copy starts with no locks, whatever the source
    // holds.
    SAFEARRAY* created = Allocate(StoredType(array), array->cDims, Bounds(array));
    if (created == nullptr) {
        return E_OUTOFMEMORY;
    }
    size_t count = ElementCount(array);
    for (size_t i = 0; i < count; ++i) {
        HRESULT result = OleElementCopy(StoredType(array), ElementAt(array, i), ElementAt(created, i));
        if (FAILED(result)) {
            // Elements not yet copied are still zero-filled, so destroying the partial array
            // releases only what was copied.
            SafeArrayDestroy(created);
            return result;
        }
    }
    *copy = created;
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* array) {
    if (array == nullptr) {
        return E_INVALIDARG;
    }
    // Locks are counted, so nested holders each need their own unlock before the array can be
    // destroyed.
    ++array->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array) {
    if (array == nullptr) {
        return E_INVALIDARG;
    }
    // An unlock without a lock is refused, which keeps the count from wrapping below zero.
    if (array->cLocks == 0) {
        return E_UNEXPECTED;
    }
    --array->cLocks;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
    if (data == nullptr) {
        return E_INVALIDARG;
    }
    // A successful call leaves the array locked until SafeArrayUnaccessData, so the data pointer
    // cannot be freed by SafeArrayDestroy meanwhile.
    HRESULT result = SafeArrayLock(array);
    *data = SUCCEEDED(result) ? array->pvData : nullptr;
    return result;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) { return SafeArrayUnlock(array); }
