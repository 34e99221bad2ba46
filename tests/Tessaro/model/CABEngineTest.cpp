// The cabinet engine as a client drives it: made by the module loaded by
// file, called by DISPID, on cabinets written into real temporary folders.
#include "MemberIds.h"

#include "model/CABEngine.h"
#include "model/CABFile.h"
#include "Tessaro/module/Tessaro40Client.h"
#include "support/CabinetImage.h"
#include "support/FileFixture.h"

#include "platform/Files.h"

#include <array>
#include <functional>

namespace {

// The engine error a failing call raised: its number from the client's
// HRESULT, and what the engine's error object recorded.
struct Raised {
    LONG number = 0;  // 0: the call succeeded
    LONG recorded = 0;
    std::string source;
    std::string description;
};

class CABEngineTest : public FileFixtureTest {
protected:
    void SetUp() override {
        FileFixtureTest::SetUp();
        engine = CreateFromModule(kXCABEngine, kIXCABEngine);
        ASSERT_TRUE(engine);
    }

    // A header file of the sample cabinet in the folder; its home path.
    std::string WriteCabinet(const std::string& name, const cabinet_image::Options& options = {}) {
        const cabinet_image::Image image = cabinet_image::Build(options);
        Write(name, std::string(image.bytes.begin(), image.bytes.end()));
        return Home(name);
    }

    Raised Run(const std::function<void()>& call) {
        Raised raised;
        try {
            call();
        } catch (const _com_error& error) {
            raised.number = static_cast<LONG>(error.Error()) - static_cast<LONG>(0x80040200);
            const IDispatchPtr errorObject = ObjectOf(ComGet(engine, engineError));
            raised.recorded = ComGet(errorObject, errorNumber);
            raised.source = TextOf(ComGet(errorObject, errorSource));
            raised.description = TextOf(ComGet(errorObject, errorDescription));
        }
        return raised;
    }

    LONG Version() { return ComMethod(engine, engineCABVersion, "any.hdr"); }

