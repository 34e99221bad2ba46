#include "cabedit/ComException.h"

#include "support/TempRegistry.h"

#include "platform/Com.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr GUID kInterface = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
constexpr CLSID kSourceClass = {0x471340C5, 0x6A34, 0x4191, {0x9A, 0x18, 0xEE, 0x68, 0xA1, 0xA9, 0x16, 0x9B}};

void SetThreadError(const char16_t* description, const char16_t* source) {
    ICreateErrorInfo* create = nullptr;
    ASSERT_EQ(CreateErrorInfo(&create), S_OK);
    create->SetGUID(kInterface);
    create->SetDescription(const_cast<LPOLESTR>(description));
    create->SetSource(const_cast<LPOLESTR>(source));
    IErrorInfo* info = nullptr;
    create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
    SetErrorInfo(0, info);
    info->Release();
    create->Release();
}

void RegisterProgId(const char* progId, const char* clsid) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, (std::string(progId) + "\\CLSID").c_str(), &key), ERROR_SUCCESS);
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(clsid), static_cast<DWORD>(strlen(clsid) + 1));
    RegCloseKey(key);
}

TEST_F(TempRegistryTest, ErrorRecordTakesTheThreadsErrorInformation) {
    RegisterProgId("Tessaro40.XCABEngine", "{471340C5-6A34-4191-9A18-EE68A1A9169B}");
    SetThreadError(u"Could not open \u00C4.cab", u"Tessaro40.XCABEngine");
    const CComErrorInfo record(static_cast<HRESULT>(0x80040267));
    EXPECT_EQ(record.Result(), static_cast<HRESULT>(0x80040267));
    EXPECT_STREQ(record.what(), "Could not open \xC3\x84.cab");
    EXPECT_STREQ(record.Source(), "Tessaro40.XCABEngine");
    EXPECT_EQ(record.InterfaceId(), kInterface);
    EXPECT_EQ(record.ClassId(), kSourceClass);
    // The information was taken: a second record finds none.
    EXPECT_STREQ(CComErrorInfo(E_OUTOFMEMORY).Source(), "");
}

TEST_F(TempRegistryTest, SourceWithoutProgramIdentifierGivesNoClass) {
    SetThreadError(nullptr, u"CAB Engine");
    const CComErrorInfo record(E_FAIL);
    EXPECT_STREQ(record.what(), "");
    EXPECT_STREQ(record.Source(), "CAB Engine");
    EXPECT_EQ(record.ClassId(), GUID_NULL);
}

TEST(ComErrorInfo, WithoutErrorInformationTakesTheSystemText) {
    SetErrorInfo(0, nullptr);
    const CComErrorInfo known(REGDB_E_CLASSNOTREG);
    EXPECT_STREQ(known.what(), "Class not registered\r\n");
    EXPECT_STREQ(known.Source(), "");
    EXPECT_EQ(known.InterfaceId(), GUID_NULL);
    EXPECT_STREQ(CComErrorInfo(static_cast<HRESULT>(0x8FFF0001)).what(), "Unknown error");
}

TEST(ComErrorInfo, CopiesOwnTheirTexts) {
    SetThreadError(u"first", u"source");
    CComErrorInfo record(E_FAIL);
    const CComErrorInfo copy(record);
    record.Build(E_POINTER);
    EXPECT_STREQ(copy.what(), "first");
    EXPECT_STREQ(copy.Source(), "source");
    EXPECT_EQ(copy.Result(), E_FAIL);
    EXPECT_STRNE(record.what(), "first");
}

TEST(ComException, IsAFrameworkExceptionWithTheDescription) {
    SetThreadError(u"Layout is damaged", u"Layout Manager");
    try {
        ThrowIfFailed(static_cast<HRESULT>(0x80040293));
        FAIL() << "no exception";
    } catch (const _CComException<int>& caught) {
        const CComException& exception = static_cast<const CComException&>(caught);
        EXPECT_EQ(exception.ErrorInfo().Result(), static_cast<HRESULT>(0x80040293));
        EXPECT_TRUE(exception.IsKindOf(RUNTIME_CLASS(CException)));
        EXPECT_STREQ(exception.GetRuntimeClass()->m_lpszClassName, "CComException");
        EXPECT_EQ(CRuntimeClass::CreateObject("CComException"), nullptr);
        char text[7];
        UINT help = 77;
        EXPECT_TRUE(exception.GetErrorMessage(text, sizeof text, &help));
        EXPECT_STREQ(text, "Layout");
        EXPECT_EQ(help, 77u);  // no help context
    }
}

TEST(ComException, SuccessThrowsNothing) {
    EXPECT_NO_THROW(ThrowIfFailed(S_OK));
    EXPECT_NO_THROW(ThrowIfFailed(S_FALSE));
}

}  // namespace
