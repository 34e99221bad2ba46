#include "tools/Registry.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr DWORD kNameBufferSize = 100;
char kOptionsClass[] = "Options";

// A text from a buffer that need not hold a zero: cut at the first zero, or at its end.
CString TextOf(const char* buffer, DWORD size) {
    const std::string_view bytes(buffer, size);
    return CString(buffer, static_cast<int>(std::min<size_t>(bytes.find('\0'), size)));
}

}  // namespace

CRegistry::CRegistry() = default;

CRegistry::CRegistry(HKEY root) : m_hRootKey(root) {}

CRegistry::CRegistry(const char* subKey, HKEY root, bool create, DWORD access) : m_hRootKey(root) {
    Open(subKey, create, access);
}

CRegistry::CRegistry(CRegistry&& other) noexcept : m_hKey(other.m_hKey), m_hRootKey(other.m_hRootKey) {
    other.m_hKey = nullptr;
}

CRegistry::~CRegistry() { Close(); }

CRegistry& CRegistry::operator=(CRegistry& other) {
    if (this != &other) {
        Close();
        m_hKey = other.m_hKey;
        m_hRootKey = other.m_hRootKey;
        other.m_hKey = nullptr;
    }
    return *this;
}

CRegistry& CRegistry::operator=(CRegistry&& other) { return *this = other; }

void CRegistry::Close() {
    if (m_hKey)
        RegCloseKey(m_hKey);
    m_hKey = nullptr;
}

bool CRegistry::Open(const char* subKey, int create, DWORD access) {
    Close();
    if (RegOpenKeyExA(m_hRootKey, subKey, 0, access, &m_hKey) == ERROR_SUCCESS)
        return true;
    return create && RegCreateKeyExA(m_hRootKey, subKey, 0, kOptionsClass, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                     nullptr, &m_hKey, nullptr) == ERROR_SUCCESS;
}

DWORD CRegistry::GetSubKeysCount() {
    DWORD count = 0;
    if (!m_hKey || RegQueryInfoKeyA(m_hKey, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return 0;
    return count;
}

LONG CRegistry::Write(const char* name, DWORD type, BYTE* data, DWORD size) {
    return RegSetValueExA(m_hKey, name, 0, type, data, size);
}

LONG CRegistry::Read(const char* name, BYTE* data, DWORD size) {
    return RegQueryValueExA(m_hKey, name, nullptr, nullptr, data, &size);
}

DWORD CRegistry::NameBufferSize(bool subKeys) {
    DWORD longestSubKey = 0;
    DWORD longestValueName = 0;
    RegQueryInfoKeyA(m_hKey, nullptr, nullptr, nullptr, nullptr, &longestSubKey, nullptr, nullptr, &longestValueName,
                     nullptr, nullptr, nullptr);
    const DWORD longest = subKeys ? longestSubKey : longestValueName;
    return longest < kNameBufferSize ? kNameBufferSize : longest + 1;
}

LONG CRegistry::Enum(int index, CString& name, BYTE* data, DWORD size) {
    std::vector<char> buffer(NameBufferSize(false), 0);
    DWORD nameSize = static_cast<DWORD>(buffer.size());
    const LONG status = RegEnumValueA(m_hKey, static_cast<DWORD>(index), buffer.data(), &nameSize, nullptr, nullptr,
                                      data, &size);
    name = TextOf(buffer.data(), static_cast<DWORD>(buffer.size()));
    return status;
}

LONG CRegistry::EnumKeys(int index, CString& name) {
    std::vector<char> buffer(NameBufferSize(true), 0);
    const LONG status =
        RegEnumKeyA(m_hKey, static_cast<DWORD>(index), buffer.data(), static_cast<DWORD>(buffer.size()));
    name = TextOf(buffer.data(), static_cast<DWORD>(buffer.size()));
    return status;
}

LONG CRegistry::DeleteKey(const char* subKey) { return RegDeleteKeyA(m_hKey, subKey); }

LONG CRegistry::DeleteValue(const char* name) { return RegDeleteValueA(m_hKey, name); }

int CRegistry::Read(const char* name, int defaultValue) {
    int value = defaultValue;
    Read(name, &value, defaultValue);
    return value;
}

LONG CRegistry::Read(const char* name, int* value, int defaultValue) {
    *value = defaultValue;
    return Read(name, reinterpret_cast<BYTE*>(value), sizeof(int));
}

LONG CRegistry::Write(const char* name, int value) {
    return Write(name, REG_DWORD, reinterpret_cast<BYTE*>(&value), sizeof value);
}

CString CRegistry::Read(const char* name, const char* defaultValue) {
    DWORD size = 0;
    if (RegQueryValueExA(m_hKey, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return defaultValue;
    std::vector<char> buffer(size);
    if (RegQueryValueExA(m_hKey, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
        ERROR_SUCCESS)
        return defaultValue;
    return TextOf(buffer.data(), size);
}

LONG CRegistry::Write(const char* name, const char* text) {
    return RegSetValueExA(m_hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                          static_cast<DWORD>(std::strlen(text) + 1));
}

LONG CRegistry::WriteBinary(const CString& name, const BYTE* data, DWORD size) const {
    if (!m_hKey)
        return ERROR_INVALID_HANDLE;
    return RegSetValueExA(m_hKey, name, 0, REG_BINARY, data, size);
}

DWORD CRegistry::ReadBinaryNumBytes(const CString& name) const {
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (!m_hKey || RegQueryValueExA(m_hKey, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_BINARY)
        return 0;
    return size;
}

void CRegistry::ReadBinary(const CString& name, BYTE* data, DWORD& size) const {
    // On failure nothing was read: a needed size must not pass for a count of bytes read.
    if (!m_hKey || RegQueryValueExA(m_hKey, name, nullptr, nullptr, data, &size) != ERROR_SUCCESS)
        size = 0;
}
