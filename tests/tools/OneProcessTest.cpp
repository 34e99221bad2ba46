// One platform per process: the program, the tools library and modules loaded
// by file beside it share the platform layer's handles, per-thread error object
// and module list, while a module built from the engine's code keeps its own
// copy of the tools classes and its own lock count and factories.
#include "../support/LoadedModule.h"
#include "../support/TempFolder.h"
#include "module/TestAutomationModule.h"
#include "module/TestEngineModule.h"
#include "src/Tessaro/ErrorNumbers.h"
#include "tools/VNTools.h"

#include "platform/ComCall.h"
#include "platform/Handles.h"
#include "platform/Module.h"

#include <gtest/gtest.h>

#include <string>

namespace {

enum ClientString : UINT { IDS_CLIENT_TITLE = 7101 };

VN_STRING_TABLE({IDS_CLIENT_TITLE, "Client"})

std::string FileOfModule(HMODULE module)
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(module, path, sizeof(path));
    return path;
}

// A function's, not a variable's: the program may hold a copy of a library's variable.
std::string FileHoldingFunction(void (*function)())
{
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(reinterpret_cast<uintptr_t>(function)), &module);
    return FileOfModule(module);
}

std::string FolderOf(const std::string& homePath)
{
    return homePath.substr(0, homePath.find_last_of('\\') + 1);
}

std::string Text(const _variant_t& value)
{
    return static_cast<const char*>(static_cast<_bstr_t>(value));
}

class OneProcessTest : public TempTreeTest {
protected:
    static void SetUpTestSuite()
    {
        const std::string folder = FolderOf(FileOfModule(GetModuleHandleA("libVNTools.so")));
        ASSERT_TRUE(automation.Load((folder + AUTOMATION_MODULE_FILE).c_str()));
        ASSERT_TRUE(engine.Load((folder + ENGINE_MODULE_FILE).c_str()));
    }

    void SetUp() override
    {
        TempTreeTest::SetUp();
        IClassFactoryPtr factory;
        ASSERT_EQ(automation.getClassObject(CLSID_Widget, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
                  S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&widget)), S_OK);
    }

    static inline LoadedModule automation;
    static inline LoadedModule engine;
    IDispatchPtr widget;
};

TEST_F(OneProcessTest, AHandleMadeInOneModuleIsUsedInAnother)
{
    const std::string path = Home("shared.txt");
    HANDLE made = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(made, "shared", 6, &done, nullptr));
    // The client's handle shares nothing: the module's open meets it in the one table.
    EXPECT_EQ(static_cast<LONG>(ComMethod(widget, widgetOpenFile, path.c_str())), -1);
    ASSERT_TRUE(CloseHandle(made));

    const LONG opened = ComMethod(widget, widgetOpenFile, path.c_str());
    ASSERT_NE(opened, -1);
    HANDLE handle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(opened));
    char bytes[16] = "";
    ASSERT_TRUE(ReadFile(handle, bytes, sizeof(bytes), &done, nullptr));
    EXPECT_EQ(std::string(bytes, done), "shared");
    EXPECT_TRUE(CloseHandle(handle));
    EXPECT_FALSE(CloseHandle(handle));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(OneProcessTest, TheErrorObjectSetInTheModuleIsTheClients)
{
    ComMethod(widget, widgetFail, "The disk is on fire");
    IErrorInfo* info = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    ASSERT_NE(info, nullptr);
    BSTR description = nullptr;
    EXPECT_EQ(info->GetDescription(&description), S_OK);
    EXPECT_EQ(static_cast<const char*>(_bstr_t(description, false)), std::string("The disk is on fire"));
    info->Release();
    // Taken once, as on the home platform.
    EXPECT_EQ(GetErrorInfo(0, &info), S_FALSE);
}

TEST_F(OneProcessTest, EachModuleReadsTheOthersStringTable)
{
    const HMODULE widgetModule = GetModuleHandleA(AUTOMATION_MODULE_FILE);
    EXPECT_EQ(widgetModule, automation.handle);
    char text[64] = "";
    EXPECT_EQ(LoadStringA(widgetModule, IDS_WIDGET_TITLE, text, sizeof(text)), 11);
    EXPECT_STREQ(text, "Test Widget");

    EXPECT_EQ(Text(ComMethod(widget, widgetLoadString, "", static_cast<LONG>(IDS_CLIENT_TITLE))), "Client");
    EXPECT_EQ(Text(ComMethod(widget, widgetLoadString, ENGINE_MODULE_FILE, static_cast<LONG>(errOutOfMemory))),
              "Out of memory");
}

TEST_F(OneProcessTest, TheEngineUsesItsOwnCopyOfTheTools)
{
    EXPECT_TRUE(FileHoldingFunction(&VNToolsInit).ends_with("\\libVNTools.so"));

    IDispatchPtr testEngine;
    IClassFactoryPtr factory;
    ASSERT_EQ(engine.getClassObject(CLSID_TestEngine, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&testEngine)), S_OK);
    EXPECT_TRUE(Text(ComGet(testEngine, testEngineToolsCopy)).ends_with(std::string("\\") + ENGINE_MODULE_FILE));

    // Only the entry points are exported, so nothing of the engine can bind elsewhere.
    EXPECT_EQ(GetProcAddress(engine.handle, "g_lpszToolsConstants"), nullptr);
    EXPECT_EQ(GetProcAddress(engine.handle, "VNToolsInit"), nullptr);
    EXPECT_NE(GetProcAddress(engine.handle, "DllGetClassObject"), nullptr);
}

TEST_F(OneProcessTest, EachModuleKeepsItsOwnLocksAndFactories)
{
    EXPECT_EQ(automation.canUnloadNow(), S_FALSE);
    EXPECT_EQ(engine.canUnloadNow(), S_OK);
    IClassFactoryPtr factory;
    EXPECT_EQ(automation.getClassObject(CLSID_TestEngine, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(engine.getClassObject(CLSID_Widget, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
              CLASS_E_CLASSNOTAVAILABLE);
    widget = nullptr;
    EXPECT_EQ(automation.canUnloadNow(), S_OK);
}

}  // namespace
