/*
 * Answers the registry calls by translating handles, paths and buffers for a RegistryDatabase.
 * Work passes through Answer, which holds one lock, runs the call's lambda and turns a thrown
 * RegistryError into the returned code. Inside, the handle is resolved to an OpenRegistryKey,
 * which carries the database, the key's id and the access it was opened with; then the database
 * does the work, and the results are copied to the caller's pointers. The helpers report failure
 * by throwing, so they belong inside an Answer lambda.
 */
#include "platform/Registry.h"

#include "Calendar.h"
#include "RegistryHandles.h"

#include <cstring>
#include <mutex>
#include <new>

namespace {

// Leaves the lambda at once, so nothing after a failed check runs; Answer catches the error and
// returns its code.
[[noreturn]] void Fail(DWORD code) { throw RegistryError{static_cast<LONG>(code)}; }

// Runs one registry call under the store's lock and turns its failure into the
// code the call answers.
std::mutex& StoreLock() {
    // Created on first use, so a registry call made while other static objects are still being
    // built finds it ready.
    static std::mutex lock;
    return lock;
}

RegistryHandles& Handles() {
    static RegistryHandles handles;
    return handles;
}

// The lock is taken before Handles() is touched and kept until the code is known. It is not
// recursive: a lambda that called another registry function of this interface would lock it twice.
// Exceptions other than the two caught here pass on to the caller.
template <class Work>
LONG Answer(Work work) {
    std::lock_guard guard(StoreLock());
    try {
        work(Handles());
        return ERROR_SUCCESS;
    } catch (const RegistryError& error) {
        return error.code;
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    }
}

// The bits of right must all be present in the access recorded when the handle was opened; having
// some of them is not enough.
void Require(const OpenRegistryKey& key, REGSAM right) {
    if ((key.access & right) != right)
        Fail(ERROR_ACCESS_DENIED);
}

// A key path: names separated by backslashes. It may not start with one.
std::vector<std::string> KeyUnits(LPCSTR path) {
    std::vector<std::string> units;
    // A null path, like an empty one, gives no units and so names the open key itself.
    if (!path)
        return units;
    if (*path == '\\')
        Fail(ERROR_BAD_PATHNAME);
    for (const char* unit = path; *unit;) {
        const char* end = std::strchr(unit, '\\');
        const size_t length = end ? static_cast<size_t>(end - unit) : std::strlen(unit);
        if (length > 0)
            units.emplace_back(unit, length);
        // Steps over the name and its backslash, or, for the last name, onto the final zero that
        // ends the loop.
        unit += end ? length + 1 : length;
    }
    return units;
}

// A null name and an empty one mean the same value, the key's unnamed one. The view points into
// the caller's text and is valid as long as that is.
std::string_view ValueName(LPCSTR name) { return name ? name : ""; }

// Copies a name with its zero into a buffer of *size characters; *size becomes
// the name's length. ERROR_MORE_DATA when it does not fit (size left as it was).
void CopyName(const std::string& text, LPSTR buffer, LPDWORD size) {
    if (!buffer || !size)
        Fail(ERROR_INVALID_PARAMETER);
    // Equality fails too, because the zero needs a place: a name of 4 characters needs *size of at
    // least 5, and *size then becomes 4.
    if (*size <= text.size())
        Fail(ERROR_MORE_DATA);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    *size = static_cast<DWORD>(text.size());
}

// Copies value data into a buffer of *size bytes; without a buffer only the size
// is answered. *size becomes the data's size, also when it does not fit.
void CopyData(const std::vector<BYTE>& data, LPBYTE buffer, LPDWORD size) {
    // Without a size pointer the caller may still ask for the type alone, but a buffer of unknown
    // capacity is refused.
    if (!size) {
        if (buffer)
            Fail(ERROR_INVALID_PARAMETER);
        return;
    }
    // The capacity is saved before *size is overwritten. With 10 bytes of data and a capacity of
    // 4, *size becomes 10, the buffer stays untouched and ERROR_MORE_DATA follows.
    const DWORD capacity = *size;
    *size = static_cast<DWORD>(data.size());
    if (!buffer)
        return;
    if (capacity < data.size())
        Fail(ERROR_MORE_DATA);
    // An empty vector may have a null data pointer, which memcpy must not be given.
    if (!data.empty())
        std::memcpy(buffer, data.data(), data.size());
}

void StoreFileTime(LPFILETIME time, ULONGLONG value) {
    if (time)
        *time = FileTimeOfTicks(value);
}

// Null means that the caller does not want this result.
void StoreCount(LPDWORD target, DWORD value) {
    if (target)
        *target = value;
}

}  // namespace

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result) {
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    return Answer([&](RegistryHandles& handles) {
        // A local entry that starts from the parent's and is then changed: its key moves down the
        // path and its access becomes the one asked for, which Require checks in later calls. A
        // null subKey gives a second handle to the same key.
        OpenRegistryKey open = handles.Resolve(key);
        open.key = open.database->Find(open.key, KeyUnits(subKey));
        open.access = access;
        *result = handles.Add(std::move(open));
    });
}

LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
    return RegOpenKeyExA(key, subKey, 0, KEY_ALL_ACCESS, result);
}

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR keyClass, DWORD, REGSAM access, LPSECURITY_ATTRIBUTES,
                     PHKEY result, LPDWORD disposition) {
    if (!result || !subKey)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    return Answer([&](RegistryHandles& handles) {
        OpenRegistryKey open = handles.Resolve(key);
        bool created = false;
        // The right to create comes from the handle passed in, not from the access asked for. It
        // matters when a key on the path is missing; opening an existing one works without it.
        const bool mayCreate = (open.access & KEY_CREATE_SUB_KEY) != 0;
        open.key = open.database->Create(open.key, KeyUnits(subKey), keyClass ? keyClass : "", mayCreate, created);
        open.access = access;
        *result = handles.Add(std::move(open));
        // Written last, so a failed call leaves the caller's disposition as it was.
        StoreCount(disposition, created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY);
    });
}

LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
    // RegCreateKeyExA refuses a null subKey; the empty text makes it open the key itself.
    return RegCreateKeyExA(key, subKey ? subKey : "", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                           result, nullptr);
}

LONG RegCloseKey(HKEY key) {
    return Answer([&](RegistryHandles& handles) {
        if (!handles.Close(key))
            Fail(ERROR_INVALID_HANDLE);
    });
}

LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    // A null pointer with size 0 is accepted and stores an empty value.
    if (!data && size > 0)
        return ERROR_NOACCESS;
    return Answer([&](RegistryHandles& handles) {
        const OpenRegistryKey open = handles.Resolve(key);
        Require(open, KEY_SET_VALUE);
        open.database->SetValue(open.key, ValueName(name), type, data, size);
    });
}

LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
    return Answer([&](RegistryHandles& handles) {
        const OpenRegistryKey open = handles.Resolve(key);
        Require(open, KEY_QUERY_VALUE);
        const RegistryValue value = open.database->Value(open.key, ValueName(name));
        // Stored before the data is copied, so a caller whose buffer is too small still learns the
        // type along with the size.
        StoreCount(type, value.type);
        CopyData(value.data, data, size);
    });
}

LONG RegDeleteValueA(HKEY key, LPCSTR name) {
    return Answer([&](RegistryHandles& handles) {
        const OpenRegistryKey open = handles.Resolve(key);
        Require(open, KEY_SET_VALUE);
        open.database->DeleteValue(open.key, ValueName(name));
    });
}

LONG RegDeleteKeyA(HKEY key, LPCSTR subKey) {
    if (!subKey)
        return ERROR_INVALID_PARAMETER;
    return Answer([&](RegistryHandles& handles) {
        const OpenRegistryKey open = handles.Resolve(key);
        // With an empty subKey the open key itself is deleted. Other handles to it stay in the
        // table, and their later calls answer ERROR_KEY_DELETED.
        open.database->DeleteKey(open.key, KeyUnits(subKey));
    });
}

LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPDWORD type, LPBYTE data,
                   LPDWORD dataSize) {
    return Answer([&](RegistryHandles& handles) {
        const OpenRegistryKey open = handles.Resolve(key);
        Require(open, KEY_QUERY_VALUE);
        // Callers count index up from 0 until ERROR_NO_MORE_ITEMS. Deleting a value moves the
        // later ones down: after deleting index 0, the former index 1 is found at 0.
        const auto value = open.database->ValueAt(open.key, index);
        if (!value)
            Fail(ERROR_NO_MORE_ITEMS);
        CopyName(value->name, name, nameSize);
        StoreCount(type, value->type);
        CopyData(value->data, data, dataSize);
    });
}

LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR keyClass, LPDWORD classSize,
                   LPFILETIME lastWriteTime) {
    return Answer([&](RegistryHandles& handles) {
        const OpenRegistryKey open = handles.Resolve(key);
        Require(open, KEY_ENUMERATE_SUB_KEYS);
        const auto subKey = open.database->SubKeyAt(open.key, index);
        if (!subKey)
            Fail(ERROR_NO_MORE_ITEMS);
        // Copied first, so when the class does not fit, the name and its length have already been
        // written.
        CopyName(subKey->name, name, nameSize);
        if (keyClass)
            CopyName(subKey->keyClass, keyClass, classSize);
        StoreFileTime(lastWriteTime, subKey->written);
    });
}

LONG RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD nameSize) {
    // nameSize is this function's own copy; the length written back to it is dropped.
    return RegEnumKeyExA(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
}

LONG RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classSize, LPDWORD, LPDWORD subKeys, LPDWORD maxSubKeyLength,
                      LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                      LPDWORD securityDescriptorSize, LPFILETIME lastWriteTime) {
    return Answer([&](RegistryHandles& handles) {
        const OpenRegistryKey open = handles.Resolve(key);
        Require(open, KEY_QUERY_VALUE);
        const RegistryKeyInfo info = open.database->Info(open.key);
        // With a buffer the class is copied and must fit; without one its length alone is
        // answered. Lengths here leave out the zero, so a buffer for a name or class needs one
        // character more.
        if (keyClass)
            CopyName(info.keyClass, keyClass, classSize);
        else
            StoreCount(classSize, static_cast<DWORD>(info.keyClass.size()));
        StoreCount(subKeys, info.subKeys);
        StoreCount(maxSubKeyLength, info.maxSubKeyLength);
        StoreCount(maxClassLength, info.maxClassLength);
        StoreCount(values, info.values);
        StoreCount(maxValueNameLength, info.maxValueNameLength);
        StoreCount(maxValueLength, info.maxValueLength);
        StoreCount(securityDescriptorSize, 0);
        StoreFileTime(lastWriteTime, info.written);
    });
}
