// What the engine tells a client, as the client reads it through IDispatch
// from Tessaro40.so on real folders: paths in the native form whatever form
// they came in (relative ones kept relative), the cause of a failed file call
// in Linux terms, and every invalid argument named with its member.
#include "SaveClient.h"

#include <cstring>

namespace {

using namespace save_client;

constexpr DISPID kManagerError = 1;
constexpr DISPID kOpenLayout = 3;
constexpr DISPID kNewLayoutEx = 4;
constexpr DISPID kDiskReservedBytes = 1;
constexpr DISPID kDiskFilesItem = 2;
constexpr DISPID kFilesClone = 4;
constexpr DISPID kCabinetRegistrySets = 7;
constexpr DISPID kSetHKCRKeys = 2;
constexpr DISPID kKeyValues = 2;
constexpr DISPID kValueData = 0;
constexpr DISPID kValueType = 1;
constexpr DISPID kComponentProperties = 23;
constexpr DISPID kPropertyValue = DISPID_VALUE;
constexpr int32_t kRegNumber = 4;

// A failure as the client meets it: the exception, then the error object of
// the engine or the layout manager that raised it.
struct Reported {
    LONG number = 0;
    std::string exception;
    std::string description;
    std::string systemError;
};

class EngineMessages : public SaveTest {
protected:
    Reported Failure(const std::function<void()>& call) {
        Reported reported;
        try {
            call();
            ADD_FAILURE() << "the call succeeded";
            return reported;
        } catch (const _com_error& error) {
            reported.exception = static_cast<const char*>(error.Description()) ? static_cast<const char*>(error.Description()) : "";
            const bool fromLayout = std::strcmp(static_cast<const char*>(error.Source()), "Layout Manager") == 0;
            const IDispatchPtr object = Dispatch(fromLayout ? ComGet(m_manager, kManagerError) : ComGet(m_engine, engineError));
            reported.number = ComGet(object, errorNumber).lVal;
            reported.description = Text(ComGet(object, errorDescription));
            reported.systemError = Text(ComGet(object, errorSystemError));
        }
        return reported;
    }

    // A cabinet of one file, a.txt, saved with its layout in disks.
    IDispatchPtr SavedCabinet() {
        IDispatchPtr cabinet = NewCabinet();
        AddComponent(cabinet, "Main", {"Program"});
        AddFiles(cabinet, {{"Program", {{"a.txt", "alpha"}}}});
        ComMethod(cabinet, cabSaveAs, Home("disks\\media").c_str(), static_cast<IDispatch*>(NewLayout("disks")), true);
        return cabinet;
    }

