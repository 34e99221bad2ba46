#include "platform/ComClient.h"
#include "platform/ComTestObject.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Destroys the array at the end of a test.
struct ArrayHolder {
    SAFEARRAY* array;
    ~ArrayHolder() { EXPECT_EQ(SafeArrayDestroy(array), S_OK); }
};

LONG Bound(SAFEARRAY* array, bool upper, UINT dimension = 1) {
    LONG bound = 0;
    HRESULT result = upper ? SafeArrayGetUBound(array, dimension, &bound) : SafeArrayGetLBound(array, dimension, &bound);
    EXPECT_EQ(result, S_OK);
    return bound;
}

TEST(SafeArray, BoundsAndIndexChecks) {
    ArrayHolder list{SafeArrayCreateVector(VT_I4, -2, 3)};
    ASSERT_NE(list.array, nullptr);
    EXPECT_EQ(SafeArrayGetDim(list.array), 1u);
    EXPECT_EQ(Bound(list.array, false), -2);
    EXPECT_EQ(Bound(list.array, true), 0);
    LONG bound = 0;
    EXPECT_EQ(SafeArrayGetLBound(list.array, 2, &bound), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetUBound(list.array, 0, &bound), DISP_E_BADINDEX);

    for (LONG index : {-2, 0}) {
        LONG value = index * 10;
        EXPECT_EQ(SafeArrayPutElement(list.array, &index, &value), S_OK);
    }
    for (LONG outside : {-3, 1, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()}) {
        LONG value = 1;
        EXPECT_EQ(SafeArrayPutElement(list.array, &outside, &value), DISP_E_BADINDEX) << outside;
        EXPECT_EQ(SafeArrayGetElement(list.array, &outside, &value), DISP_E_BADINDEX) << outside;
    }
    LONG index = 0;
    LONG value = 0;
    ASSERT_EQ(SafeArrayGetElement(list.array, &index, &value), S_OK);
    EXPECT_EQ(value, 0);
    index = -2;
    ASSERT_EQ(SafeArrayGetElement(list.array, &index, &value), S_OK);
    EXPECT_EQ(value, -20);
}

TEST(SafeArray, EmptyArrayKeepsItsLowerBound) {
    SAFEARRAYBOUND bound{0, 1};
    ArrayHolder empty{SafeArrayCreate(VT_BSTR, 1, &bound)};
    ASSERT_NE(empty.array, nullptr);
    EXPECT_EQ(Bound(empty.array, false), 1);
    EXPECT_EQ(Bound(empty.array, true), 0);
    LONG index = 1;
    BSTR text = nullptr;
    EXPECT_EQ(SafeArrayGetElement(empty.array, &index, &text), DISP_E_BADINDEX);
    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(empty.array, &copy), S_OK);
    ArrayHolder copied{copy};
    EXPECT_EQ(Bound(copy, false), 1);
    EXPECT_EQ(Bound(copy, true), 0);
}

TEST(SafeArray, RefusesSizesThatDoNotFit) {
    EXPECT_EQ(SafeArrayCreateVector(VT_I4, std::numeric_limits<LONG>::max(), 2), nullptr)
        << "the upper bound must fit a LONG";
    SAFEARRAYBOUND huge[2] = {{0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}};
    EXPECT_EQ(SafeArrayCreate(VT_VARIANT, 2, huge), nullptr);
    EXPECT_EQ(SafeArrayCreateVector(VARTYPE{36}, 0, 1), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_I4, 0, huge), nullptr);
}

TEST(SafeArray, TwoDimensionsReportTheirBoundsInOrder) {
    SAFEARRAYBOUND bounds[2] = {{2, 1}, {3, 10}};
    ArrayHolder grid{SafeArrayCreate(VT_I2, 2, bounds)};
    ASSERT_NE(grid.array, nullptr);
    EXPECT_EQ(SafeArrayGetDim(grid.array), 2u);
    EXPECT_EQ(Bound(grid.array, false, 1), 1);
    EXPECT_EQ(Bound(grid.array, true, 1), 2);
    EXPECT_EQ(Bound(grid.array, false, 2), 10);
    EXPECT_EQ(Bound(grid.array, true, 2), 12);

    // Indices in descriptor order: the last dimension first.
    SHORT stored = 0;
    for (LONG second = 10; second <= 12; ++second) {
        for (LONG first = 1; first <= 2; ++first) {
            LONG indices[2] = {second, first};
            SHORT value = static_cast<SHORT>(first * 100 + second);
            ASSERT_EQ(SafeArrayPutElement(grid.array, indices, &value), S_OK);
        }
    }
    LONG corner[2] = {12, 2};
    ASSERT_EQ(SafeArrayGetElement(grid.array, corner, &stored), S_OK);
    EXPECT_EQ(stored, 212);
    LONG swapped[2] = {2, 12};
    EXPECT_EQ(SafeArrayGetElement(grid.array, swapped, &stored), DISP_E_BADINDEX);
}

