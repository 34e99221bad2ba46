// libFuzzer harness: any bytes as a program file and as a driver file. The
// version services either answer no version or a block whose every value the
// version query reads within the bytes handed out (buffers are exactly the
// size asked for, so a read past them is caught).
#include "FuzzFolder.h"
#include "tools/System.h"
#include "tools/SystemVXD.h"

#include "platform/Version.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Query(const std::vector<BYTE>& block, const std::string& subBlock) {
    LPVOID value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), subBlock.c_str(), &value, &length))
        return;
    const auto* bytes = static_cast<const BYTE*>(value);
    if (bytes < block.data() || bytes + length > block.data() + block.size())
        std::abort();  // a value outside the block
}

// The fixed part, the translations and, for each, the usual text values.
void QueryAll(const std::vector<BYTE>& block) {
    Query(block, "\\");
    Query(block, "\\VarFileInfo\\Translation");
    LPVOID value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length))
        return;
    for (UINT at = 0; at + 4 <= length; at += 4) {
        DWORD translation = 0;
        std::memcpy(&translation, static_cast<const BYTE*>(value) + at, 4);
        char table[16];
        std::snprintf(table, sizeof table, "%04X%04X", translation & 0xFFFF, translation >> 16);
        for (const char* key : {"FileVersion", "CompanyName", "FileDescription", "ProductVersion"})
            Query(block, std::string("\\StringFileInfo\\") + table + "\\" + key);
    }
}

void ProgramFile(LPCSTR path) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &handle);
    if (size == 0)
        return;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoA(path, handle, size, block.data()))
        std::abort();  // a size answered for a block that is not given
    QueryAll(block);
}

void DriverFile(LPCSTR path) {
    const DWORD size = CSystemVXD::GetVxdVersionInfoSize(path);
    if (size == 0)
        return;
    std::vector<BYTE> block(size);
    if (!CSystemVXD::GetVxdVersionInfo(path, size, block.data()))
        std::abort();
    QueryAll(block);
}

void Services(LPCSTR path) {
    DWORD ms = 0;
    DWORD ls = 0;
    CSystem::GetFileVersion(path, &ms, &ls);
    std::vector<LONG> languages;
    CSystem::QueryFileLanguages(path, languages);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzFolder folder("version-fuzz");
    const CString program = folder.Write("x.dll", data, size);
    const CString driver = folder.Write("x.vxd", data, size);
    ProgramFile(program);
    DriverFile(driver);
    Services(program);
    Services(driver);
    return 0;
}
