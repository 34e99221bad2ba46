// A save test whose vncab runs go under strace (InjectedRun.h): strace is
// there, the traced children skip leak checks, and work/ is made.
#pragma once

#include "InjectedRun.h"

#include "Tessaro/module/SaveClient.h"

#include <gtest/gtest.h>

class InjectedSaveTest : public save_client::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        ASSERT_FALSE(StraceProgram().empty()) << "strace is needed (.ci/install-deps installs it)";
        LetTracedChildrenSkipLeakChecks();
        std::filesystem::create_directories(m_root / "work");
    }
};