    IDispatchPtr FirstDisk(IDispatch* layout) { return Dispatch(ComGet(Dispatch(ComGet(layout, layoutDisks)), collItem, int16_t{1})); }
};

struct PathCase {
    const char* name;
    std::function<void()> call;
    LONG number;
    std::string description;
    std::string systemError;
};

TEST_F(EngineMessages, FailuresNamePathsNativelyWithTheirCause) {
    const IDispatchPtr cabinet = SavedCabinet();
    const IDispatchPtr item = Dispatch(ComGet(Files(cabinet, "Program"), filesItem, "a.txt"));
    WriteNative(m_root / "blocker", "a file where a folder should be");
    std::filesystem::create_directories(m_root / "folder");
    UsePaths(PathForm::relative);
    const std::string root = m_root.string();
    const auto extract = [&](const std::string& destination) {
        return [&item, destination] { ComMethod(item, fileExtractTo, destination.c_str()); };
    };
    const PathCase cases[] = {
        {"OpenCABNative", [&] { ComMethod(m_engine, engineOpenCAB, (root + "/x/missing1.hdr").c_str()); }, 103,
         "Could not open CAB file: '" + root + "/x/missing1.hdr'", "No such file or directory"},
        {"OpenCABHomeForm", [&] { ComMethod(m_engine, engineOpenCAB, Home("x\\missing1.hdr").c_str()); }, 103,
         "Could not open CAB file: '" + root + "/x/missing1.hdr'", "No such file or directory"},
        {"OpenCABRelative", [&] { ComMethod(m_engine, engineOpenCAB, "no-such-folder/none1.hdr"); }, 103,
         "Could not open CAB file: 'no-such-folder/none1.hdr'", "No such file or directory"},
        {"AddOfAMissingSource", [&] { ComMethod(Files(cabinet, "Program"), filesAdd, "n.txt", "nowhere/n.txt"); }, 105,
         "Could not find file 'nowhere/n.txt'", "No such file or directory"},
        {"OpenLayoutNative", [&] { ComMethod(m_manager, kOpenLayout, (root + "/none/layout.bin").c_str()); }, 147,
         "Could not load " + root + "/none/layout.bin", "No such file or directory"},
        {"OpenLayoutRelative", [&] { ComMethod(m_manager, kOpenLayout, "none/layout.bin"); }, 147,
         "Could not load none/layout.bin", "No such file or directory"},
        {"OpenLayoutOfAFolderWithout", [&] { ComMethod(m_manager, kOpenLayout, "folder"); }, 147,
         "Could not load folder/layout.bin", "No such file or directory"},
        {"ExtractOntoAFolder", extract(root + "/folder"), 134, "Could not open file '" + root + "/folder' for writing",
         "Is a directory"},
        {"ExtractBelowAFile", extract(root + "/blocker/a.txt"), 132,
         "Cannot write '" + root + "/blocker/a.txt': Not a directory", "Not a directory"},
        {"ExtractBelowAFileRelative", extract("blocker/b.txt"), 132, "Cannot write 'blocker/b.txt': Not a directory",
         "Not a directory"},
        {"SaveOfAFolderAsSource",
         [&] {
             ComMethod(Files(cabinet, "Program"), filesAdd, "folder.txt", (root + "/folder").c_str());
             ComMethod(cabinet, cabSave, static_cast<IDispatch*>(NewLayout("disks")));
         },
         133, "Could not open file '" + root + "/folder' for reading", "Is a directory"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Reported reported = Failure(c.call);
        EXPECT_EQ(reported.number, c.number);
        EXPECT_EQ(reported.description, c.description);
        EXPECT_EQ(reported.exception, c.description);
        EXPECT_EQ(reported.systemError, c.systemError);
        for (const std::string& text : {reported.description, reported.systemError})
            EXPECT_EQ(text.find("C:\\"), std::string::npos) << text;
    }
}

// Paths the engine answers are native; names stored in the cabinet keep
// their backslashes.
TEST_F(EngineMessages, PathPropertiesAreNative) {
    IDispatchPtr cabinet = NewCabinet();
    const IDispatchPtr loose = AddComponent(cabinet, "Loose", {"Program"});
    ComPut(loose, compDataAsFiles, true);
    ComPut(loose, compFolderOnCDROM, "loose\\deep");
    AddFiles(cabinet, {{"Program", {{"sub\\deep\\a.txt", "alpha"}}}});
    const IDispatchPtr layout = NewLayout("disks");
    ComMethod(cabinet, cabSaveAs, Home("disks\\media").c_str(), static_cast<IDispatch*>(layout), true);
    EXPECT_EQ(Text(ComGet(loose, compFolderOnCDROM)), "loose/deep");
    EXPECT_EQ(Text(ComGet(FirstDisk(layout), diskPath)), Native("disks"));

    cabinet = Open("disks\\media1.hdr");
    EXPECT_EQ(Text(ComGet(cabinet, cabPath)), Native("disks"));
    constexpr DISPID kFileDirectory = 1;
    EXPECT_EQ(Text(ComGet(Dispatch(ComGet(Files(cabinet, "Program"), filesItem, "sub\\deep\\a.txt")), kFileDirectory)),
              "sub\\deep");
}

TEST_F(EngineMessages, OpenLayoutTakesTheFolderThatHoldsTheFile) {
    SavedCabinet();
    for (const std::string& folder : {Native("disks"), Native("disks") + "/", Home("disks")}) {
        SCOPED_TRACE(folder);
        const IDispatchPtr layout = Dispatch(ComMethod(m_manager, kOpenLayout, folder.c_str()));
        EXPECT_EQ(Text(ComGet(FirstDisk(layout), diskPath)), Native("disks"));
        EXPECT_EQ(ComGet(Dispatch(ComGet(FirstDisk(layout), diskFiles)), 1).lVal, 2);
    }
}

struct ArgumentCase {
    const char* name;
    std::function<void()> call;
    std::string description;
};

// Each 119 says which member was given what; none carries a system text
// that some earlier call left behind.
TEST_F(EngineMessages, EveryInvalidArgumentNamesItsMemberAndWhatIsWrong) {
    const IDispatchPtr saved = SavedCabinet();
    const IDispatchPtr files = Files(saved, "Program");
    const std::string source = Source("data");
    // Reading the version of a program file that is none leaves a system
    // error behind.
    const std::string notAProgram = Source("MZ" + std::string(200, 'x'));
    // A new cabinet changed, then saved.
    const auto savedLater = [&](const std::function<void(IDispatch* cabinet, IDispatch* component)>& change) {
        return [&, change] {
            IDispatchPtr cabinet = NewCabinet();
            const IDispatchPtr component = AddComponent(cabinet, "Main", {"Program"});
            change(cabinet, component);
            ComMethod(cabinet, cabSaveAs, Home("later\\media").c_str(), static_cast<IDispatch*>(NewLayout("later")));
        };
    };
    const ArgumentCase cases[] = {
        {"SaveOfANewCabinet",
         [&] {
             IDispatchPtr cabinet = NewCabinet();
             AddComponent(cabinet, "Main", {"Program"});
             ComMethod(cabinet, cabSave, static_cast<IDispatch*>(NewLayout("new")));
         },
         "Invalid argument to Save: the cabinet was never saved or opened, so it has no name to be saved under; use "
         "SaveAs"},
        {"NumberValueThatIsNoNumber", savedLater([](IDispatch* cabinet, IDispatch*) {
             const IDispatchPtr set = Dispatch(ComMethod(Dispatch(ComGet(cabinet, kCabinetRegistrySets)), collAdd, "Set"));
             const IDispatchPtr key = Dispatch(ComMethod(Dispatch(ComGet(set, kSetHKCRKeys)), collAdd, "Key"));
             const IDispatchPtr value = Dispatch(ComMethod(Dispatch(ComGet(key, kKeyValues)), collAdd, "Count"));
             ComPut(value, kValueData, "abc");
             ComPut(value, kValueType, kRegNumber);
         }),
         "Invalid argument to Data: the registry value 'Count' is of type regNumber, and its data 'abc' is no number"},
        {"PropertyOfAnArrayKindNotStored", savedLater([](IDispatch*, IDispatch* component) {
             const IDispatchPtr property =
                 Dispatch(ComMethod(Dispatch(ComGet(component, kComponentProperties)), collAdd, "Colour"));
             SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
             _variant_t array;
             array.parray = SafeArrayCreate(VT_I4, 2, bounds);
             array.vt = VT_ARRAY | VT_I4;
             ComPut(property, kPropertyValue, array);
         }),
         "Invalid argument to Value: the property 'Colour' holds an array of 2 dimensions, which a cabinet cannot store"},
        {"QuickBuildNoTruthValue", [&] { ComMethod(m_engine, engineNewCAB, "perhaps"); },
         "Invalid argument to NewCAB: QuickBuild cannot be read as a truth value"},
        {"SaveLayoutNoTruthValue",
         [&] { ComMethod(saved, cabSaveAs, Home("w2\\media").c_str(), static_cast<IDispatch*>(NewLayout("w2")), "perhaps"); },
         "Invalid argument to SaveAs: SaveLayout cannot be read as a truth value"},
        {"GuidIndex", [&] { ComGet(saved, cabGUID, int16_t{9}); },
         "Invalid argument to GUID: the index 9 names no GUID of a cabinet (0 to 4)"},
        {"LongPassword", [&] { ComMethod(saved, cabNewPassword, "", std::string(300, 'p').c_str()); },
         "Invalid argument to NewPassword: the new password is longer than 256 bytes"},
        {"RootedName",
         [&] {
             ComMethod(files, filesAdd, "b.exe", notAProgram.c_str());
             ComMethod(files, filesAdd, "/x.txt", source.c_str());
         },
         "Invalid argument to Add: the file name '/x.txt' is rooted, has a drive, an empty unit or one of dots only "
         "('.', '..'), or has no file part"},
        {"NameWithAnUpUnit", [&] { ComMethod(files, filesAdd2, "..\\x.txt", source.c_str(), int32_t{0}); },
         "Invalid argument to Add2: the file name '..\\x.txt' is rooted, has a drive, an empty unit or one of dots "
         "only ('.', '..'), or has no file part"},
        {"NameWithADotUnit", [&] { ComMethod(files, filesAdd, "a\\.\\b.txt", source.c_str()); },
         "Invalid argument to Add: the file name 'a\\.\\b.txt' is rooted, has a drive, an empty unit or one of dots "
         "only ('.', '..'), or has no file part"},
        {"NameWithAnEmptyUnit", [&] { ComMethod(files, filesAdd2, "c\\\\d.txt", source.c_str(), int32_t{0}); },
         "Invalid argument to Add2: the file name 'c\\\\d.txt' is rooted, has a drive, an empty unit or one of dots "
         "only ('.', '..'), or has no file part"},
        {"DataLessNameWithADotUnit", [&] { ComMethod(files, filesAdd, "docs\\.\\", ""); },
         "Invalid argument to Add: the file name 'docs\\.\\' is rooted, has a drive, an empty unit or one of dots "
         "only ('.', '..'), or has no file part"},
        {"EmptyName", [&] { ComMethod(files, filesAdd, "", ""); }, "Invalid argument to Add: the file name is empty"},
        {"EmptyNameWithData", [&] { ComMethod(files, filesAdd2, "", source.c_str(), int32_t{0}); },
         "Invalid argument to Add2: the file name is empty"},
        {"CloneOfNoFileItem", [&] { ComMethod(files, kFilesClone, static_cast<IDispatch*>(saved)); },
         "Invalid argument to Clone: the object is not a file item of a cabinet"},
        {"ClusterSize", [&] { ComPut(NewLayout("c"), layoutClusterSize, int32_t{0}); },
         "Invalid argument to ClusterSize: the size 0 is not above 0"},
        {"DiskNumber", [&] { ComGet(Dispatch(ComGet(NewLayout("d"), layoutDisks)), collItem, int16_t{0}); },
         "Invalid argument to Item: the disk number 0 is below 1"},
        {"DiskFileIndex", [&] { ComGet(Dispatch(ComGet(FirstDisk(NewLayout("e")), diskFiles)), kDiskFilesItem, 1); },
         "Invalid argument to Item: the index 1 names no file of the disk, which lists none"},
        {"ReservedBytes", [&] { ComPut(FirstDisk(NewLayout("f", 100000)), kDiskReservedBytes, int32_t{200000}); },
         "Invalid argument to ReservedBytes: 200000 reserved bytes leave no room on a disk of 100000 bytes"},
        {"SizeHighWithoutSize",
         [&] { ComMethod(m_manager, kNewLayoutEx, Native("g").c_str(), kLayoutCustom, vtMissing, int32_t{1}); },
         "Invalid argument to NewLayoutEx: SizeHigh is given without Size"},
    };
    for (const ArgumentCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Reported reported = Failure(c.call);
        EXPECT_EQ(reported.number, 119);
        EXPECT_EQ(reported.description, c.description);
        EXPECT_EQ(reported.systemError, " ");
    }
}

// A failed call of the client's own, which leaves its cause behind in the
// thread's last error.
struct OwnFailure {
    const char* what;
    void (*fail)(const std::filesystem::path& existing);
};

const OwnFailure kOwnFailures[] = {
    {"a file made anew where one exists",
     [](const std::filesystem::path& existing) {
         const HANDLE file = CreateFileA(existing.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                         nullptr);
         ASSERT_EQ(file, INVALID_HANDLE_VALUE);
     }},
    {"a message the system has no text for",
     [](const std::filesystem::path&) {
         char text[64];
         ASSERT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0x7654321, 0, text, sizeof text, nullptr), 0u);
     }},
};

