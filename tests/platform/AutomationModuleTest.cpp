#include "../support/LoadedModule.h"
#include "module/TestAutomationModule.h"
#include "platform/ComCall.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class AutomationModuleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(server.Load(TEST_AUTOMATION_MODULE));
    }

    void SetUp() override
    {
        ASSERT_EQ(server.canUnloadNow(), S_OK);
        ASSERT_EQ(server.getClassObject(CLSID_Widget, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&widget)), S_OK);
    }

    void TearDown() override
    {
        factory = nullptr;
        widget = nullptr;
        EXPECT_EQ(server.canUnloadNow(), S_OK);
    }

    static inline LoadedModule server;
    IClassFactoryPtr factory;
    IDispatchPtr widget;
};

std::string Text(const _variant_t& value)
{
    return static_cast<const char*>(static_cast<_bstr_t>(value));
}

TEST_F(AutomationModuleTest, PropertiesAndMethodsWorkAcrossTheModule)
{
    EXPECT_EQ(Text(ComGet(widget, widgetName)), "widget");
    ComPut(widget, widgetName, "gadget");
    ComPut(widget, widgetCode, 42);
    EXPECT_EQ(static_cast<LONG>(ComGet(widget, widgetSize)), 6);
    EXPECT_EQ(Text(ComMethod(widget, widgetDescribe)), "gadget/42");
    EXPECT_EQ(static_cast<LONG>(ComMethod(widget, widgetAdd, 2)), 3);
    EXPECT_EQ(static_cast<LONG>(ComMethod(widget, widgetAdd, 2, vtMissing)), 3);
    EXPECT_EQ(static_cast<LONG>(ComMethod(widget, widgetAdd, 2, "5")), 7);

    LPOLESTR names[] = {const_cast<LPOLESTR>(u"dEsCrIbE")};
    DISPID id = 0;
    EXPECT_EQ(widget->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, widgetDescribe);
}

TEST_F(AutomationModuleTest, AnEngineErrorReachesTheClientAsItsNumberTextAndSource)
{
    try {
        ComMethod(widget, widgetRaise, 103, "Cannot open the cabinet");
        FAIL() << "no error raised";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), static_cast<HRESULT>(0x80040267));
        EXPECT_EQ(error.Description(), "Cannot open the cabinet");
        EXPECT_EQ(error.Source(), "Test Widget");
    }
}

TEST_F(AutomationModuleTest, RefusedCallsRaiseTheirHResult)
{
    struct Refusal {
        std::function<void()> call;
        HRESULT error;
        const char* description;
    };
    const Refusal refusals[] = {
        {[&] { ComPut(widget, widgetSize, 1); }, E_UNEXPECTED, "Unable to write read-only property."},
        {[&] { ComGet(widget, widgetCode); }, E_UNEXPECTED, "Unable to read write-only property."},
        {[&] { ComMethod(widget, widgetAdd); }, DISP_E_BADPARAMCOUNT, ""},
        {[&] { ComMethod(widget, widgetAdd, "x"); }, DISP_E_TYPEMISMATCH, ""},
        {[&] { ComMethod(widget, 77); }, DISP_E_MEMBERNOTFOUND, ""},
    };
    for (const Refusal& refusal : refusals) {
        try {
            refusal.call();
            ADD_FAILURE() << "no error for " << refusal.description;
        } catch (const _com_error& error) {
            EXPECT_EQ(error.Error(), refusal.error);
            _bstr_t description = error.Description();
            EXPECT_STREQ(!description ? "" : static_cast<const char*>(description), refusal.description);
        }
    }
}

TEST_F(AutomationModuleTest, TheModuleStaysLockedWhileAnythingOfItLives)
{
    EXPECT_EQ(server.canUnloadNow(), S_FALSE);
    factory = nullptr;
    EXPECT_EQ(server.canUnloadNow(), S_FALSE);

    IDispatchPtr child(static_cast<IDispatch*>(ComGet(widget, widgetChild)), false);
    widget = nullptr;
    EXPECT_EQ(server.canUnloadNow(), S_FALSE);
    child = nullptr;
    EXPECT_EQ(server.canUnloadNow(), S_OK);

    ASSERT_EQ(server.getClassObject(CLSID_Widget, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    factory = nullptr;
    EXPECT_EQ(server.canUnloadNow(), S_FALSE);
    ASSERT_EQ(server.getClassObject(CLSID_Widget, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_EQ(factory->LockServer(FALSE), E_UNEXPECTED);
}

TEST_F(AutomationModuleTest, OnlyItsOwnClassesAndInterfacesAreHandedOut)
{
    void* object = &object;
    EXPECT_EQ(server.getClassObject(IID_IWidget, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
    EXPECT_EQ(factory->CreateInstance(widget, IID_IDispatch, &object), CLASS_E_NOAGGREGATION);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IWidget, &object), S_OK);
    static_cast<IUnknown*>(object)->Release();
}

}  // namespace
