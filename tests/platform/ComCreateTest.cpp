#include "module/TestAutomationModule.h"
#include "support/ClassRegistration.h"
#include "support/TempRegistry.h"

#include "platform/Com.h"

#include <gtest/gtest.h>

namespace {

class ComCreateTest : public TempRegistryTest {
protected:
    void SetUp() override {
        TempRegistryTest::SetUp();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    }
    void TearDown() override {
        CoUninitialize();
        TempRegistryTest::TearDown();
    }

    static HRESULT Create(REFCLSID clsid, DWORD context, IDispatch** object) {
        return CoCreateInstance(clsid, nullptr, context, IID_IDispatch, reinterpret_cast<void**>(object));
    }
};

TEST_F(ComCreateTest, CreatesARegisteredClassFromItsModule) {
    RegisterInprocServer(CLSID_Widget, TEST_AUTOMATION_MODULE);
    IDispatch* widget = nullptr;
    ASSERT_EQ(Create(CLSID_Widget, CLSCTX_ALL, &widget), S_OK);
    ASSERT_NE(widget, nullptr);
    IUnknown* own = nullptr;
    EXPECT_EQ(widget->QueryInterface(IID_IWidget, reinterpret_cast<void**>(&own)), S_OK);
    own->Release();
    widget->Release();

    IClassFactory* factory = nullptr;
    ASSERT_EQ(CoGetClassObject(CLSID_Widget, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    factory->Release();
}

TEST_F(ComCreateTest, FailuresLeaveNoObject) {
    RegisterInprocServer(IID_IWidget, "/nonexistent/server.so");
    RegisterInprocServer(CLSID_Widget, TEST_AUTOMATION_MODULE);
    const CLSID unregistered = {0x1, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};
    struct Case {
        const char* what;
        const CLSID* clsid;
        DWORD context;
        HRESULT expected;
    };
    for (const Case& c : {Case{"no registration", &unregistered, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
                          Case{"a missing module", &IID_IWidget, CLSCTX_INPROC_SERVER,
                               HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND)},
                          Case{"an out-of-process context", &CLSID_Widget, CLSCTX_LOCAL_SERVER, REGDB_E_CLASSNOTREG}}) {
        int sentinel = 0;
        IDispatch* object = reinterpret_cast<IDispatch*>(&sentinel);
        EXPECT_EQ(Create(*c.clsid, c.context, &object), c.expected) << c.what;
        EXPECT_EQ(object, nullptr) << c.what;
    }
}

TEST_F(ComCreateTest, NeedsComOnTheThread) {
    RegisterInprocServer(CLSID_Widget, TEST_AUTOMATION_MODULE);
    CoUninitialize();
    IDispatch* widget = nullptr;
    EXPECT_EQ(Create(CLSID_Widget, CLSCTX_INPROC_SERVER, &widget), CO_E_NOTINITIALIZED);
    EXPECT_EQ(widget, nullptr);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
}

}  // namespace
