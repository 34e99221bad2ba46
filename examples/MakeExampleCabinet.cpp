// An example client of the cabinet engine: it loads Tessaro40.so by file and,
// through the engine's automation interface alone (IDispatch calls by DISPID,
// the DISPIDs and identifiers from the engine's header Tessaro40.h), makes a
// cabinet with a component, two file groups and a few files, one group
// compressed and one plain, and saves it onto a new single-folder layout.
//
//     make_example_cabinet <path of Tessaro40.so> <folder>
//
// writes the source files under <folder>/sources and the cabinet, its data
// volume and layout.bin under <folder>/disk1 (base name "media": the header
// disk1/media1.hdr, the data volume disk1/media1.cab). It replaces nothing:
// a folder whose disk1 holds anything, or that holds one of the sources
// already, is refused and left as it is.
#include "Tessaro40.h"

#include "platform/ComCall.h"
#include "platform/Module.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace T = Tessaro40;

IDispatchPtr Object(const _variant_t& value) { return IDispatchPtr(value.pdispVal); }

IDispatchPtr Create(HMODULE engine, REFCLSID clsid) {
    using Entry = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
    auto getClassObject = reinterpret_cast<Entry>(GetProcAddress(engine, "DllGetClassObject"));
    IClassFactoryPtr factory;
    if (getClassObject == nullptr || FAILED(getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory))))
        _com_issue_error(REGDB_E_CLASSNOTREG);
    IDispatch* object = nullptr;
    const HRESULT result = factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&object));
    if (FAILED(result))
        _com_issue_error(result);
    IDispatchPtr created;
    created.Attach(object);
    return created;
}

struct Source {
    const char* group;
    const char* name;  // as the cabinet lists it, with its directory
    std::string content;
};

std::string Repeated(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += line;
    return text;
}

std::string Bytes(size_t size) {
    std::string bytes(size, '\0');
    unsigned value = 12345;
    for (char& byte : bytes) {
        value = value * 1103515245u + 12345u;
        byte = static_cast<char>(value >> 16);
    }
    return bytes;
}

constexpr char kUsage[] =
    "usage: make_example_cabinet <path of Tessaro40.so> <folder>\n"
    "\n"
    "Makes the example cabinet through the engine's automation interface: its\n"
    "five source files under <folder>/sources, the cabinet under <folder>/disk1\n"
    "(header media1.hdr, data volume media1.cab, layout.bin). A folder whose\n"
    "disk1 holds anything, or that holds one of the sources already, is refused\n"
    "and left as it is.\n";

const Source kSources[] = {
    {"Program Files", "bin\\tool.bin", Bytes(40000)},
    {"Program Files", "bin\\settings.conf", Repeated("option = value\n", 200)},
    {"Program Files", "readme.txt", "An example cabinet made through the engine's automation interface.\n"},
    {"Documents", "manual.txt", Repeated("Chapter text that compresses well.\n", 500)},
    {"Documents", "licence.txt", "Use it as you like.\n"},
};

fs::path SourcePath(const fs::path& folder, const Source& source) {
    std::string nativeName = source.name;
    for (char& ch : nativeName) {
        if (ch == '\\') ch = '/';
    }
    return folder / "sources" / nativeName;
}

bool IsThere(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

bool IsEmptyFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error)) && fs::is_empty(path, error) && !error;
}

// What the example would replace in the folder (a link counts as what is
// there); empty when nothing.
std::string WhatWouldBeReplaced(const fs::path& folder) {
    const fs::path disks = folder / "disk1";
    if (IsThere(disks) && !IsEmptyFolder(disks))
        return disks.string() + " is there and is no empty folder";
    for (const Source& source : kSources) {
        if (IsThere(SourcePath(folder, source)))
            return SourcePath(folder, source).string() + " is there";
    }
    return {};
}

// A new file with the content; an existing one is never written over.
bool WriteNewFile(const fs::path& file, const std::string& content) {
    std::FILE* stream = std::fopen(file.c_str(), "wbx");
    if (stream == nullptr)
        return false;
    const bool written = std::fwrite(content.data(), 1, content.size(), stream) == content.size();
    return std::fclose(stream) == 0 && written;
}

