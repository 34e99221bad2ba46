#include "src/Tessaro/ComException.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(ComException, MessageOnlyForFailureCodesTheSystemKnows) {
    EXPECT_STREQ(vn::com_exception(E_OUTOFMEMORY).what(),
                 "Not enough memory resources are available to complete this operation.\r\n");
    EXPECT_STREQ(vn::com_exception(S_FALSE).what(), "");
    EXPECT_STREQ(vn::com_exception(S_OK).what(), "");
    EXPECT_STREQ(vn::com_exception(MakeHResult(0x80041234)).what(), "");
}

TEST(ComException, CopiesShareOneMessageThatOutlivesTheOriginal) {
    std::optional<vn::com_exception> original(std::in_place, E_INVALIDARG);
    const char* text = original->what();
    const vn::com_exception formattedFirst(*original);
    const vn::com_exception copy(formattedFirst);
    EXPECT_EQ(copy.what(), text);
    original.reset();
    EXPECT_STREQ(copy.what(), "The parameter is incorrect.\r\n");
    EXPECT_EQ(copy.Error(), E_INVALIDARG);
}

TEST(ComException, CopiesMadeBeforeFormattingSeeTheSameMessage) {
    const vn::com_exception original(E_ACCESSDENIED);
    const vn::com_exception copy(original);
    EXPECT_EQ(copy.what(), original.what());
    EXPECT_STREQ(copy.what(), "Access is denied.\r\n");
}

TEST(ComException, ThrownArrayErrorsAreComAndStandardExceptions) {
    try {
        throw vn::safe_array_exception(E_INVALIDARG);
    } catch (const vn::com_exception& caught) {
        EXPECT_EQ(caught.Error(), E_INVALIDARG);
        const std::exception& standard = caught;
        EXPECT_STREQ(standard.what(), "The parameter is incorrect.\r\n");
    }
}

}  // namespace
