// Loading whole cabinets written by our own header builder and volume writer:
// every collection and field as stored, the version gates, the path tables,
// the media password rule, damaged headers, and the cabinet's objects
// released in every order.
#include "FileCabinet.h"

#include "Tessaro/storage/StorageTestSupport.h"
#include "support/CabinetVolumes.h"

#include "platform/WeakRef.h"

#include <algorithm>
#include <clocale>
#include <string>
#include <vector>

namespace {

using namespace cabinet_volumes;
using Texts = std::vector<CString>;

constexpr DWORD kEngineVersionLS = 0x00020003;
constexpr DWORD kEngineOption = 0x44;
constexpr DWORD kPlatformLow = 0x00100000;
constexpr DWORD kPlatformHigh = 0x7;

// Joins the decimal values of i * seed % 997 for 3000 steps, so each seed gives different but
// repeatable bytes. Seed 7 starts "0", "7", "14", and at i = 143 the product 1001 wraps to 4.
Bytes Content(int seed) {
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += std::to_string(i * seed % 997);
    return Bytes(text.begin(), text.end());
}

// The sample cabinet of the header builder with a group of three files in
// folders of which two differ only in case.
Spec SampleSpec(DWORD version, DWORD engineVersionMS) {
    Spec spec;
    spec.options.version = version;
    spec.options.engineVersionMS = engineVersionMS;
    spec.groups = {{"Data", FileGroupRecord::Compressed, ""}};
    spec.paths = {"", "bin", "BIN"};
    // The last value of each file is its index in spec.paths: 0 is the empty path, 1 is "bin" and
    // 2 is "BIN". Reordering the paths moves the files.
    spec.files = {{"Data", "a.txt", Content(7), 0}, {"Data", "b.txt", Content(11), 1}, {"Data", "c.txt", Content(13), 2}};
    return spec;
}

// The GUID text of the builder's GUID slot index: byte i of the slots is i.
CString SampleGUID(int index) {
    BYTE b[16];
    for (int i = 0; i < 16; ++i)
        b[i] = static_cast<BYTE>(index * 16 + i);
    CString text;
    // The first three GUID fields are stored little-endian, so their bytes print in reverse, while
    // the last eight print as stored. Index 1 holds bytes 0x10 to 0x1f and gives
    // 13121110-1514-1716-1819-1a1b1c1d1e1f.
    text.Format("%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[3], b[2], b[1], b[0], b[5],
                b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

class CABFileLoadTest : public FileModelTest {
protected:
    IDispatch* Cabinet(CCABFile& of) { return of.GetIDispatch(FALSE); }
    IDispatch* Child(CCABFile& of, const char16_t* name) { return Keep(Get(Cabinet(of), name)); }
    // The names of a collection's items in order.
    Texts Names(IDispatch* collection) {
        Texts names;
        const LONG count = Get(collection, u"Count");
        // Collections count from 1, and DISPID_VALUE asks for their default member, so this is the
        // same as Item(i).
        for (LONG i = 1; i <= count; ++i)
            names.push_back(Text(Get(Keep(ComGet(collection, DISPID_VALUE, I4(i))), u"Name")));
        return names;
    }

    // The spec's cabinet written into the folder "cabinet"; its header's path.
    std::string WriteCabinet(const Spec& spec, const std::function<void(cabinet_image::Image&)>& edit = {}) {
        // The edit runs between building and writing, so what it changes in the header image
        // reaches the disk. An empty function tests false and leaves the header as built.
        cabinet_volumes::Cabinet stored = Make(spec, Native("sources"));
        if (edit)
            edit(stored.header);
        cabinet_volumes::Write(stored, Native("cabinet"));
        return Home("cabinet/" + stored.HeaderFile());
    }
    // Just the header file of the sample, as the header builder makes it.
    std::string WriteHeader(const cabinet_image::Options& options,
                            const std::function<void(cabinet_image::Image&)>& edit = {}) {
        // No volume is written beside this header, so it serves tests that only load and never
        // extract a file.
        cabinet_image::Image image = cabinet_image::Build(options);
        if (edit)
            edit(image);
        Write("header/media1.hdr", std::string(image.bytes.begin(), image.bytes.end()));
        return Home("header/media1.hdr");
    }
    // A refused load throws out of here, and the local reference then lets the new cabinet go.
    // Tests that expect an error therefore call Load themselves.
    CRef<CCABFile> LoadWith(const std::string& path, LPCSTR password) {
        CRef<CCABFile> loaded = NewCabinet();
        loaded->Load(path.c_str(), password);
        return loaded;
    }
};

// One row of the round trip: the versions to store, and whether the media and ARP details are
// expected back. Where a flag is false, the fields must read as empty text and not fail.
struct VersionGate {
    const char* name;
    DWORD version;
    DWORD engineVersionMS;
    bool mediaInfo;
    bool arpInfo;
};

void PrintTo(const VersionGate& gate, std::ostream* out) { *out << gate.name; }

class CABFileRoundTripTest : public CABFileLoadTest, public ::testing::WithParamInterface<VersionGate> {};

TEST_P(CABFileRoundTripTest, LoadsEveryCollectionAndField) {
    const VersionGate& gate = GetParam();
    // Copied into a string because a later setlocale call may overwrite the buffer it returned.
    // The last check of the test compares against it, to show that loading and extracting left the
    // process locale alone.
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    const Spec spec = SampleSpec(gate.version, gate.engineVersionMS);
    // These fields are patched into the finished image with nonzero values, so a loader that
    // skipped one and left it at zero would fail the checks below.
    const std::string path = WriteCabinet(spec, [](cabinet_image::Image& image) {
        image.Put32(CABHeader::EngineVersionLS.at, kEngineVersionLS);
        image.Put32(CABHeader::EngineOption.at, kEngineOption);
        image.Put32(image.Descriptor(CABDescriptor::PlatformLow.at), kPlatformLow);
        image.Put32(image.Descriptor(CABDescriptor::PlatformHigh.at), kPlatformHigh);
    });
    CRef<CCABFile> loaded = LoadWith(path, "");
    IDispatch* cabinet = Cabinet(*loaded);

    EXPECT_EQ(static_cast<LONG>(Get(cabinet, u"Version")), static_cast<LONG>(gate.version));
    EXPECT_EQ(Text(Get(cabinet, u"Name")), "media1.cab");
    EXPECT_EQ(Text(Get(cabinet, u"Path")), Native("cabinet").c_str());
    for (int16_t index = guidProject; index <= guidCAB; ++index)
        EXPECT_EQ(Text(Get(cabinet, u"GUID", index)), SampleGUID(index));
    // These two slots are compared as raw bytes, not as text. The first byte of slot 5 must be 80
    // and that of slot 6 must be 96, following the builder's index * 16 pattern.
    for (DWORD index : {5u, 6u})
        EXPECT_EQ(loaded->GetGUIDBytes(index)[0], index * 16);
    EXPECT_EQ(static_cast<LONG>(Get(cabinet, u"EngineVersionMS")), static_cast<LONG>(gate.engineVersionMS));
    EXPECT_EQ(static_cast<LONG>(Get(cabinet, u"EngineVersionLS")), static_cast<LONG>(kEngineVersionLS));
    EXPECT_EQ(static_cast<LONG>(Get(cabinet, u"EngineOption")), static_cast<LONG>(kEngineOption));
    EXPECT_EQ(Text(Get(cabinet, u"ProductName")), "Sample Product");
    // Not stored: they keep what a new cabinet has.
    EXPECT_EQ(static_cast<LONG>(Get(cabinet, u"Style")), 0);
    EXPECT_EQ(Text(Get(cabinet, u"EngineURL")), Text(Get(Cabinet(*NewCabinet()), u"EngineURL")));

    IDispatch* languages = Child(*loaded, u"Languages");
    ASSERT_EQ(static_cast<LONG>(Get(languages, u"Count")), 2);
    EXPECT_EQ(static_cast<LONG>(Get(languages, u"Item", I4(1))), 9);
    EXPECT_EQ(static_cast<LONG>(Get(languages, u"Item", I4(2))), 1036);
    IDispatch* platform = Child(*loaded, u"PlatformInfo");
    EXPECT_EQ(static_cast<LONG>(Get(platform, u"LowPart")), static_cast<LONG>(kPlatformLow));
    EXPECT_EQ(static_cast<LONG>(Get(platform, u"HighPart")), static_cast<LONG>(kPlatformHigh));
    IDispatch* media = Child(*loaded, u"MediaInfo");
    EXPECT_EQ(Text(Get(media, u"Version")), gate.mediaInfo ? "1.0" : "");
    EXPECT_EQ(Text(Get(media, u"ProductName")), gate.mediaInfo ? "Sample" : "");
    // This field has a later gate than the rest of the media details: at ver70 Version and
    // ProductName are present while TARGETDIR is still empty.
    EXPECT_EQ(Text(Get(media, u"TARGETDIR")), gate.version >= ver95 ? "C:\\Sample" : "");
    IDispatch* arp = Child(*loaded, u"ARPInfo");
    EXPECT_EQ(Text(Get(arp, u"Contact")), gate.arpInfo ? "Vantrel" : "");
    EXPECT_EQ(Text(Get(arp, u"DisplayIcon")), gate.arpInfo ? "app.exe,0" : "");

    IDispatch* subs = Child(*loaded, u"TextSubs");
    Texts subNames = Names(subs);
    // The names are stored in a hash table, so they are sorted before comparing and the test does
    // not depend on bucket order. The file groups below are treated alike.
    std::sort(subNames.begin(), subNames.end());
    EXPECT_EQ(subNames, (Texts{"A", "B"}));
    EXPECT_EQ(Text(Get(Keep(ComGet(subs, DISPID_VALUE, "B")), u"Value")), "value");

    Texts groups = Names(Child(*loaded, u"FileGroups"));
    std::sort(groups.begin(), groups.end());
    EXPECT_EQ(groups, (Texts{"Data", "Help", "Program"}));
    IDispatch* files = Files(Group(*loaded, "Data"));
    // A file's name is its stored path and its own name joined by a backslash, and the empty path
    // adds none. "bin" and "BIN" must stay apart here, which fails if loading merges paths by
    // case.
    EXPECT_EQ(Names(files), (Texts{"a.txt", "bin\\b.txt", "BIN\\c.txt"}));
    for (LONG i = 1; i <= 3; ++i) {
        const std::string out = "out/" + std::to_string(i);
        // Method 9 extracts the file to the given path. Comparing the bytes shows that the loaded
        // records lead to the right data in the volume, beyond the names alone.
        ComMethod(Keep(ComGet(files, DISPID_VALUE, I4(i))), 9, Home(out).c_str());
        // Collection items count from 1 and the vector from 0, hence the subtraction.
        const Bytes& content = spec.files[static_cast<size_t>(i - 1)].content;
        EXPECT_EQ(Read(out), std::string(content.begin(), content.end()));
    }
    EXPECT_EQ(loaded->GetMediaPassword(), "");
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), locale);
}

// The three rows step over the gates one at a time: ver60 has neither block, ver70 adds the media
// details and ver95 adds the ARP details.
INSTANTIATE_TEST_SUITE_P(Gates, CABFileRoundTripTest,
                         ::testing::Values(VersionGate{"ver60", ver60, 0x00060000, false, false},
                                           VersionGate{"ver70", ver70, 0x00070000, true, false},
                                           VersionGate{"ver95", ver95, 0x00070001, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Stored paths keep their positions even when they differ only in case; a
// lookup finds the later one and takes the spelling it is given.
TEST_F(CABFileLoadTest, PathTablesKeepStoredPositions) {
    CRef<CCABFile> loaded = LoadWith(WriteCabinet(SampleSpec(ver95, 0x00070001)), "");
    EXPECT_EQ(loaded->GetPathCount(), 3u);
    EXPECT_EQ(loaded->GetPathByIndex(1), "bin");
    EXPECT_EQ(loaded->GetPathByIndex(2), "BIN");
    EXPECT_EQ(loaded->GetPathIndex(""), 0);
    // "Bin" matches both stored spellings. The answer is 2, the later one, and slot 2 is respelled
    // to "Bin" while slot 1 keeps "bin", as the next two checks show.
    EXPECT_EQ(loaded->GetPathIndex("Bin"), 2);
    EXPECT_EQ(loaded->GetPathByIndex(2), "Bin");
    EXPECT_EQ(loaded->GetPathByIndex(1), "bin");
    // An unknown path is appended: the three stored paths hold 0 to 2, so the new one gets 3.
    EXPECT_EQ(loaded->GetPathIndex("doc"), 3);
    // Source paths live in a table of their own, so the first one gets 0 although the other table
    // already has four entries.
    EXPECT_EQ(loaded->GetSrcPathIndex("C:\\src"), 0);
    // After "doc" was added the valid indexes are 0 to 3, so 4 is the first one outside.
    EXPECT_EQ(ErrorOf([&] { loaded->GetPathByIndex(4); }), errCABCorrupted);
}

// Letters beyond ASCII fold by the layer's own case mapping, whatever the
// process's locale.
TEST_F(CABFileLoadTest, PathsFoldBeyondAscii) {
    // The escapes are the UTF-8 bytes of a lower-case and an upper-case A with diaeresis. Both
    // spellings must share index 0, and the slot then holds the one asked for last.
    EXPECT_EQ(cabinet->GetPathIndex("C:\\\xC3\xA4pfel"), 0);
    EXPECT_EQ(cabinet->GetPathIndex("C:\\\xC3\x84PFEL"), 0);
    EXPECT_EQ(cabinet->GetPathByIndex(0), "C:\\\xC3\x84PFEL");
}

class CABFilePathLimitTest : public CABFileLoadTest, public ::testing::WithParamInterface<bool> {};

// A full table refuses every further lookup, even of a path it holds.
TEST_P(CABFilePathLimitTest, HoldsAtMost65535Paths) {
    const bool source = GetParam();
    // The parameter picks the table, so one body checks the same limit for source paths and for
    // cabinet paths.
    const auto index = [&](const CString& path) {
        return source ? cabinet->GetSrcPathIndex(path) : cabinet->GetPathIndex(path);
    };
    // Each new path must get the next index, so 65535 paths fill 0 to 65534. The assertion stops
    // at the first mismatch rather than reporting thousands.
    for (DWORD i = 0; i < 65535; ++i)
        ASSERT_EQ(index(CString("p") + std::to_string(i).c_str()), i);
    // Caught by hand because the source and description are checked too, not just the number. "p7"
    // sits at index 7, so the refusal comes from the full table and not from a need to add.
    try {
        index("p7");
        FAIL() << "a full table answered";
    } catch (const _Error& refused) {
        EXPECT_EQ(refused.Number, errPathIndexLimit);
        EXPECT_EQ(refused.Source, source ? "GetSrcPathIndex" : "GetPathIndex");
        EXPECT_EQ(refused.Description, "The limit of 65535 paths used in CAB libary was exceeded");
    }
    if (!source) {
        // The refusal must leave the table as it was, with the last path still readable by index.
        EXPECT_EQ(cabinet->GetPathByIndex(65534), "p65534");
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, CABFilePathLimitTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "SourcePaths" : "Paths"); });

// One load of a header that stores one password while another is typed. An error of 0 means the
// load must succeed, and the adopted text is compared only then.
struct PasswordCase {
    const char* name;
    DWORD engineVersionMS;
    const char* stored;
    const char* typed;
    LONG error;
    const char* adopted;
};

void PrintTo(const PasswordCase& c, std::ostream* out) { *out << c.name; }

class CABFilePasswordTest : public CABFileLoadTest, public ::testing::WithParamInterface<PasswordCase> {};

// The typed password becomes the media password only when the header stores one.
TEST_P(CABFilePasswordTest, AdoptsOnlyAStoredPassword) {
    const PasswordCase& c = GetParam();
    cabinet_image::Options options;
    options.engineVersionMS = c.engineVersionMS;
    options.password = c.stored;
    const std::string path = WriteHeader(options);
    CRef<CCABFile> loaded = NewCabinet();
    // ErrorOf yields 0 when nothing is thrown, so this one line covers both accepted and refused
    // loads.
    EXPECT_EQ(ErrorOf([&] { loaded->Load(path.c_str(), c.typed); }), c.error);
    if (c.error == 0) {
        EXPECT_EQ(loaded->GetMediaPassword(), c.adopted);
    }
}

// The stored form goes with the engine version: the digest rows use 0x00070001 and the text rows
// 0x00070000. Both forms are tried with a match and with a mismatch.
INSTANTIATE_TEST_SUITE_P(
    Cases, CABFilePasswordTest,
    ::testing::Values(PasswordCase{"DigestStoredAndTyped", 0x00070001, "secret", "secret", 0, "secret"},
                      PasswordCase{"NoneStoredButOneTyped", 0x00070001, "", "typed", 0, ""},
                      PasswordCase{"NoneStoredNoneTyped", 0x00070001, "", "", 0, ""},
                      PasswordCase{"DigestStoredWrongTyped", 0x00070001, "secret", "wrong", errMediaPassword, ""},
                      PasswordCase{"TextStoredAndTyped", 0x00070000, "secret", "secret", 0, "secret"},
                      PasswordCase{"TextStoredNoneTyped", 0x00070000, "secret", "", errMediaPassword, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A named edit that breaks one thing in an otherwise sound header, so a refusal can be traced to
// that one field.
struct Damage {
    const char* name;
    std::function<void(cabinet_image::Image&)> edit;
};

void PrintTo(const Damage& d, std::ostream* out) { *out << d.name; }

class CABFileDamageTest : public CABFileLoadTest, public ::testing::WithParamInterface<Damage> {};

// The first node of the first bucket that has one in the hash table at head.
DWORD FirstNode(const cabinet_image::Image& image, DWORD head) {
    for (DWORD bucket = 0; bucket < kHashBuckets; ++bucket) {
        const DWORD node = LoadLE<DWORD>(&image.bytes[image.Descriptor(head + bucket * 4)]);
        if (node != 0)
            return node;
    }
    return 0;
}

TEST_P(CABFileDamageTest, IsRefusedAsCorrupted) {
    const std::string path = WriteHeader({}, GetParam().edit);
    CRef<CCABFile> loaded = NewCabinet();
    // A weak reference does not keep the cabinet alive. Once the test drops its own reference the
    // watch must read null, which fails if a load broken off halfway leaves objects holding the
    // cabinet.
    const CWeakRef<CCABFile> watch(loaded.Get());
    EXPECT_EQ(ErrorOf([&] { loaded->Load(path.c_str(), ""); }), errCABCorrupted);
    loaded = nullptr;
    EXPECT_EQ(watch.Get(), nullptr);
}

// Far past the end of these small headers, yet still positive as a signed 32-bit number, so it
// tests the upper bound and not a sign check.
constexpr DWORD kFarAway = 0x7FFFFFF0;

INSTANTIATE_TEST_SUITE_P(
    Headers, CABFileDamageTest,
    ::testing::Values(
        Damage{"TextSubChainComesBack",
               [](cabinet_image::Image& image) {
                   const DWORD node = FirstNode(image, image.layout.textSubs + TextSubTable::Hash.at);
                   // The node becomes its own successor, so a reader that follows Next until it
                   // finds 0 would never finish.
                   image.Put32(image.Descriptor(node + HashNode::Next.at), node);
               }},
        Damage{"FileGroupOutside",
               [](cabinet_image::Image& image) {
                   const DWORD node = FirstNode(image, CABDescriptor::FileGroupHash.at);
                   // The node itself stays readable and just the record it points to lies outside,
                   // so the check has to cover the value as well as the chain.
                   image.Put32(image.Descriptor(node + HashNode::Value.at), kFarAway);
               }},
        Damage{"LanguagesOutside",
               [](cabinet_image::Image& image) { image.Put16(image.Descriptor(CABDescriptor::LanguageCount.at), 0xFFFF); }},
        Damage{"PathTableOutside",
               [](cabinet_image::Image& image) { image.Put32(image.Descriptor(CABDescriptor::PathTable.at), kFarAway); }},
        Damage{"MediaInfoOutside",
               [](cabinet_image::Image& image) { image.Put32(image.Descriptor(CABDescriptor::MediaInfo.at), kFarAway); }},
        Damage{"ARPInfoOutside",
               [](cabinet_image::Image& image) { image.Put32(image.Descriptor(CABDescriptor::ARPInfo.at), kFarAway); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever the client lets go first, what it still holds answers a call or
// refuses it with an error; nothing reaches a released object.
TEST_F(CABFileLoadTest, ObjectsOutliveTheirCabinetInEveryReleaseOrder) {
    const std::string path = WriteCabinet(SampleSpec(ver95, 0x00070001));
    std::vector<std::string> order = {"cabinet", "engine", "group", "file", "subs"};
    // next_permutation visits every order only when it starts from the sorted one. Five names give
    // 120 rounds.
    std::sort(order.begin(), order.end());
    do {
        m_kept.clear();
        // Each round makes its own engine and error object instead of using the fixture's, because
        // the fixture would keep those alive and the "engine" step would release nothing.
        CRef<CCmdTarget> ownEngine = CRef<CCmdTarget>::Adopt(new CCmdTarget());
        CRef<CError> ownError = CRef<CError>::Adopt(new CError("CAB Engine"));
        CRef<CCABFile> loaded = CRef<CCABFile>::Adopt(new CCABFile(*ownEngine, *ownError));
        loaded->Load(path.c_str(), "");
        _variant_t groupHeld = ComGet(Child(*loaded, u"FileGroups"), DISPID_VALUE, "Data");
        // Member 0 of the group is its files collection, held only by a temporary until the end of
        // this statement. The second file is the one in "bin", so its directory needs the
        // cabinet's path table.
        _variant_t file = ComGet(Object(ComGet(Object(groupHeld), 0)), DISPID_VALUE, I4(2));
        _variant_t subs = Get(Cabinet(*loaded), u"TextSubs");
        // Drops the collections picked up on the way. From here the cabinet, engine, group, file
        // and text substitutions are held just by the locals that the steps below release.
        m_kept.clear();
        const auto poke = [&] {
            const bool cabinetHeld = loaded.Get() != nullptr;
            if (cabinetHeld) {
                EXPECT_EQ(Names(Child(*loaded, u"FileGroups")).size(), 3u);
            }
            // Clear turns a variant into VT_EMPTY, so an object that was already released is
            // skipped.
            if (file.vt == VT_DISPATCH) {
                const int failure = Failure([&] { Get(Object(file), u"Directory"); }).first;
                // The directory is the one answer fixed in advance: it must fail exactly when the
                // cabinet is gone. The calls after it may answer or fail, and what matters is that
                // they return at all.
                EXPECT_EQ(failure != 0, !cabinetHeld);
                Failure([&] { ComMethod(Object(file), 9, Home("released/b.txt").c_str()); });
                Failure([&] { Get(Object(file), u"Parent"); });
            }
            if (groupHeld.vt == VT_DISPATCH) {
                Failure([&] { Names(Keep(ComGet(Object(groupHeld), 0))); });
                Failure([&] { Get(Object(groupHeld), u"CABFile"); });
            }
            if (subs.vt == VT_DISPATCH)
                Failure([&] { Names(Object(subs)); });
            // Whatever the calls above fetched is let go here, or it would hold objects past the
            // next release step and hide the order being tested.
            m_kept.clear();
        };
        for (const std::string& released : order) {
            if (released == "cabinet")
                loaded = nullptr;
            else if (released == "engine")
                ownEngine = nullptr, ownError = nullptr;
            else if (released == "group")
                groupHeld.Clear();
            else if (released == "file")
                file.Clear();
            else
                subs.Clear();
            poke();
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

}  // namespace
