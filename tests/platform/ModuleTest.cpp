/*
 * Checks string resources, module file names, library handles and load errors against what the
 * process and the dynamic loader report themselves. The string table registered at file scope
 * belongs to the test program, so its entries are looked up through the program's handle or
 * through null. Native paths are turned into the C: form before they are compared. Libraries are
 * shared by the whole process, so a test gives back with FreeLibrary the references it took.
 */
#include "platform/Errors.h"
#include "platform/Module.h"

#include <gtest/gtest.h>

#include <cstring>

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

// Its address is used too: the variable lies in the program's own image, which the lookup by
// address relies on.
constexpr UINT IDS_GREETING = 100;
constexpr UINT IDS_UMLAUTS = 101;
constexpr UINT IDS_EMPTY = 102;
// Left out of the table below, for the lookup that must fail.
constexpr UINT IDS_MISSING = 103;

// The literal is split before the "e" because a hex escape takes in all the hex digits that follow
// it. The string has 7 bytes: two letters, two characters of two bytes, and the "e".
VN_STRING_TABLE({IDS_GREETING, "Hello, %s"}, {IDS_UMLAUTS, "Gr\xC3\xBC\xC3\x9F" "e"}, {IDS_EMPTY, ""})

namespace {

std::string HomeForm(std::string nativePath) {
    for (char& ch : nativePath) ch = ch == '/' ? '\\' : ch;
    return "C:" + nativePath;
}

std::string ProgramPath() {
    char path[PATH_MAX];
    // readlink adds no final zero, so the length it returns sets the end of the string; a failure
    // gives an empty string.
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path));
    return std::string(path, length > 0 ? length : 0);
}

struct LoadedString {
    int length;
    std::string text;
};

// The buffer is filled with "x" and the text is read up to the first zero, so a missing terminator
// shows up as extra letters.
LoadedString Load(HINSTANCE module, UINT id, int size) {
    std::string buffer(size, 'x');
    int length = LoadStringA(module, id, buffer.data(), size);
    return {length, buffer.c_str()};
}

}  // namespace

TEST(Module, StringTableBelongsToTheProgram) {
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(vnStringTableRegistration.Module(), GetModuleHandleA(nullptr));
}

// The size counts the final zero, so at most size - 1 bytes of text fit. With size 4 there is room
// for 3 bytes, but the third would be half a character, so the text stops at 2. With size 7 both
// characters fit and only the "e" is lost.
TEST(Module, LoadStringCopiesAndCuts) {
    HINSTANCE program = GetModuleHandleA(nullptr);
    struct Case {
        const char* name;
        HINSTANCE module;
        UINT id;
        int size;
        int length;
        const char* text;
    } cases[] = {
        {"whole", program, IDS_GREETING, 100, 9, "Hello, %s"},
        {"NULL is the program", nullptr, IDS_GREETING, 100, 9, "Hello, %s"},
        {"exact fit", program, IDS_GREETING, 10, 9, "Hello, %s"},
        {"cut to size - 1", program, IDS_GREETING, 6, 5, "Hello"},
        {"size 1 leaves only the zero", program, IDS_GREETING, 1, 0, ""},
        {"multibyte whole", program, IDS_UMLAUTS, 7, 6, "Gr\xC3\xBC\xC3\x9F"},
        {"cut before a character that does not fit", program, IDS_UMLAUTS, 4, 2, "Gr"},
        {"empty string", program, IDS_EMPTY, 10, 0, ""},
    };
    for (const Case& test : cases) {
        LoadedString loaded = Load(test.module, test.id, test.size);
        EXPECT_EQ(loaded.length, test.length) << test.name;
        EXPECT_EQ(loaded.text, test.text) << test.name;
    }
}

TEST(Module, MissingStringGivesZero) {
    SetLastError(ERROR_SUCCESS);
    LoadedString loaded = Load(nullptr, IDS_MISSING, 10);
    EXPECT_EQ(loaded.length, 0);
    EXPECT_EQ(loaded.text, "");
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);

    // Another module has its own table: the program's strings are not found through it.
    HMODULE libc = GetModuleHandleA("libc.so.6");
    // GetModuleHandleA takes no reference, so there is nothing to free here.
    ASSERT_NE(libc, nullptr);
    EXPECT_EQ(Load(libc, IDS_GREETING, 10).length, 0);

    char buffer[4] = "abc";
    // With size 0 there is no room even for the zero, so the buffer must stay as it was.
    EXPECT_EQ(LoadStringA(nullptr, IDS_GREETING, buffer, 0), 0);
    EXPECT_STREQ(buffer, "abc");
}

