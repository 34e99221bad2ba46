// The temporary folder a harness writes its input into, as a file of the name
// the reader looks for; made once per process and removed at its end.
#pragma once

#include "platform/Files.h"
#include "platform/String.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

class FuzzFolder {
public:
    explicit FuzzFolder(const char* prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_native = pattern;
    }
    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;
    ~FuzzFolder() { std::filesystem::remove_all(m_native); }

    // The input as the file name; answers its path in the home form.
    CString Write(const char* name, const uint8_t* data, size_t size) const {
        const std::filesystem::path path = m_native / name;
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            std::abort();
        std::fwrite(data, 1, size, file);
        std::fclose(file);
        std::string home;
        if (!ToHomePath(path.c_str(), home))
            std::abort();
        return home.c_str();
    }

    const std::filesystem::path& Native() const { return m_native; }

private:
    std::filesystem::path m_native;
};
