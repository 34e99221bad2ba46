#include "tools/SystemShell.h"

#include "platform/Errors.h"

#include "support/VersionImages.h"

#include <gtest/gtest.h>

namespace {

using SystemShellTest = TempFolderTest;

// Without a desktop shell no verb is carried out: every call takes the
// failure path and leaves the thread's last error as it was.
TEST_F(SystemShellTest, NoVerbIsCarriedOutWithoutADesktop) {
    CString existing = WriteFile("readme.txt", Bytes{'h', 'i'}).c_str();
    CString missing = (m_folder / "missing.txt").c_str();
    for (const CString& path : {existing, missing}) {
        SetLastError(1234);
        EXPECT_FALSE(CSystemShell::ShowFileProperties(path, nullptr)) << static_cast<LPCSTR>(path);
        EXPECT_FALSE(CSystemShell::InvokeVerb(path, "open", nullptr)) << static_cast<LPCSTR>(path);
        EXPECT_EQ(GetLastError(), 1234u);
    }
}

} // namespace