int Run(const fs::path& enginePath, const fs::path& folder) {
    if (const std::string replaced = WhatWouldBeReplaced(folder); !replaced.empty()) {
        std::fprintf(stderr, "make_example_cabinet: %s; the example would replace it. Nothing was changed: give a "
                             "folder without a cabinet.\n", replaced.c_str());
        return 1;
    }
    HMODULE engineModule = LoadLibraryA(enginePath.c_str());
    if (engineModule == nullptr) {
        std::fprintf(stderr, "cannot load %s\n", enginePath.c_str());
        return 2;
    }
    fs::create_directories(folder / "sources");
    fs::create_directories(folder / "disk1");
    IDispatchPtr engine = Create(engineModule, T::CLSID_XCABEngine);
    IDispatchPtr layoutManager = Create(engineModule, T::CLSID_LayoutManager);

    IDispatchPtr cabinet = Object(ComMethod(engine, T::IXCABEngine::NewCAB));
    IDispatchPtr components = Object(ComGet(cabinet, T::ICABFile::Components));
    IDispatchPtr data = Object(ComMethod(components, T::IComponents::Add, "<Data>"));
    IDispatchPtr program =
        Object(ComMethod(Object(ComGet(data, T::IComponent::SubComponents)), T::IComponents::Add, "Program"));
    IDispatchPtr groups = Object(ComGet(cabinet, T::ICABFile::FileGroups));
    IDispatchPtr references = Object(ComGet(program, T::IComponent::FileGroups));
    for (const char* name : {"Program Files", "Documents"}) {
        IDispatchPtr group = Object(ComMethod(groups, T::IFileGroups::Add, name));
        ComPut(group, T::IFileGroup::Compressed, _variant_t(std::string(name) == "Program Files"));
        // A component's file groups take the group itself.
        ComMethod(references, T::IFileGroupRefs::Add, static_cast<IDispatch*>(group));
        std::printf("file group \"%s\" (%s)\n", name, std::string(name) == "Program Files" ? "compressed" : "plain");
    }
    for (const Source& source : kSources) {
        const fs::path file = SourcePath(folder, source);
        fs::create_directories(file.parent_path());
        if (!WriteNewFile(file, source.content)) {
            std::fprintf(stderr, "make_example_cabinet: cannot make %s: %s\n", file.c_str(), std::strerror(errno));
            return 1;
        }
        IDispatchPtr group = Object(ComGet(groups, T::IFileGroups::Item, source.group));
        IDispatchPtr files = Object(ComGet(group, T::IFileGroup::Files));
        ComMethod(files, T::IFileItems::Add, source.name, file.c_str());
        std::printf("  %s <- %s (%zu bytes)\n", source.name, file.c_str(), source.content.size());
    }

    IDispatchPtr layout =
        Object(ComMethod(layoutManager, T::ILayoutManager::NewLayout, (folder / "disk1").c_str(), T::layoutSingle));
    ComMethod(cabinet, T::ICABFile::SaveAs, (folder / "disk1" / "media").c_str(), static_cast<IDispatch*>(layout));
    ComMethod(layout, T::ILayout::Save);
    std::printf("cabinet saved: %s\n", (folder / "disk1" / "media1.hdr").c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 3) {
        std::fputs(kUsage, stderr);
        return 1;
    }
    OleInitialize(nullptr);
    int code = 0;
    try {
        code = Run(argv[1], argv[2]);
    } catch (const fs::filesystem_error& error) {
        std::fprintf(stderr, "make_example_cabinet: %s\n", error.what());
        code = 1;
    } catch (const _com_error& error) {
        std::fprintf(stderr, "engine error 0x%08X: %s\n", static_cast<unsigned>(error.Error()),
                     static_cast<const char*>(error.Description()) ? static_cast<const char*>(error.Description())
                                                                   : "");
        code = 3;
    }
    OleUninitialize();
    return code;
}
