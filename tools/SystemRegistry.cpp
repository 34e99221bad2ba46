// CSystem: registry values and keys by path, number texts and system error texts.
#include "tools/System.h"

#include "tools/Registry.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

// The text of a value's bytes, up to its first zero or its last stored byte.
CVNPath TextOfBytes(const std::vector<char>& bytes) {
    const auto end = std::find(bytes.begin(), bytes.end(), '\0');
    return CVNPath(bytes.data(), static_cast<int>(end - bytes.begin()));
}

// Opens subkey for the action, runs it and closes the key; a failing status
// is left in the last-error state.
template <class Action>
bool WithOpenKey(HKEY root, const CVNPath& subkey, REGSAM access, Action action) {
    HKEY key = nullptr;
    LONG status = RegOpenKeyExA(root, subkey, 0, access, &key);
    if (status == ERROR_SUCCESS) {
        status = action(key);
        RegCloseKey(key);
    }
    if (status != ERROR_SUCCESS) CSystem::SetLastSystemError(static_cast<DWORD>(status));
    return status == ERROR_SUCCESS;
}

// A buffer that holds the longest child key name of key, MAX_PATH at least.
std::vector<char> SubKeyNameBuffer(HKEY key) {
    DWORD longest = 0;
    RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, &longest, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr);
    return std::vector<char>(std::max<size_t>(MAX_PATH, static_cast<size_t>(longest) + 1), '\0');
}

bool IsMadeOf(const CString& text, const char* characters) {
    return std::strspn(text, characters) == static_cast<size_t>(text.GetLength());
}

// The message as a template whose only insert is "%1": every other numbered
// insert is escaped, so that it stays as written and reads no argument.
CString KeepOtherInserts(const CString& message) {
    CString escaped;
    for (int index = 0; index < message.GetLength(); ++index) {
        const char ch = message[index];
        escaped += ch;
        if (ch != '%' || index + 1 >= message.GetLength()) continue;
        const char next = message[index + 1];
        const bool firstInsert = next == '1' && !(index + 2 < message.GetLength() && std::isdigit(
                                                      static_cast<unsigned char>(message[index + 2])));
        if (std::isdigit(static_cast<unsigned char>(next)) && !firstInsert) escaped += '%';
        if (next == '%') escaped += message[++index];
    }
    return escaped;
}

}  // namespace

bool CSystem::DoesKeyExist(HKEY root, CVNPath subkey) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

CVNPath CSystem::QueryRegistryValueString(HKEY root, CVNPath subkey, CVNPath name, CVNPath defaultValue) {
    CVNPath value = defaultValue;
    WithOpenKey(root, subkey, KEY_READ, [&](HKEY key) {
        DWORD size = 0;
        LONG status = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size);
        if (status != ERROR_SUCCESS) return status;
        std::vector<char> bytes(size);
        status = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(bytes.data()), &size);
        if (status != ERROR_SUCCESS) return status;
        bytes.resize(std::min<size_t>(size, bytes.size()));
        value = TextOfBytes(bytes);
        return status;
    });
    return value;
}

DWORD CSystem::QueryRegistryValueDWORD(HKEY root, CVNPath subkey, CVNPath name, DWORD defaultValue) {
    CRegistry key(root);
    if (!key.Open(subkey, false, KEY_READ)) return defaultValue;
    return static_cast<DWORD>(key.Read(name, static_cast<int>(defaultValue)));
}

DWORD CSystem::QueryRegistryValueBinSize(HKEY root, CVNPath subkey, CVNPath name) {
    CRegistry key(root);
    if (!key.Open(subkey, false, KEY_READ)) return 0;
    return key.ReadBinaryNumBytes(name);
}

bool CSystem::QueryRegistryValueBin(HKEY root, CVNPath subkey, CVNPath name, BYTE* buffer, DWORD size) {
    CRegistry key(root);
    if (!key.Open(subkey, false, KEY_READ)) return false;
    key.ReadBinary(name, buffer, size);
    return true;
}

bool CSystem::SetRegistryValueString(HKEY root, CVNPath subkey, CVNPath name, CVNPath value) {
    CRegistry key(root);
    return key.Open(subkey, true, KEY_ALL_ACCESS) && key.Write(name, static_cast<LPCSTR>(value)) == ERROR_SUCCESS;
}

bool CSystem::SetRegistryValueDWORD(HKEY root, CVNPath subkey, CVNPath name, DWORD value) {
    CRegistry key(root);
    return key.Open(subkey, true, KEY_ALL_ACCESS) && key.Write(name, static_cast<int>(value)) == ERROR_SUCCESS;
}

bool CSystem::SetRegistryValueBin(HKEY root, CVNPath subkey, CVNPath name, const BYTE* data, DWORD size) {
    CRegistry key(root);
    return key.Open(subkey, true, KEY_ALL_ACCESS) && key.WriteBinary(name, data, size) == ERROR_SUCCESS;
}

bool CSystem::EnumSubKeys(HKEY root, CVNPath subkey, CStringList& names) {
    return WithOpenKey(root, subkey, KEY_READ, [&](HKEY key) {
        std::vector<char> name = SubKeyNameBuffer(key);
        for (DWORD index = 0;
             RegEnumKeyA(key, index, name.data(), static_cast<DWORD>(name.size())) == ERROR_SUCCESS; ++index)
            names.AddTail(CString(name.data()));
        return static_cast<LONG>(ERROR_SUCCESS);
    });
}

bool CSystem::DeleteRegistryKey(HKEY root, CVNPath subkey, CVNPath name) {
    return WithOpenKey(root, subkey, KEY_ALL_ACCESS, [&](HKEY key) { return RegDeleteKeyA(key, name); });
}

bool CSystem::DeleteRegistryValue(HKEY root, CVNPath subkey, CVNPath name) {
    return WithOpenKey(root, subkey, KEY_ALL_ACCESS, [&](HKEY key) { return RegDeleteValueA(key, name); });
}

DWORD CSystem::ConvertHexStringToDecimalValue(CStringEx text) { return HexTextToValue(text); }

bool CSystem::IsValidDecimalValue(CString text) { return IsMadeOf(text, "0123456789"); }

bool CSystem::IsValidHexValue(CString text) {
    CString digits = CStringEx(text).RightChar('x');
    digits.MakeUpper();
    return IsMadeOf(digits, "0123456789ABCDEF");
}

CString CSystem::GetSystemErrorText(DWORD code, CString insert) {
    char* block = nullptr;
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                   nullptr, code, 0, reinterpret_cast<LPSTR>(&block), 0, nullptr);
    CString text = block != nullptr ? block : "";
    LocalFree(block);
    text.TrimRight();
    if (!insert.IsEmpty() && text.Find("%1") >= 0) {
        const CString message = KeepOtherInserts(text);
        text.FormatMessage(message, static_cast<LPCSTR>(insert));
    }
    return text;
}
