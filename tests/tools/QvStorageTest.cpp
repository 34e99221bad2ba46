#include "tools/QvUserProfileStor.h"

#include "module/TestAutomationModule.h"
#include "support/ClassRegistration.h"
#include "support/TempRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The value-store server is the test double module, registered for the four
// store classes in a registry store of the test's own.
class QvStorageTest : public TempRegistryTest {
protected:
    void SetUp() override {
        TempRegistryTest::SetUp();
        for (const CLSID* clsid : {&CLSID_QvOptions, &CLSID_QvUserProfile, &CLSID_QvPrivacy, &CLSID_QvSecurity})
            RegisterInprocServer(*clsid, TEST_VALUE_STORE_MODULE);
    }

    static std::string Get(CQvStorage& storage, REFCLSID clsid, const char* name, long expected = 0) {
        char buffer[64] = "unchanged";
        EXPECT_EQ(storage.GetValue(clsid, name, buffer, sizeof buffer), expected) << name;
        return buffer;
    }
};

TEST_F(QvStorageTest, ValuesGoToTheStoreOfTheirClass) {
    CQvStorage storage;
    EXPECT_EQ(storage.SetValue(CLSID_QvOptions, "Colour", "blue"), 0);
    EXPECT_EQ(storage.SetValue(CLSID_QvPrivacy, "Colour", "red"), 0);
    EXPECT_EQ(Get(storage, CLSID_QvOptions, "Colour"), "blue");
    EXPECT_EQ(Get(storage, CLSID_QvPrivacy, "Colour"), "red");
    EXPECT_EQ(Get(storage, CLSID_QvSecurity, "Colour", 1), "") << "the server's answer for a missing value";

    EXPECT_EQ(storage.SetValue(CLSID_QvOptions, "Colour", "green"), 0);
    EXPECT_EQ(Get(storage, CLSID_QvOptions, "Colour"), "green");
}

TEST_F(QvStorageTest, TheUserProfileStoreIsItsClass) {
    CQvUserProfileStor profile;
    EXPECT_EQ(profile.SetValue("Name", "Ann"), 0);
    char buffer[4] = {};
    EXPECT_EQ(profile.GetValue("Name", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "Ann");

    CQvStorage storage;
    EXPECT_EQ(Get(storage, CLSID_QvUserProfile, "Name"), "Ann");
    EXPECT_EQ(Get(storage, CLSID_QvOptions, "Name", 1), "");
}

TEST_F(QvStorageTest, AFailedRequestAnswersItsHResult) {
    CQvStorage storage;
    const CLSID unregistered = {0x172609AF, 0xCA57, 0x11D2, {0x82, 0x74, 0x00, 0x10, 0xAD, 0x12, 0x25, 0x71}};
    EXPECT_EQ(storage.SetValue(unregistered, "a", "b"), REGDB_E_CLASSNOTREG);
    char buffer[8] = "same";
    EXPECT_EQ(storage.GetValue(unregistered, "a", buffer, sizeof buffer), REGDB_E_CLASSNOTREG);
    EXPECT_STREQ(buffer, "same");

    // A class whose objects lack the store interface.
    RegisterInprocServer(CLSID_Widget, TEST_AUTOMATION_MODULE);
    EXPECT_EQ(storage.SetValue(CLSID_Widget, "a", "b"), E_NOINTERFACE);
    IUnknown* object = reinterpret_cast<IUnknown*>(&storage);
    EXPECT_EQ(storage.RequestInterface(CLSID_Widget, IID_IQvStorage, reinterpret_cast<void**>(&object)), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
}

TEST_F(QvStorageTest, EachObjectBalancesOnlyItsOwnInitialisation) {
    {
        CQvObject first;
        EXPECT_EQ(first.Initialize(), S_OK);
        EXPECT_EQ(first.Initialize(), 1) << "already initialised";
        CQvObject copy(first);
        EXPECT_EQ(copy.Initialize(), S_FALSE) << "a copy makes its own, nested";
        CQvObject assigned;
        assigned = first;
        assigned.UnInitialize();
        EXPECT_EQ(CoInitialize(nullptr), S_FALSE) << "the assigned object had none of its own to undo";
        CoUninitialize();
    }
    EXPECT_EQ(CoInitialize(nullptr), S_OK) << "every object undid exactly its own";
    CoUninitialize();
}

}  // namespace
