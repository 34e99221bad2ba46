/*
 * Exercises a group's file collection through IDispatch calls by member number, on a cabinet that
 * has been saved and loaded again. The fixture stores two small files, and the tests look up,
 * replace, add, remove and enumerate against that loaded copy; only the folder limit test works on
 * the cabinet that was there before the load. Results travel as _variant_t, and Object and Text
 * take the object or the text out of them. Several tests depend on how long such a variant lives,
 * since an item exists only while something holds it.
 */
#include "FileCabinet.h"

#include "Tessaro/storage/StorageTestSupport.h"
#include "support/VersionImages.h"

#include <filesystem>
#include <functional>
#include <string>

namespace {

// DISPIDs of IFileItems.
enum : DISPID { idCount = 1, idAdd = 2, idRemove = 3, idItem = 5, idAdd2 = 6 };
// DISPIDs of IFileItem.
enum : DISPID { idFileVersion = 3, idAttributes = 4 };

class FileItemsTest : public FileModelTest {
protected:
    // Both files must be added before SaveAndLoad, because files is then taken from the loaded
    // copy. Their contents give the sizes that later tests count on: readme.txt has 3 bytes.
    void SetUp() override {
        FileModelTest::SetUp();
        IDispatch* group = AddGroup("Program");
        AddFile(group, "bin\\app.exe", "src/app.exe", "hello");
        AddFile(group, "readme.txt", "src/readme.txt", "abc");
        loaded = SaveAndLoad();
        files = Files(Group(*loaded, "Program"));
    }
    // Member 0 is an item's default value, which is its full name in the collection, folder
    // included.
    CString NameOf(const _variant_t& item) { return Text(ComGet(Object(item), 0)); }

