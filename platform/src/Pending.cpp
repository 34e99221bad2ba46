// TEMPORARY local shim until h-handles is merged; never committed.
#include "platform/Pending.h"
#include "platform/Errors.h"
#include <cstdlib>
#include <cstring>
#include <string>
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR b, DWORD s) { const char* v = getenv(name); if (!v) { SetLastError(ERROR_ENVVAR_NOT_FOUND); return 0; } std::string t = v; if (t.size() + 1 > s) return t.size() + 1; std::strcpy(b, t.c_str()); return t.size(); }
#include "platform/Files.h"
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
static DWORD Out(const std::string& t, LPSTR b, DWORD s) { if (t.size() + 1 > s) return t.size() + 1; std::strcpy(b, t.c_str()); return t.size(); }
UINT GetWindowsDirectoryA(LPSTR b, UINT s) { return Out("C:\\usr\\lib", b, s); }
UINT GetSystemDirectoryA(LPSTR b, UINT s) { return Out("C:\\usr\\lib\\system", b, s); }
DWORD GetTempPathA(DWORD s, LPSTR b) { const char* t = getenv("TMPDIR"); std::string h; ToHomePath(t && *t ? t : "/tmp", h); if (h.back() != '\\') h += '\\'; return Out(h, b, s); }
UINT GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR name) {
  std::string folder = path; if (folder.back() != '\\') folder += '\\';
  for (UINT n = unique ? unique : 1; n <= 0xFFFF; ++n) { char x[16]; snprintf(x, sizeof x, "%X", n & 0xFFFF); std::string p = folder + std::string(prefix).substr(0, 3) + x + ".tmp";
    if (unique) { std::strcpy(name, p.c_str()); return n; }
    std::string nat; if (!ToNativePath(p.c_str(), nat)) return 0; int fd = open(nat.c_str(), O_CREAT|O_EXCL|O_WRONLY, 0644); if (fd >= 0) { close(fd); std::strcpy(name, p.c_str()); return n; } if (errno != EEXIST) { SetLastErrorFromErrno(); return 0; } }
  SetLastError(ERROR_FILE_EXISTS); return 0; }
