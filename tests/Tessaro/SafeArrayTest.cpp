#include "src/Tessaro/SafeArray.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Texts = vn::safe_array<BSTR>;

HRESULT ThrownBy(const std::function<void()>& work) {
    try {
        work();
    } catch (const vn::com_exception& caught) {
        return caught.Error();
    }
    return S_OK;
}

bool ThrowsArrayException(const std::function<void()>& work) {
    try {
        work();
    } catch (const vn::safe_array_exception&) {
        return true;
    } catch (const vn::com_exception&) {
    }
    return false;
}

TEST(SafeArray, NoArrayHasEmptyBounds) {
    Texts texts;
    EXPECT_EQ(texts.LowerBound(), 0);
    EXPECT_EQ(texts.UpperBound(), -1);
    EXPECT_EQ(ThrownBy([&] { _bstr_t text = texts[0]; }), E_INVALIDARG);
}

TEST(SafeArray, EmptyArrayFromLowerOneUpperZero) {
    Texts texts;
    texts.Create(1, 0);
    ASSERT_NE(texts.get(), nullptr);
    EXPECT_EQ(texts.LowerBound(), 1);
    EXPECT_EQ(texts.UpperBound(), 0);
}

TEST(SafeArray, ElementsStoredAndReadByIndex) {
    Texts texts;
    texts.Create(1, 3);
    texts[1] = _bstr_t("5.0");
    texts[3] = _bstr_t("\xC3\xA4");
    EXPECT_EQ(_bstr_t(texts[1]), _bstr_t("5.0"));
    EXPECT_EQ(_bstr_t(texts[3]), _bstr_t("\xC3\xA4"));
    EXPECT_EQ(_bstr_t(texts[2]).length(), 0u);
    texts[1] = _bstr_t("6.0");  // replaces, the old text freed by the array
    EXPECT_EQ(_bstr_t(texts[1]), _bstr_t("6.0"));
}

TEST(SafeArray, IndexOutsideTheBoundsThrows) {
    Texts texts;
    texts.Create(1, 2);
    EXPECT_EQ(ThrownBy([&] { _bstr_t text = texts[0]; }), DISP_E_BADINDEX);
    EXPECT_EQ(ThrownBy([&] { texts[3] = _bstr_t("x"); }), DISP_E_BADINDEX);
    EXPECT_EQ(ThrownBy([&] { _bstr_t text = texts[-2147483647 - 1]; }), DISP_E_BADINDEX);
}

TEST(SafeArray, CopyFromTakesAnOwnCopy) {
    Texts original;
    original.Create(0, 1);
    original[0] = _bstr_t("a");
    Texts copy;
    copy.CopyFrom(original.get());
    original[0] = _bstr_t("b");
    original.Destroy();
    EXPECT_EQ(original.get(), nullptr);
    EXPECT_EQ(copy.LowerBound(), 0);
    EXPECT_EQ(copy.UpperBound(), 1);
    EXPECT_EQ(_bstr_t(copy[0]), _bstr_t("a"));
}

TEST(SafeArray, CopyFromRefusesMissingAndTwoDimensionalArrays) {
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {3, 1}};
    SAFEARRAY* grid = SafeArrayCreate(VT_BSTR, 2, bounds);
    ASSERT_NE(grid, nullptr);
    Texts texts;
    texts.Create(1, 1);
    EXPECT_TRUE(ThrowsArrayException([&] { texts.CopyFrom(grid); }));
    EXPECT_EQ(ThrownBy([&] { texts.CopyFrom(grid); }), E_INVALIDARG);
    EXPECT_EQ(ThrownBy([&] { texts.CopyFrom(nullptr); }), E_INVALIDARG);
    EXPECT_EQ(texts.UpperBound(), 1);  // the array held before stays
    SafeArrayDestroy(grid);
}

TEST(SafeArray, ImpossibleBoundsRefuseToCreate) {
    Texts texts;
    EXPECT_TRUE(ThrowsArrayException([&] { texts.Create(5, 2); }));
    EXPECT_EQ(ThrownBy([&] { texts.Create(5, 2); }), E_OUTOFMEMORY);
    EXPECT_EQ(texts.get(), nullptr);
}

}  // namespace
