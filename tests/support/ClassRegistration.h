// Registers an in-process server in the registry store the way an installer
// would: HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32 = the module's path.
#pragma once

#include "platform/Guid.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

inline void RegisterInprocServer(REFCLSID clsid, const std::string& modulePath) {
    OLECHAR wide[40];
    ASSERT_GT(StringFromGUID2(clsid, wide, 40), 0);
    std::string key = "CLSID\\";
    for (const OLECHAR* unit = wide; *unit != 0; ++unit) key += static_cast<char>(*unit);
    key += "\\InprocServer32";
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, key.c_str(), &handle), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(modulePath.c_str()),
                             static_cast<DWORD>(modulePath.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(handle);
}