    IDispatchPtr engine;
};

TEST_F(CABEngineTest, AnswersItsMembersByTheirNamesAndIsItsOwnParent) {
    // DISPID 1 answers to the dispatch table's name and to the type library's.
    ExpectMemberIds(engine, {{u"CABEngine", 1}, {u"XCABEngine", 1}, {u"Parent", 2}, {u"Error", 3},
                             {u"NewCAB", 2000}, {u"OpenCAB", 2001}, {u"CABVersion", 2002}, {u"OpenCABEx", 2003}});
    IUnknown* const self = IdentityOf(engine);
    EXPECT_EQ(IdentityOf(ObjectOf(ComGet(engine, engineXCABEngine))), self);
    EXPECT_EQ(IdentityOf(ObjectOf(ComGet(engine, engineParent))), self);
    const IDispatchPtr error = ObjectOf(ComGet(engine, engineError));
    EXPECT_EQ(static_cast<LONG>(ComGet(error, errorNumber)), 0);
    for (DISPID readOnly : {engineXCABEngine, engineParent, engineError}) {
        SCOPED_TRACE(readOnly);
        EXPECT_THROW(ComPut(engine, readOnly, _variant_t(engine.GetInterfacePtr())), _com_error);
    }
}

TEST_F(CABEngineTest, NewCABMakesAnEmptyCabinetUnderTheEngine) {
    const IDispatchPtr cabinet = ObjectOf(ComMethod(engine, engineNewCAB));
    ASSERT_TRUE(cabinet);
    EXPECT_EQ(IdentityOf(ObjectOf(ComGet(cabinet, objectXCABEngine))), IdentityOf(engine));
    EXPECT_EQ(IdentityOf(ObjectOf(ComGet(cabinet, objectParent))), IdentityOf(engine));
    IUnknownPtr asCABFile;
    EXPECT_EQ(cabinet->QueryInterface(IID_ICABFile, reinterpret_cast<void**>(&asCABFile)), S_OK);
    EXPECT_EQ(Version(), ver70);
}

// The flag itself is not a member of the cabinet: an engine of this program
// shows what NewCAB made of the argument.
TEST_F(CABEngineTest, NewCABTakesQuickBuildAsAnyBoolean) {
    const CRef<CCmdTarget> local = CRef<CCmdTarget>::Adopt(new CCABEngine);
    IDispatch* localEngine = local->GetIDispatch(FALSE);
    struct Row {
        const char* name;
        _variant_t argument;
        LONG error;  // 0: accepted
        bool quickBuild;
    };
    const Row rows[] = {
        {"left out", vtMissing, 0, false},
        {"number 0", _variant_t(0L), 0, false},
        {"number 7", _variant_t(7L), 0, true},
        {"number -1.5", _variant_t(-1.5), 0, true},
        {"boolean true", _variant_t(true), 0, true},
        {"text False", _variant_t("False"), 0, false},
        {"text true", _variant_t("true"), 0, true},
        {"text 2", _variant_t("2"), 0, true},
        {"text yes", _variant_t("yes"), errInvalidArgument, false},
        {"empty text", _variant_t(""), errInvalidArgument, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            const _variant_t made = row.argument.vt == VT_ERROR ? ComMethod(localEngine, engineNewCAB)
                                                                : ComMethod(localEngine, engineNewCAB, row.argument);
            ASSERT_EQ(row.error, 0);
            const auto* cabinet = dynamic_cast<CCABFile*>(CCmdTarget::FromIDispatch(made.pdispVal));
            ASSERT_NE(cabinet, nullptr);
            EXPECT_EQ(cabinet->IsQuickBuild(), row.quickBuild);
        } catch (const _com_error& error) {
            EXPECT_EQ(error.Error(), static_cast<HRESULT>(0x80040200 + row.error));
            const IDispatchPtr errorObject = ObjectOf(ComGet(localEngine, engineError));
            EXPECT_EQ(TextOf(ComGet(errorObject, errorSource)), "NewCAB");
        }
    }
}

TEST_F(CABEngineTest, OpenCABOfAMissingFileNamesItAsGiven) {
    MakeFolder("sub");
    std::string deep;
    while (deep.size() < MAX_PATH)
        deep += "deep-folder/";
    struct Row {
        const char* name;
        std::string file;
    };
    const Row rows[] = {
        {"full path", Home("nowhere1.hdr")},
        {"missing folder", Home("gone/setup1.hdr")},
        {"relative name", "relative-missing1.hdr"},
        {"a folder", Home("sub")},
        // The full path has no room in MAX_PATH: refused, never cut.
        {"a cabinet too deep", WriteCabinet(deep + "media1.hdr")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const DISPID open : {engineOpenCAB, engineOpenCABEx}) {
            const Raised raised = Run([&] { ComMethod(engine, open, row.file.c_str()); });
            EXPECT_EQ(raised.number, errOpenCABFile);
            EXPECT_EQ(raised.recorded, errOpenCABFile);
            EXPECT_EQ(raised.source, "OpenCAB");
            // As given, in the native form.
            EXPECT_EQ(raised.description, "Could not open CAB file: '" + NativeFormOf(row.file.c_str()) + "'");
        }
    }
}

TEST_F(CABEngineTest, OpensACabinetOnlyWithItsMediaPassword) {
    cabinet_image::Options locked;
    locked.password = "Sesame";
    const std::string lockedFile = WriteCabinet("locked/media1.hdr", locked);
    const std::string openFile = WriteCabinet("open/media1.hdr");
    _variant_t nullPassword;
    nullPassword.vt = VT_NULL;
    struct Row {
        const char* name;
        std::string file;
        std::function<_variant_t(const std::string&)> open;
        LONG error;
    };
    const auto openCAB = [&](const _variant_t& password) {
        return [&, password](const std::string& file) { return ComMethod(engine, engineOpenCAB, file.c_str(), password); };
    };
    const auto openCABEx = [&](const std::string& file) { return ComMethod(engine, engineOpenCABEx, file.c_str()); };
    const auto leftOut = [&](const std::string& file) { return ComMethod(engine, engineOpenCAB, file.c_str()); };
    const Row rows[] = {
        {"right password", lockedFile, openCAB("Sesame"), 0},
        {"wrong password", lockedFile, openCAB("sesame"), errMediaPassword},
        {"empty password", lockedFile, openCAB(""), errMediaPassword},
        {"password left out", lockedFile, leftOut, errMediaPassword},
        {"OpenCABEx", lockedFile, openCABEx, errMediaPassword},
        {"no password: left out", openFile, leftOut, 0},
        {"no password: empty", openFile, openCAB(""), 0},
        {"no password: OpenCABEx", openFile, openCABEx, 0},
        {"no password: a password given", openFile, openCAB("Sesame"), 0},
        {"password not a text", openFile, openCAB(nullPassword), errInvalidArgument},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        IDispatchPtr cabinet;
        const Raised raised = Run([&] { cabinet = ObjectOf(row.open(row.file)); });
        EXPECT_EQ(raised.number, row.error);
        EXPECT_EQ(raised.recorded, row.error);
        EXPECT_EQ(bool(cabinet), row.error == 0);
    }
    EXPECT_EQ(Run([&] { ComMethod(engine, engineOpenCAB, openFile.c_str(), nullPassword); }).source, "OpenCAB");
}

TEST_F(CABEngineTest, CABVersionIsThatOfTheLastCabinetOpened) {
    cabinet_image::Options older;
    older.version = ver60;
    const std::string olderFile = WriteCabinet("older/media1.hdr", older);
    const std::string newerFile = WriteCabinet("newer/media1.hdr");
    cabinet_image::Options locked;
    locked.password = "Sesame";
    const std::string lockedFile = WriteCabinet("locked/media1.hdr", locked);

    EXPECT_EQ(Version(), ver70);
    EXPECT_EQ(static_cast<LONG>(ComMethod(engine, engineCABVersion, "")), 16805888);
    const std::array<std::pair<std::function<void()>, LONG>, 5> steps = {{
        {[&] { ComMethod(engine, engineOpenCAB, newerFile.c_str()); }, ver95},
        {[&] { ComMethod(engine, engineNewCAB); }, ver95},
        {[&] { ComMethod(engine, engineOpenCABEx, olderFile.c_str()); }, ver60},
        {[&] { ComMethod(engine, engineOpenCABEx, newerFile.c_str()); }, ver95},
        {[&] { ComMethod(engine, engineOpenCAB, lockedFile.c_str(), "wrong"); }, ver95},
    }};
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        Run(steps[i].first);
        EXPECT_EQ(Version(), steps[i].second);
    }
    // Each engine keeps its own.
    EXPECT_EQ(static_cast<LONG>(ComMethod(CreateFromModule(kXCABEngine), engineCABVersion, "")), ver70);
}