    CRef<CCABFile> loaded;
    // A plain pointer that takes no reference of its own; it is null until SetUp has run.
    IDispatch* files = nullptr;
};

struct LookupCase {
    _variant_t index;
    const char* found;  // the item's Name, or nullptr
    // The expected error text, read only when found is null.
    const char* message;
};
// GoogleTest prints a parameter's raw bytes without this. The key is the same kind of text that
// the error messages show.
void PrintTo(const LookupCase& lookup, std::ostream* out) {
    *out << static_cast<LPCSTR>(CCABFileCollection::VariantToKey(lookup.index));
}

class FileItemsLookup : public FileItemsTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(FileItemsLookup, FindsByPositionOrNameWithoutCase) {
    const LookupCase& lookup = GetParam();
    // The named member and the default value must answer alike, in results as well as in errors.
    for (DISPID id : {DISPID(idItem), DISPID(DISPID_VALUE)}) {
        if (lookup.found) {
            EXPECT_EQ(NameOf(ComGet(files, id, lookup.index)), lookup.found);
            continue;
        }
        const auto [number, message] = Failure([&] { ComGet(files, id, lookup.index); });
        EXPECT_EQ(number, errItemNotInCollection);
        EXPECT_EQ(message, lookup.message);
    }
}

// Integers of either width are positions from 1 to 2, so 0 and 3 miss. The double 1.0 also misses,
// although position 1 exists, and is reported as '1'. A text must match the whole name, so
// "app.exe" does not find "bin\app.exe".
INSTANTIATE_TEST_SUITE_P(
    Indexes, FileItemsLookup,
    ::testing::Values(LookupCase{I4(1), "bin\\app.exe", nullptr}, LookupCase{I4(2), "readme.txt", nullptr},
                      LookupCase{_variant_t(short{2}), "readme.txt", nullptr},
                      LookupCase{"BIN\\APP.EXE", "bin\\app.exe", nullptr},
                      LookupCase{I4(3), nullptr, "Item not found in the collection: '3'"},
                      LookupCase{I4(0), nullptr, "Item not found in the collection: '0'"},
                      LookupCase{_variant_t(1.0), nullptr, "Item not found in the collection: '1'"},
                      LookupCase{"app.exe", nullptr, "Item not found in the collection: 'app.exe'"}));

TEST_F(FileItemsTest, AddingAListedNameReplacesTheFile) {
    // Holding the old item keeps its address in use, so the pointer comparison below cannot be
    // fooled by a new item at the same place.
    const _variant_t before = ComGet(files, idItem, "readme.txt");
    Write("src/other.txt", "longer text");
    const _variant_t added = ComMethod(files, idAdd, "README.TXT", Home("src/other.txt").c_str());
    // The name differs from the listed one only in case, so the count stays 2 instead of going to
    // 3.
    EXPECT_EQ(ComGet(files, idCount), I4(2));
    EXPECT_EQ(Object(ComGet(files, idItem, "readme.txt")), Object(added));
    EXPECT_NE(Object(added), Object(before));
    // "longer text" has 11 bytes where the old source had 3, and the name takes the spelling of
    // the Add call.
    EXPECT_EQ(ComGet(Object(added), 5), I4(11));
    EXPECT_EQ(Text(ComGet(Object(added), 0)), "README.TXT");
}

TEST_F(FileItemsTest, AMissingSourceChangesNothing) {
    const std::string missing = Home("src/none.txt");
    // The name is already listed, so a collection that dropped the old file before looking at the
    // source would lose it here. The count of 2 and the size of 3 show that it is kept.
    const auto [number, message] = Failure([&] { ComMethod(files, idAdd2, "readme.txt", missing.c_str(), I4(1)); });
    EXPECT_EQ(number, errFileDoesNotExist);
    EXPECT_EQ(message, CString("Could not find file '") + Native("src/none.txt").c_str() + "'");
    EXPECT_EQ(ComGet(files, idCount), I4(2));
    EXPECT_EQ(ComGet(Object(ComGet(files, idItem, "readme.txt")), 5), I4(3));
}

TEST_F(FileItemsTest, AnAddedFileTakesItsSourceFacts) {
    // 70000 does not fit 16 bits: a size cut to a WORD would come back as 4464. The value 0x10005
    // below tests member 16 in the same way, as it would be cut to 5.
    Write("src/data.bin", std::string(70000, 'd'));
    const _variant_t item = ComMethod(files, idAdd2, "data\\data.bin", Home("src/data.bin").c_str(), I4(0x10005));
    EXPECT_EQ(ComGet(Object(item), 5), I4(70000));
    EXPECT_EQ(ComGet(Object(item), 16), I4(0x10005));
    // The name given to Add2 is split at its backslash, into the folder in member 1 and the file
    // name in member 2.
    EXPECT_EQ(Text(ComGet(Object(item), 1)), "data");
    EXPECT_EQ(Text(ComGet(Object(item), 2)), "data.bin");
    EXPECT_FALSE(Text(ComGet(Object(item), 14)).IsEmpty());
}

// The version comes from a program's version resource, the attributes from
// the source as it is.
TEST_F(FileItemsTest, AnAddedFileTakesItsVersionAndAttributes) {
    // Each DWORD holds two version parts, high word first: 0x00010002 gives 1.2 and 0x00030004
    // gives 3.4.
    const Bytes program = PeImage(false, VersionBlockBytes(0x00010002, 0x00030004, true));
    Write("src/tool.exe", std::string(program.begin(), program.end()));
    Write("src/locked.txt", "locked");
    // With only the owner's read permission left, the source counts as read-only but can still be
    // read by Add. This has to come after Write, which needs to write the file.
    std::filesystem::permissions(Native("src/locked.txt"), std::filesystem::perms::owner_read);
    const struct {
        const char* source;
        const char* version;
        DWORD attributes;
    } cases[] = {{"src/tool.exe", "1.2.3.4", FILE_ATTRIBUTE_ARCHIVE},
                 {"src/locked.txt", "", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const _variant_t item = ComMethod(files, idAdd, c.source, Home(c.source).c_str());
        EXPECT_EQ(Text(ComGet(Object(item), idFileVersion)), c.version);
        EXPECT_EQ(ComGet(Object(item), idAttributes), I4(static_cast<int32_t>(c.attributes)));
    }
}

TEST_F(FileItemsTest, RemoveFindsTheNameWithoutCase) {
    ComMethod(files, idRemove, "BIN\\App.Exe");
    EXPECT_EQ(ComGet(files, idCount), I4(1));
    // readme.txt has moved from position 2 to position 1.
    EXPECT_EQ(NameOf(ComGet(files, idItem, I4(1))), "readme.txt");
    const auto [number, message] = Failure([&] { ComMethod(files, idRemove, "bin\\app.exe"); });
    EXPECT_EQ(number, errItemNotInCollection);
    EXPECT_EQ(message, "Item not found in the collection: 'bin\\app.exe'");
}

TEST_F(FileItemsTest, EnumerationMakesTheItemsAndAClonedEnumeratorGoesOn) {
    const _variant_t unknown = ComGet(files, DISPID_NEWENUM);
    IEnumVARIANT* enumerator = nullptr;
    // QueryInterface hands out a reference, which held takes over, so the enumerator is released
    // however the test ends. The assertion stops the test before a null pointer is used.
    ASSERT_EQ(unknown.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&enumerator)), S_OK);
    const CRef<IEnumVARIANT> held = CRef<IEnumVARIANT>::Adopt(enumerator);
    _variant_t first;
    ULONG fetched = 0;
    ASSERT_EQ(enumerator->Next(1, &first, &fetched), S_OK);
    EXPECT_EQ(NameOf(first), "bin\\app.exe");
    IEnumVARIANT* clone = nullptr;
    // Cloned after one item was fetched, so the clone starts at the second.
    ASSERT_EQ(enumerator->Clone(&clone), S_OK);
    const CRef<IEnumVARIANT> heldClone = CRef<IEnumVARIANT>::Adopt(clone);
    _variant_t rest[2];
    // Two items are asked for and one is left: Next fills one, says so in fetched and returns
    // S_FALSE, which is not an error here.
    EXPECT_EQ(clone->Next(2, rest, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    EXPECT_EQ(NameOf(rest[0]), "readme.txt");
    EXPECT_EQ(Object(rest[0]), Object(ComGet(files, idItem, I4(2))));
}

// An item made for a client lives while the client holds it: a listing that
// asks for every file in turn leaves no item behind, whichever way it asks.
TEST_F(FileItemsTest, AnItemLivesWhileAClientHoldsIt) {
    Write("src/new.txt", "new");
    const struct {
        const char* name;
        std::function<_variant_t()> ask;
    } cases[] = {
        {"Item", [&] { return ComGet(files, idItem, "readme.txt"); }},
        {"enumeration",
         [&] {
             const _variant_t unknown = ComGet(files, DISPID_NEWENUM);
             IEnumVARIANT* enumerator = nullptr;
             unknown.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&enumerator));
             const CRef<IEnumVARIANT> held = CRef<IEnumVARIANT>::Adopt(enumerator);
             _variant_t first;
             // The fetched count may be null because just one item is asked for. The enumerator is
             // released when the lambda returns, so the returned variant is what holds the item.
             enumerator->Next(1, &first, nullptr);
             return first;
         }},
        {"FindFiles", [&] { return ComGet(Keep(ComMethod(Group(*loaded, "Program"), 20, "*.*", I4(1))), idItem, I4(1)); }},
        {"Add", [&] { return ComMethod(files, idAdd, "new.txt", Home("src/new.txt").c_str()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared outside the block because it is needed after the item has been let go.
        LONG identification = 0;
        {
            const _variant_t item = c.ask();
            identification = ComGet(Object(item), 13);
            // While the item is held, a lookup by its name must give the same object and not a
            // second one.
            EXPECT_EQ(Object(ComGet(files, idItem, static_cast<LPCSTR>(NameOf(item)))), Object(item));
        }
        // By now item is destroyed, so its identification should lead nowhere. FindFiles is the
        // exception: the list it returned was passed to Keep and still holds its item.
        EXPECT_EQ(CFileItem::FromIdentification(static_cast<DWORD>(identification)) == nullptr,
                  std::string(c.name) != "FindFiles");
    }
    m_kept.clear();
}

// An added file comes back with every fact it was added with once its first
// item is gone, and what a client changes stays with the file when the
// client lets the item go, for a stored file as for an added one.
TEST_F(FileItemsTest, AnAddedFileKeepsItsFactsAndAChangeStays) {
    Write("src/new.txt", "four");
    // Comparing the whole report text checks many facts at once. It is copied into a std::string,
    // so it does not depend on the item.
    const auto reportOf = [&](const _variant_t& item) {
        return std::string(Text(ComGet(Keep(ComGet(Object(item), 1006)), 0)));
    };
    // The variant returned by Add2 is a temporary that ends with this statement, so the lookup
    // below has to answer from what the collection kept.
    const std::string report = reportOf(ComMethod(files, idAdd2, "sub\\new.txt", Home("src/new.txt").c_str(), I4(9)));
    EXPECT_NE(report.find("new.txt"), std::string::npos);
    EXPECT_EQ(reportOf(ComGet(files, idItem, "sub\\new.txt")), report);
    EXPECT_EQ(ComGet(Object(ComGet(files, idItem, "sub\\new.txt")), 16), I4(9));
    // Each change is made through a temporary item, and the second loop looks the items up again.
    // readme.txt stands for a stored file, sub\new.txt for an added one.
    for (const char* name : {"readme.txt", "sub\\new.txt"})
        ComPut(Object(ComGet(files, idItem, name)), idAttributes, I4(FILE_ATTRIBUTE_HIDDEN));
    for (const char* name : {"readme.txt", "sub\\new.txt"})
        EXPECT_EQ(ComGet(Object(ComGet(files, idItem, name)), idAttributes), I4(FILE_ATTRIBUTE_HIDDEN)) << name;
}

TEST_F(FileItemsTest, TheCabinetHoldsAtMost65535Folders) {
    CCABFile& fresh = *cabinet;
    // Each new name gets the next index, which equals the count before it, so the last index given
    // is 65534.
    for (DWORD i = static_cast<DWORD>(fresh.GetPathCount()); i < 65535; ++i)
        EXPECT_EQ(fresh.GetPathIndex(CString("f") + std::to_string(i).c_str()), i);
    // This name is new as long as the loop started above 1.
    EXPECT_EQ(ErrorOf([&] { fresh.GetPathIndex("f1"); }), errPathIndexLimit);
    // The same limit reaches a client through Add, because the name brings in the folder "new".
    EXPECT_EQ(Failure([&] { ComMethod(Files(Group(fresh, "Program")), idAdd, "new\\x.txt", ""); }).first,
              errPathIndexLimit);
}

}  // namespace