TEST(SafeArray, TextElementsAreCopiedInAndOut) {
    ArrayHolder list{SafeArrayCreateVector(VT_BSTR, 0, 2)};
    BSTR original = SysAllocStringLen(u"a\0z", 3);
    LONG index = 1;
    ASSERT_EQ(SafeArrayPutElement(list.array, &index, original), S_OK);
    SysFreeString(original);

    BSTR fetched = nullptr;
    ASSERT_EQ(SafeArrayGetElement(list.array, &index, &fetched), S_OK);
    EXPECT_EQ(SysStringLen(fetched), 3u);
    EXPECT_EQ(fetched[2], u'z');
    SysFreeString(fetched);

    index = 0;
    ASSERT_EQ(SafeArrayGetElement(list.array, &index, &fetched), S_OK);
    EXPECT_EQ(fetched, nullptr) << "an unset text element is null";

    // Replacing an element frees the old text (checked by the leak checker).
    index = 1;
    BSTR replacement = SysAllocString(u"new");
    ASSERT_EQ(SafeArrayPutElement(list.array, &index, replacement), S_OK);
    SysFreeString(replacement);

    // A null text is a value of its own; a null address of a number is not.
    ASSERT_EQ(SafeArrayPutElement(list.array, &index, nullptr), S_OK);
    ASSERT_EQ(SafeArrayGetElement(list.array, &index, &fetched), S_OK);
    EXPECT_EQ(fetched, nullptr);
    ArrayHolder numbers{SafeArrayCreateVector(VT_I4, 0, 1)};
    index = 0;
    EXPECT_EQ(SafeArrayPutElement(numbers.array, &index, nullptr), E_INVALIDARG);
}

TEST(SafeArray, ObjectAndVariantElementsHoldTheirOwnReferences) {
    ComTestObject object;
    {
        ArrayHolder objects{SafeArrayCreateVector(VT_DISPATCH, 0, 1)};
        LONG index = 0;
        ASSERT_EQ(SafeArrayPutElement(objects.array, &index, static_cast<IDispatch*>(&object)), S_OK);
        EXPECT_EQ(object.references, 1u);

        ArrayHolder variants{SafeArrayCreateVector(VT_VARIANT, 5, 1)};
        index = 5;
        _variant_t holder(static_cast<IDispatch*>(&object));
        ASSERT_EQ(SafeArrayPutElement(variants.array, &index, &holder), S_OK);
        EXPECT_EQ(object.references, 3u);

        SAFEARRAY* copy = nullptr;
        ASSERT_EQ(SafeArrayCopy(variants.array, &copy), S_OK);
        ArrayHolder copied{copy};
        EXPECT_EQ(object.references, 4u);
        VARTYPE type = VT_EMPTY;
        ASSERT_EQ(SafeArrayGetVartype(copy, &type), S_OK);
        EXPECT_EQ(type, VT_VARIANT);

        VARIANT fetched;
        ASSERT_EQ(SafeArrayGetElement(copy, &index, &fetched), S_OK);
        EXPECT_EQ(fetched.vt, VT_DISPATCH);
        EXPECT_EQ(object.references, 5u);
        VariantClear(&fetched);
    }
    EXPECT_EQ(object.references, 0u);
}

TEST(SafeArray, LockedArrayCannotBeDestroyed) {
    SAFEARRAY* list = SafeArrayCreateVector(VT_UI1, 0, 4);
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(list, &data), S_OK);
    static_cast<BYTE*>(data)[3] = 9;
    EXPECT_EQ(SafeArrayDestroy(list), DISP_E_ARRAYISLOCKED);
    ASSERT_EQ(SafeArrayUnaccessData(list), S_OK);
    EXPECT_EQ(SafeArrayUnaccessData(list), E_UNEXPECTED);
    LONG index = 3;
    BYTE value = 0;
    ASSERT_EQ(SafeArrayGetElement(list, &index, &value), S_OK);
    EXPECT_EQ(value, 9);
    EXPECT_EQ(SafeArrayDestroy(list), S_OK);
}

}  // namespace
