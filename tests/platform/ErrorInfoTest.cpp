#include "platform/ComClient.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

IErrorInfoPtr MakeError(const char16_t* description, const char16_t* source, DWORD helpContext = 0) {
    ICreateErrorInfoPtr creator;
    EXPECT_EQ(CreateErrorInfo(&creator), S_OK);
    creator->SetDescription(const_cast<LPOLESTR>(description));
    creator->SetSource(const_cast<LPOLESTR>(source));
    creator->SetHelpContext(helpContext);
    creator->SetGUID(IID_IDispatch);
    return IErrorInfoPtr(creator);
}

TEST(ErrorInfo, CreatedObjectAnswersWhatWasSet) {
    IErrorInfoPtr info = MakeError(u"Could not open", u"OpenCAB", 7);
    ASSERT_TRUE(info);
    _bstr_t description;
    ASSERT_EQ(info->GetDescription(description.GetAddress()), S_OK);
    EXPECT_TRUE(description == u"Could not open");
    DWORD context = 0;
    ASSERT_EQ(info->GetHelpContext(&context), S_OK);
    EXPECT_EQ(context, 7u);
    GUID guid{};
    ASSERT_EQ(info->GetGUID(&guid), S_OK);
    EXPECT_EQ(guid, IID_IDispatch);
    _bstr_t helpFile;
    ASSERT_EQ(info->GetHelpFile(helpFile.GetAddress()), S_OK);
    EXPECT_EQ(helpFile.length(), 0u);
    IUnknown* unrelated = nullptr;
    EXPECT_EQ(info.QueryInterface(IID_IClassFactory, unrelated), E_NOINTERFACE);
    IUnknown* itself = nullptr;
    ASSERT_EQ(info.QueryInterface(IID_IUnknown, itself), S_OK);
    itself->Release();
}

TEST(ErrorInfo, GetHandsTheObjectOverOnce) {
    IErrorInfoPtr info = MakeError(u"first", u"");
    ASSERT_EQ(SetErrorInfo(0, info), S_OK);
    IErrorInfo* taken = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &taken), S_OK);
    EXPECT_EQ(taken, info.GetInterfacePtr());
    taken->Release();
    EXPECT_EQ(GetErrorInfo(0, &taken), S_FALSE);
    EXPECT_EQ(taken, nullptr);

    ASSERT_EQ(SetErrorInfo(0, info), S_OK);
    ASSERT_EQ(SetErrorInfo(0, nullptr), S_OK) << "null clears the slot";
    EXPECT_EQ(GetErrorInfo(0, &taken), S_FALSE);
}

TEST(ErrorInfo, EachThreadHasItsOwnSlot) {
    ASSERT_EQ(SetErrorInfo(0, MakeError(u"main", u"")), S_OK);
    bool otherSawNone = false;
    std::thread other([&otherSawNone] {
        IErrorInfo* taken = nullptr;
        otherSawNone = GetErrorInfo(0, &taken) == S_FALSE;
        // Left set on purpose: the thread's end releases it.
        SetErrorInfo(0, MakeError(u"other", u""));
    });
    other.join();
    EXPECT_TRUE(otherSawNone);
    IErrorInfoPtr mine;
    ASSERT_EQ(GetErrorInfo(0, &mine), S_OK);
    _bstr_t description;
    mine->GetDescription(description.GetAddress());
    EXPECT_TRUE(description == u"main");
}

TEST(ComInitialize, CountsNestedCallsPerThread) {
    EXPECT_EQ(OleInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE) << "OleInitialize initialised COM too";
    HRESULT otherThread = E_FAIL;
    std::thread other([&otherThread] {
        otherThread = CoInitialize(nullptr);
        CoUninitialize();
    });
    other.join();
    EXPECT_EQ(otherThread, S_OK);
    CoUninitialize();
    OleUninitialize();
    EXPECT_EQ(CoInitialize(nullptr), S_OK) << "back to no initialisation";
    CoUninitialize();
}

}  // namespace
