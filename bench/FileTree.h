// The benchmarks' trees of files on disk, the same on every run: a tree of
// many files of mixed sizes in nested folders, and many tiny files. Every
// file's name is unique in its tree, so one file group can hold them all.
#pragma once

#include "MixedData.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace bench {

namespace fs = std::filesystem;

struct FileTree {
    fs::path root;
    std::vector<fs::path> files;  // relative to the root
    size_t bytes = 0;
};

constexpr size_t TREE_FILES = 2720;
constexpr size_t TREE_BYTES = 200 * 1024 * 1024;

namespace file_tree {

inline void WriteFile(const fs::path& file, const BYTE* data, size_t size) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        std::exit(1);
    }
}

// 8 folders, each with 4 below it, each with 3 below that: 136 folders.
inline std::vector<fs::path> NestedFolders() {
    std::vector<fs::path> folders;
    for (int top = 0; top < 8; ++top) {
        const fs::path first = "part" + std::to_string(top);
        folders.push_back(first);
        for (int middle = 0; middle < 4; ++middle) {
            const fs::path second = first / ("lib" + std::to_string(middle));
            folders.push_back(second);
            for (int bottom = 0; bottom < 3; ++bottom)
                folders.push_back(second / ("mod" + std::to_string(bottom)));
        }
    }
    return folders;
}

// Sizes spread evenly on a log scale from 1 KB to 4 MB, as in a tree of
// sources and programs, then scaled to the total.
inline std::vector<size_t> TreeSizes(size_t count, size_t total) {
    std::mt19937 random(2720);
    std::uniform_real_distribution<double> exponent(10.0, 22.0);
    std::vector<double> raw(count);
    double sum = 0;
    for (double& size : raw)
        sum += size = std::exp2(exponent(random));
    std::vector<size_t> sizes(count);
    size_t given = 0;
    for (size_t i = 0; i < count; ++i)
        given += sizes[i] = static_cast<size_t>(raw[i] * static_cast<double>(total) / sum);
    sizes.back() += total - given;
    return sizes;
}

}  // namespace file_tree

// The tree of `count` files and `total` bytes of mixed data (text and
// random bytes) in 136 nested folders, the files dealt out among them.
inline FileTree WriteFileTree(const fs::path& root, size_t count = TREE_FILES, size_t total = TREE_BYTES) {
    static const char* const extensions[] = {".c", ".h", ".txt", ".dll", ".dat", ".html", ".exe", ".ini"};
    const std::vector<fs::path> folders = file_tree::NestedFolders();
    for (const fs::path& folder : folders)
        fs::create_directories(root / folder);
    const std::vector<size_t> sizes = file_tree::TreeSizes(count, total);
    const Bytes data = MakeMixedData(total);
    FileTree tree{root, {}, total};
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "file%05zu%s", i, extensions[i % std::size(extensions)]);
        tree.files.push_back(folders[i % folders.size()] / name);
        file_tree::WriteFile(root / tree.files.back(), data.data() + at, sizes[i]);
        at += sizes[i];
    }
    return tree;
}

enum class TinyLayout { OneFolder, Spread };

// `count` files of a few dozen bytes each: all in the root, or 100 to a
// folder.
inline FileTree WriteTinyFiles(const fs::path& root, size_t count, TinyLayout layout) {
    constexpr size_t PER_FOLDER = 100;
    FileTree tree{root, {}, 0};
    fs::create_directories(root);
    for (size_t i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "tiny%06zu.txt", i);
        fs::path file = name;
        if (layout == TinyLayout::Spread) {
            char folder[32];
            std::snprintf(folder, sizeof folder, "dir%04zu", i / PER_FOLDER);
            if (i % PER_FOLDER == 0)
                fs::create_directory(root / folder);
            file = folder / file;
        }
        const std::string text = "tiny file " + std::to_string(i) + std::string(i % 40, '.') + "\n";
        file_tree::WriteFile(root / file, reinterpret_cast<const BYTE*>(text.data()), text.size());
        tree.files.push_back(file);
        tree.bytes += text.size();
    }
    return tree;
}

// vncab's ini file naming every file of the tree in one group, each name
// with its place under `folder`: the files to add from there, or where to
// extract them.
inline void WriteVNCabList(const fs::path& ini, const FileTree& tree, const char* group, const fs::path& folder) {
    std::ofstream out(ini, std::ios::binary);
    out << "[VNCAB Info]\r\nProduct=VNCAB\r\nVersion=2.0\r\n\r\n[" << group << "]\r\n";
    for (size_t i = 0; i < tree.files.size(); ++i)
        out << "File" << i + 1 << "=\"" << tree.files[i].filename().string() << "\",\""
            << (folder / tree.files[i]).string() << "\"\r\n";
}

}  // namespace bench
