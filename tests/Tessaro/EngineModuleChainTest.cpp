#include "../support/LoadedModule.h"
#include "../support/TempFolder.h"
#include "module/TestEngineModule.h"

#include "platform/ComCall.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

std::string Text(const _variant_t& value)
{
    return static_cast<const char*>(static_cast<_bstr_t>(value));
}

std::string Text(const _bstr_t& text)
{
    return !text ? "" : static_cast<const char*>(text);
}

// What the error object tells through its properties.
struct ErrorState {
    LONG number;
    std::string description;
    std::string source;
    std::string systemError;
    LONG helpContext;

    bool operator==(const ErrorState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ErrorState& state)
{
    return out << state.number << " '" << state.description << "' source '" << state.source << "' system '"
               << state.systemError << "' help " << state.helpContext;
}

ErrorState ReadState(IDispatch* error)
{
    return {static_cast<LONG>(ComGet(error, cabErrorNumber)), Text(ComGet(error, cabErrorDescription)),
            Text(ComGet(error, cabErrorSource)), Text(ComGet(error, cabErrorSystemError)),
            static_cast<LONG>(ComGet(error, cabErrorHelpContext))};
}

// The system's message for the errno behind the failed open.
constexpr const char* kFileNotFound = "No such file or directory";

class EngineModuleChain : public TempTreeTest {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(server.Load(TEST_ENGINE_MODULE));
    }

    void SetUp() override
    {
        TempTreeTest::SetUp();
        ASSERT_EQ(server.canUnloadNow(), S_OK);
        IClassFactoryPtr factory;
        ASSERT_EQ(server.getClassObject(CLSID_TestEngine, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&engine)), S_OK);
        error.Attach(static_cast<IDispatch*>(ComGet(engine, testEngineError)));
        ASSERT_NE(error, nullptr);
    }

    // The error object goes last: it outlives its engine.
    void TearDown() override
    {
        engine = nullptr;
        error = nullptr;
        EXPECT_EQ(server.canUnloadNow(), S_OK);
        TempTreeTest::TearDown();
    }

    // Leaves a known record in the error object.
    ErrorState FailOpening(const std::string& fileName)
    {
        try {
            ComMethod(engine, testEngineOpenCAB, fileName.c_str());
        } catch (const _com_error&) {
        }
        return ReadState(error);
    }

    static inline LoadedModule server;
    IDispatchPtr engine;
    IDispatchPtr error;
};

TEST_F(EngineModuleChain, PropertiesAndOptionalArgumentsWork)
{
    EXPECT_EQ(Text(ComGet(engine, testEngineName)), "engine");
    ComPut(engine, testEngineName, "Setup");
    EXPECT_EQ(Text(ComMethod(engine, testEngineTitle)), "Setup");
    EXPECT_EQ(Text(ComMethod(engine, testEngineTitle, vtMissing)), "Setup");
    EXPECT_EQ(Text(ComMethod(engine, testEngineTitle, 2)), "Setup 2");
}

TEST_F(EngineModuleChain, EveryKindOfFailureReachesTheClientAndTheErrorObject)
{
    // Engine records name paths natively; a framework exception's text is its own.
    const std::string missing = Home("missing.cab");
    const std::string layoutFile = Home("layout.cab");
    const std::string openFailure = "Could not open CAB file: '" + Native("missing.cab") + "'";
    const std::string notFound = missing + " was not found.";

    struct Row {
        const char* kind;
        std::function<void()> call;
        HRESULT result;  // S_OK: the call succeeds
        std::string description;
        const char* source;
        bool recorded;  // else the error object keeps the previous record
        ErrorState state;
    };
    const Row rows[] = {
        {"succeeding call", [&] { ComGet(engine, testEngineName); }, S_OK, "", "", false, {}},
        {"com error from a nested object", [&] { ComMethod(engine, testEngineOpenThroughLayout, layoutFile.c_str()); },
         static_cast<HRESULT>(0x80040267), "Could not open CAB file: '" + Native("layout.cab") + "'", "Layout Manager", false,
         {}},
        {"out of memory", [&] { ComMethod(engine, testEngineExhaustMemory); }, static_cast<HRESULT>(0x80040268),
         "Out of memory", "CAB Engine", true, {104, "Out of memory", "", "Try to enlarge page file", 0}},
        {"engine record", [&] { ComMethod(engine, testEngineOpenCAB, missing.c_str()); },
         static_cast<HRESULT>(0x80040267), openFailure, "CAB Engine", true,
         {103, openFailure, "OpenCAB", kFileNotFound, 0}},
        {"framework exception", [&] { ComMethod(engine, testEngineReadSettings, missing.c_str()); },
         static_cast<HRESULT>(0x8004026F), notFound, "CAB Engine", true, {111, notFound, "", kFileNotFound, 0}},
        {"unknown exception", [&] { ComMethod(engine, testEngineUnforeseen); }, static_cast<HRESULT>(0x8004026E),
         "Fatal error", "CAB Engine", true, {110, "Fatal error", "", " ", 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        const ErrorState before = FailOpening(Home("before.cab"));
        try {
            row.call();
            EXPECT_EQ(row.result, S_OK);
        } catch (const _com_error& raised) {
            EXPECT_EQ(raised.Error(), row.result);
            EXPECT_EQ(Text(raised.Description()), row.description);
            EXPECT_EQ(Text(raised.Source()), row.source);
        }
        EXPECT_EQ(ReadState(error), row.recorded ? row.state : before);
    }
}

TEST_F(EngineModuleChain, TheErrorObjectStaysReadableAfterItsEngine)
{
    const ErrorState recorded = FailOpening(Home("gone.cab"));
    EXPECT_EQ(server.canUnloadNow(), S_FALSE);
    engine = nullptr;
    EXPECT_EQ(server.canUnloadNow(), S_FALSE);
    EXPECT_EQ(ReadState(error), recorded);
    error = nullptr;
    EXPECT_EQ(server.canUnloadNow(), S_OK);
}

}  // namespace
