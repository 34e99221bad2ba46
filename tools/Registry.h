// One open registry key under a root key. Every operation is one registry call
// and hands the registry's status back unchanged.
#pragma once

#include "platform/Base.h"
#include "platform/Registry.h"
#include "platform/String.h"
#include "tools/VNTools.h"

class VNTOOLS_API CRegistry {
public:
    CRegistry();
    explicit CRegistry(HKEY root);
    CRegistry(const char* subKey, HKEY root, bool create, DWORD access);
    // Takes over the other object's key, so each key is closed exactly once.
    CRegistry(CRegistry&& other) noexcept;
    CRegistry(const CRegistry&) = delete;
    ~CRegistry();

    // Takes over the other object's open key and root; the other object is left
    // without a key, and this object's own key is closed first.
    CRegistry& operator=(CRegistry& other);
    CRegistry& operator=(CRegistry&& other);

    // Opens subKey under the root; when that fails and create is non-zero, creates
    // it with the class "Options" and full access, whatever access was asked for.
    bool Open(const char* subKey, int create, DWORD access);
    DWORD GetSubKeysCount();

    LONG Write(const char* name, DWORD type, BYTE* data, DWORD size);
    LONG Read(const char* name, BYTE* data, DWORD size);
    LONG Enum(int index, CString& name, BYTE* data, DWORD size);
    LONG EnumKeys(int index, CString& name);
    LONG DeleteKey(const char* subKey);
    LONG DeleteValue(const char* name);

    int Read(const char* name, int defaultValue);
    LONG Read(const char* name, int* value, int defaultValue);
    LONG Write(const char* name, int value);
    // The text up to its first zero byte; defaultValue when the value cannot be read.
    CString Read(const char* name, const char* defaultValue);
    LONG Write(const char* name, const char* text);

    LONG WriteBinary(const CString& name, const BYTE* data, DWORD size) const;
    // The size of a REG_BINARY value; 0 for any other type or failure.
    DWORD ReadBinaryNumBytes(const CString& name) const;
    // size goes in as the buffer's size and comes out as the number of bytes read.
    void ReadBinary(const CString& name, BYTE* data, DWORD& size) const;

private:
    void Close();
    // A buffer for a name of the open key: the fixed 100 characters, or more when
    // the key holds a longer name, so no name cuts an enumeration short.
    DWORD NameBufferSize(bool subKeys);

    HKEY m_hKey = nullptr;
    HKEY m_hRootKey = HKEY_CURRENT_USER;
};