TEST(Module, ProgramFileInHomeForm) {
    char name[MAX_PATH];
    std::string expected = HomeForm(ProgramPath());
    EXPECT_EQ(GetModuleFileNameA(nullptr, name, MAX_PATH), expected.size());
    EXPECT_EQ(name, expected);
    EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(nullptr), name, MAX_PATH), expected.size());
    EXPECT_EQ(name, expected);

    SetLastError(ERROR_SUCCESS);
    // When the name is cut, the result is the buffer size itself: 4 characters and the zero make
    // 5. A name that fits gives its length without the zero.
    EXPECT_EQ(GetModuleFileNameA(nullptr, name, 5), 5u);
    EXPECT_STREQ(name, expected.substr(0, 4).c_str());
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    std::string fileName = ProgramPath().substr(ProgramPath().rfind('/') + 1);
    EXPECT_EQ(GetModuleHandleA(fileName.c_str()), GetModuleHandleA(nullptr));
}

TEST(Module, LibraryIsReachedByOneHandle) {
    HMODULE library = LoadLibraryA("libm.so.6");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(GetModuleHandleA("libm.so.6"), library);
    EXPECT_EQ(GetModuleHandleA("LIBM.SO.6"), library);

    FARPROC cosine = GetProcAddress(library, "cos");
    ASSERT_NE(cosine, nullptr);
    Dl_info info;
    void* address;
    // Copies the bits, because C++ does not promise a conversion from a function pointer to void*.
    std::memcpy(&address, &cosine, sizeof(address));
    ASSERT_NE(dladdr(address, &info), 0);
    // The handle is the address at which the library is loaded.
    EXPECT_EQ(info.dli_fbase, library);
    EXPECT_DOUBLE_EQ(reinterpret_cast<double (*)(double)>(cosine)(0.0), 1.0);

    char name[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(library, name, MAX_PATH), 0u);
    char resolved[PATH_MAX];
    // The loader's name may lead through links, while the module's file name is expected with the
    // links resolved.
    ASSERT_NE(realpath(info.dli_fname, resolved), nullptr);
    EXPECT_EQ(name, HomeForm(resolved));

    // Only the library's own symbols: printf lives in the C library.
    SetLastError(ERROR_SUCCESS);
    // A plain dlsym on the library would also search the libraries it depends on, and so find
    // printf.
    EXPECT_EQ(GetProcAddress(library, "printf"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetProcAddress(library, "no_such_function"), nullptr);

    // Loaded again by its full path: the same handle, counted twice.
    HMODULE again = LoadLibraryA(resolved);
    EXPECT_EQ(again, library);
    // Two loads need two frees, though both gave the same handle.
    EXPECT_TRUE(FreeLibrary(again));
    EXPECT_TRUE(FreeLibrary(library));
}

TEST(Module, AnAddressFindsItsModule) {
    // UNCHANGED_REFCOUNT takes no reference, so what is found this way must not be freed.
    constexpr DWORD byAddress = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    HMODULE found = nullptr;
    EXPECT_TRUE(GetModuleHandleExA(byAddress, reinterpret_cast<LPCSTR>(&IDS_GREETING), &found));
    EXPECT_EQ(found, GetModuleHandleA(nullptr));

    // Counted: the caller gives the reference back.
    HMODULE library = LoadLibraryA("libm.so.6");
    ASSERT_NE(library, nullptr);
    FARPROC cosine = GetProcAddress(library, "cos");
    LPCSTR address;
    std::memcpy(&address, &cosine, sizeof(address));
    HMODULE held = nullptr;
    EXPECT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, address, &held));
    EXPECT_EQ(held, library);
    EXPECT_TRUE(FreeLibrary(held));
    EXPECT_TRUE(FreeLibrary(library));

    int local = 0;
    // Set to a value that is not null, to show that a failed lookup clears the result.
    found = library;
    EXPECT_FALSE(GetModuleHandleExA(byAddress, reinterpret_cast<LPCSTR>(&local), &found));
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(found, nullptr);
    found = library;
    // Pinning a module and leaving its count unchanged contradict each other, so the two flags
    // together are refused.
    EXPECT_FALSE(GetModuleHandleExA(byAddress | GET_MODULE_HANDLE_EX_FLAG_PIN, address, &found));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(found, nullptr);
    EXPECT_FALSE(GetModuleHandleExA(byAddress, address, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(Module, LoadFailures) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(LoadLibraryA("/no/such/folder/Tessaro40.so"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(LoadLibraryA("NoSuchModule.so"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);

    // An array and not a pointer to a literal, because mkdtemp writes the final name over the X's.
    char folder[] = "/tmp/vn-module-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string notALibrary = std::string(folder) + "/Tessaro40.so";
    FILE* file = fopen(notALibrary.c_str(), "w");
    ASSERT_NE(file, nullptr);
    fputs("not a shared object\n", file);
    fclose(file);
    // The file exists but is no library, which must be told apart from a file that is not found.
    EXPECT_EQ(LoadLibraryA(notALibrary.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
    unlink(notALibrary.c_str());
    rmdir(folder);

    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetModuleHandleA("NoSuchModule.so"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    // An address on the stack is not the handle of any module.
    int local = 0;
    EXPECT_FALSE(FreeLibrary(reinterpret_cast<HMODULE>(&local)));
    EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(&local), nullptr, 0), 0u);
}
