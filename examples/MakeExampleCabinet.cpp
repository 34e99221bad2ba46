// An example client of the cabinet engine: it loads Tessaro40.so by file and,
// through the engine's automation interface alone (IDispatch calls by DISPID),
// makes a cabinet with a component, two file groups and a few files, one group
// compressed and one plain, and saves it onto a new single-folder layout.
//
//     make_example_cabinet <path of Tessaro40.so> <folder>
//
// writes the source files under <folder>/sources and the cabinet, its data
// volume and layout.bin under <folder>/disk1 (base name "media": the header
// disk1/media1.hdr, the data volume disk1/media1.cab).
#include "platform/ComCall.h"
#include "platform/Module.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr CLSID CLSID_XCABEngine = {0x471340C5, 0x6A34, 0x4191, {0x9A, 0x18, 0xEE, 0x68, 0xA1, 0xA9, 0x16, 0x9B}};
constexpr CLSID CLSID_LayoutManager = {0x5305656A, 0x54ED, 0x4B18, {0x87, 0x53, 0xC8, 0x9A, 0x8E, 0xE6, 0x4B, 0x3D}};

// The engine's DISPIDs that this client calls.
enum : DISPID {
    engineNewCAB = 2000,
    managerNewLayout = 2,
    layoutSave = 4,
    cabinetComponents = 0,
    cabinetFileGroups = 2,
    cabinetSaveAs = 13,
    collectionAdd = 1005,  // components and file groups, by name
    componentSubComponents = 0,
    componentFileGroups = 12,
    referencesAdd = 1,  // a component's file groups take the group itself
    groupFiles = 0,
    groupCompressed = 13,
    filesAdd = 2,
};
constexpr int32_t layoutSingle = 0;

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

int Run(const fs::path& enginePath, const fs::path& folder) {
    const Source sources[] = {
        {"Program Files", "bin\\tool.bin", Bytes(40000)},
        {"Program Files", "bin\\settings.conf", Repeated("option = value\n", 200)},
        {"Program Files", "readme.txt", "An example cabinet made through the engine's automation interface.\n"},
        {"Documents", "manual.txt", Repeated("Chapter text that compresses well.\n", 500)},
        {"Documents", "licence.txt", "Use it as you like.\n"},
    };
    fs::create_directories(folder / "sources");
    fs::create_directories(folder / "disk1");

    HMODULE engineModule = LoadLibraryA(enginePath.c_str());
    if (engineModule == nullptr) {
        std::fprintf(stderr, "cannot load %s\n", enginePath.c_str());
        return 2;
    }
    IDispatchPtr engine = Create(engineModule, CLSID_XCABEngine);
    IDispatchPtr layoutManager = Create(engineModule, CLSID_LayoutManager);

    IDispatchPtr cabinet = Object(ComMethod(engine, engineNewCAB));
    IDispatchPtr data = Object(ComMethod(Object(ComGet(cabinet, cabinetComponents)), collectionAdd, "<Data>"));
    IDispatchPtr program = Object(ComMethod(Object(ComGet(data, componentSubComponents)), collectionAdd, "Program"));
    IDispatchPtr groups = Object(ComGet(cabinet, cabinetFileGroups));
    IDispatchPtr references = Object(ComGet(program, componentFileGroups));
    for (const char* name : {"Program Files", "Documents"}) {
        IDispatchPtr group = Object(ComMethod(groups, collectionAdd, name));
        ComPut(group, groupCompressed, _variant_t(std::string(name) == "Program Files"));
        ComMethod(references, referencesAdd, static_cast<IDispatch*>(group));
        std::printf("file group \"%s\" (%s)\n", name, std::string(name) == "Program Files" ? "compressed" : "plain");
    }
    for (const Source& source : sources) {
        std::string nativeName = source.name;
        for (char& ch : nativeName) {
            if (ch == '\\') ch = '/';
        }
        const fs::path file = folder / "sources" / nativeName;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << source.content;
        IDispatchPtr files = Object(ComGet(Object(ComGet(groups, DISPID_VALUE, source.group)), groupFiles));
        ComMethod(files, filesAdd, source.name, file.c_str());
        std::printf("  %s <- %s (%zu bytes)\n", source.name, file.c_str(), source.content.size());
    }

    IDispatchPtr layout = Object(ComMethod(layoutManager, managerNewLayout, (folder / "disk1").c_str(), layoutSingle));
    ComMethod(cabinet, cabinetSaveAs, (folder / "disk1" / "media").c_str(), static_cast<IDispatch*>(layout));
    ComMethod(layout, layoutSave);
    std::printf("cabinet saved: %s\n", (folder / "disk1" / "media1.hdr").c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_example_cabinet <path of Tessaro40.so> <folder>\n");
        return 1;
    }
    OleInitialize(nullptr);
    int code = 0;
    try {
        code = Run(argv[1], argv[2]);
    } catch (const _com_error& error) {
        std::fprintf(stderr, "engine error 0x%08X: %s\n", static_cast<unsigned>(error.Error()),
                     static_cast<const char*>(error.Description()) ? static_cast<const char*>(error.Description())
                                                                   : "");
        code = 3;
    }
    OleUninitialize();
    return code;
}
