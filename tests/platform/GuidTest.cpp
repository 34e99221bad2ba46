#include "platform/Com.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

std::string ToText(const GUID& guid) {
    RPC_CSTR text = nullptr;
    EXPECT_EQ(UuidToStringA(&guid, &text), RPC_S_OK);
    std::string result(reinterpret_cast<char*>(text));
    RpcStringFreeA(&text);
    EXPECT_EQ(text, nullptr);
    return result;
}

RPC_STATUS FromText(const char* text, GUID& guid) {
    return UuidFromStringA(reinterpret_cast<RPC_CSTR>(const_cast<char*>(text)), &guid);
}

std::u16string Braced(const GUID& guid) {
    OLECHAR text[39];
    EXPECT_EQ(StringFromGUID2(guid, text, 39), 39);
    return text;
}

TEST(Guid, TextFormsPutTheFieldsInReadingOrder) {
    EXPECT_EQ(ToText(IID_IErrorInfo), "1cf2b120-547d-101b-8e65-08002b2bd119");
    EXPECT_EQ(Braced(IID_IDispatch), u"{00020400-0000-0000-C000-000000000046}");
    OLECHAR tooSmall[38];
    EXPECT_EQ(StringFromGUID2(IID_IDispatch, tooSmall, 38), 0);
}

TEST(Guid, CreatedIdentifiersAreRandomVersionFourAndReadBack) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        GUID created{};
        ASSERT_EQ(UuidCreate(&created), RPC_S_OK);
        EXPECT_EQ(created.Data3 >> 12, 4) << "version 4";
        EXPECT_EQ(created.Data4[0] & 0xC0, 0x80) << "variant bits";
        std::string text = ToText(created);
        EXPECT_TRUE(seen.insert(text).second);
        GUID parsed{};
        ASSERT_EQ(FromText(text.c_str(), parsed), RPC_S_OK);
        EXPECT_EQ(parsed, created);

        CLSID fromBraces{};
        ASSERT_EQ(CLSIDFromString(Braced(created).c_str(), &fromBraces), S_OK);
        EXPECT_TRUE(IsEqualCLSID(fromBraces, created));
    }
}

TEST(Guid, MalformedTextsAreRefused) {
    const char* malformed[] = {
        "",
        "1cf2b120-547d-101b-8e65-08002b2bd11",    // one digit short
        "1cf2b120-547d-101b-8e65-08002b2bd1199",  // one digit over
        "1cf2b120547d-101b-8e65-08002b2bd1199",   // dash missing
        "1cf2b120-547d-101b-8e65-08002b2bd11g",   // not a digit
        "{1cf2b120-547d-101b-8e65-08002b2bd119}", // braces belong to the other form
        " 1cf2b120-547d-101b-8e65-08002b2bd119",
    };
    for (const char* text : malformed) {
        GUID guid = IID_IDispatch;
        EXPECT_EQ(FromText(text, guid), RPC_S_INVALID_STRING_UUID) << text;
        EXPECT_EQ(guid, IID_IDispatch) << "a refused text leaves the identifier alone";
    }
    GUID guid{};
    ASSERT_EQ(FromText("1CF2B120-547D-101B-8E65-08002B2BD119", guid), RPC_S_OK);
    EXPECT_EQ(guid, IID_IErrorInfo);
    ASSERT_EQ(UuidFromStringA(nullptr, &guid), RPC_S_OK);
    EXPECT_EQ(guid, GUID_NULL);

    const char16_t* badBraced[] = {u"", u"{", u"00020400-0000-0000-C000-000000000046",
                                   u"{00020400-0000-0000-C000-000000000046", u"{00020400-0000-0000-C000-000000000046}x",
                                   u"{00020400-0000-0000-C000-00000000004}"};
    for (const char16_t* text : badBraced) {
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromString(text, &clsid), CO_E_CLASSSTRING);
    }
}

}  // namespace