// Objects made under the engine keep what they need of it: any order of
// release leaves the others working, and the module free at the end.
TEST_F(CABEngineTest, EngineCabinetAndErrorObjectMayBeReleasedInAnyOrder) {
    const std::string file = WriteCabinet("media1.hdr");
    engine = nullptr;
    std::array<int, 3> order = {0, 1, 2};
    do {
        SCOPED_TRACE(::testing::PrintToString(order));
        std::array<IDispatchPtr, 3> objects = {CreateFromModule(kXCABEngine), nullptr, nullptr};
        objects[1] = ObjectOf(ComMethod(objects[0], engineOpenCAB, file.c_str()));
        objects[2] = ObjectOf(ComGet(objects[0], engineError));
        for (size_t step = 0; step < order.size(); ++step) {
            objects[order[step]] = nullptr;
            EXPECT_EQ(EngineModule().canUnloadNow(), step + 1 < order.size() ? S_FALSE : S_OK);
            if (objects[0]) {
                EXPECT_EQ(static_cast<LONG>(ComMethod(objects[0], engineCABVersion, "")), ver95);
            }
            if (objects[1]) {
                EXPECT_TRUE(ObjectOf(ComGet(objects[1], objectXCABEngine)));
            }
            if (objects[2]) {
                EXPECT_EQ(static_cast<LONG>(ComGet(objects[2], errorNumber)), 0);
            }
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

}  // namespace
