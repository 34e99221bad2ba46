// A fixture that gives every test a registry store of its own, in a temporary
// folder that goes away after the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class TempRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "registry-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        UseStore(m_folder / "registry.db");
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    static void UseStore(const std::filesystem::path& file) { setenv("VN_REGISTRY", file.c_str(), 1); }

    std::filesystem::path m_folder;
};
