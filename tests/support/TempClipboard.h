// Each test has a clipboard of its own, in its temporary folder.
#pragma once

#include "support/TempFolder.h"

#include <cstdlib>

class TempClipboardTest : public TempTreeTest {
protected:
    void SetUp() override {
        TempTreeTest::SetUp();
        setenv("VN_CLIPBOARD", (m_root / "clipboard").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("VN_CLIPBOARD");
        TempTreeTest::TearDown();
    }
};