struct ClientErrorCase {
    const char* name;
    std::function<void()> call;
    LONG number;
    std::string description;
    std::string systemError = " ";
};

// Failures no system call caused: each tells the client an engine number and
// what went wrong, and its SystemError is the blank of "no system cause" (or
// the fault in the data read), never what the client's own last failed call
// left behind nor a message template. A layout that is none and an object
// whose cabinet is gone are among them; a cabinet just saved guards its own
// files as an opened one does.
TEST_F(EngineMessages, FailuresWithoutASystemCauseCarryANumberADescriptionAndNoStaleCause) {
    IDispatchPtr cabinet = SavedCabinet();
    // A file of a cabinet the client no longer holds.
    const IDispatchPtr orphan = [&] {
        const IDispatchPtr released = NewCabinet();
        AddComponent(released, "Main", {"Program"});
        AddFiles(released, {{"Program", {{"a.txt", "alpha"}}}});
        return Dispatch(ComGet(Files(released, "Program"), filesItem, "a.txt"));
    }();
    // Another cabinet, opened: each guards its own files, the saved one too.
    const Contents kept = {{"Program", {{"k.txt", "kept"}}}};
    const IDispatchPtr opened = SavedAndOpened(kept, "kept");
    std::filesystem::create_directories(m_root / "out");
    std::filesystem::create_hard_link(m_root / "disks" / "media1.hdr", m_root / "out" / "hard.hdr");
    std::filesystem::create_hard_link(m_root / "kept" / "media1.hdr", m_root / "out" / "kept.hdr");
    const std::string root = m_root.string();
    const auto refused = [&root](const char* destination, const char* file) {
        return "Invalid argument: '" + root + "/" + destination + "' is '" + root + "/" + file +
               "', one of a cabinet's own files";
    };
    // ExtractTo of the first file of the cabinet's group Program.
    const auto extractFrom = [&](const IDispatchPtr& from, const char* destination) {
        return [&, from, destination] {
            ComMethod(Dispatch(ComGet(Files(from, "Program"), filesItem, 1)), fileExtractTo, Home(destination).c_str());
        };
    };
    const auto saveOnto = [&](DISPID member, const _variant_t& layout) {
        return [&cabinet, member, layout] {
            if (member == cabSaveAs)
                ComMethod(cabinet, cabSaveAs, "elsewhere\\media", layout);
            else
                ComMethod(cabinet, cabSave, layout);
        };
    };
    const CRef<CEventSink> notALayout = CRef<CEventSink>::Adopt(new CEventSink);
    constexpr DISPID kFileDirectory = 1;
    const std::string noCabinet = "The object belongs to no cabinet: its cabinet is gone, or the object was removed from it";
    const ClientErrorCase cases[] = {
        {"ExtractOfTheOpenedCabinetOntoItsVolume", extractFrom(opened, "kept\\media1.cab"), 119,
         refused("kept/media1.cab", "kept/media1.cab")},
        {"ExtractOfTheOpenedCabinetThroughAHardLink", extractFrom(opened, "out\\kept.hdr"), 119,
         refused("out/kept.hdr", "kept/media1.hdr")},
        {"ExtractOfTheSavedCabinetOntoItsVolume", extractFrom(cabinet, "disks\\media1.cab"), 119,
         refused("disks/media1.cab", "disks/media1.cab")},
        {"ExtractOfTheSavedCabinetThroughAHardLink", extractFrom(cabinet, "out\\hard.hdr"), 119,
         refused("out/hard.hdr", "disks/media1.hdr")},
        {"ExtractOfTheSavedCabinetOntoItsHeader", extractFrom(cabinet, "disks\\media1.hdr"), 119,
         refused("disks/media1.hdr", "disks/media1.hdr")},
        {"SaveAsOntoTheCabinetItself", saveOnto(cabSaveAs, _variant_t(static_cast<IDispatch*>(cabinet))), 119,
         "Invalid argument to SaveAs: Layout is an ICABFile, not a layout"},
        {"SaveOntoTheLayoutManager", saveOnto(cabSave, _variant_t(static_cast<IDispatch*>(m_manager))), 119,
         "Invalid argument to Save: Layout is an ILayoutManager, not a layout"},
        {"SaveAsOntoAnObjectWithoutClusterSize", saveOnto(cabSaveAs, _variant_t(notALayout->GetIDispatch(FALSE))), 119,
         "Invalid argument to SaveAs: Layout answers no ClusterSize, so it is no layout"},
        {"SaveAsOntoAText", saveOnto(cabSaveAs, _variant_t("disks")), 119,
         "Invalid argument to SaveAs: Layout is Nothing or no automation object"},
        {"SaveOntoNothing", saveOnto(cabSave, _variant_t(static_cast<IDispatch*>(nullptr))), 119,
         "Invalid argument to Save: Layout is Nothing or no automation object"},
        {"ExtractOfAnItemWhoseCabinetIsGone", [&] { ComMethod(orphan, fileExtractTo, Home("out\\a.txt").c_str()); }, 120,
         noCabinet},
        {"DirectoryOfAnItemWhoseCabinetIsGone", [&] { ComGet(orphan, kFileDirectory); }, 120, noCabinet},
        {"CustomLayoutWithoutSize", [&] { ComMethod(m_manager, managerNewLayout, Home("custom").c_str(), kLayoutCustom); },
         145, "Unknown media size for media type 7"},
        {"LayoutIndexThatIsNone", [&] { ComMethod(m_manager, kOpenLayout, Native("broken").c_str()); }, 147,
         "Could not load " + root + "/broken/layout.bin", "The data is invalid."},
    };
    WriteNative(m_root / "broken" / "layout.bin", "no layout index");
    for (const OwnFailure& own : kOwnFailures) {
        for (const ClientErrorCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " after " + own.what);
            own.fail(m_root / "disks" / "media1.hdr");
            const Reported reported = Failure(c.call);
            EXPECT_EQ(reported.number, c.number);
            EXPECT_EQ(reported.description, c.description);
            EXPECT_EQ(reported.exception, c.description);
            EXPECT_EQ(reported.systemError, c.systemError);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(m_root / "out" / "a.txt"));
    EXPECT_EQ(ReadNative(m_root / "out" / "hard.hdr"), ReadNative(m_root / "disks" / "media1.hdr"));
    EXPECT_EQ(ReadNative(m_root / "out" / "kept.hdr"), ReadNative(m_root / "kept" / "media1.hdr"));
    EXPECT_FALSE(std::filesystem::exists(m_root / "elsewhere"));
    ExpectContents(Open("disks\\media1.hdr"), {{"Program", {{"a.txt", "alpha"}}}});
    ExpectContents(Open("kept\\media1.hdr"), kept);
}

}  // namespace
