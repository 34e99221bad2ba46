// A cabinet holding every file of a FileTree in one compressed group "Data",
// added and saved through the engine module as a client does, so that the
// files carry what a real save stores (their times, their digests). Its
// component lies below "<Data>", where vncab -l lists the groups.
// Needs TESSARO40_MODULE, as EngineClient.h.
#pragma once

#include "EngineClient.h"
#include "FileTree.h"

namespace bench {

// The cabinet folder/disk1/media1.hdr with its layout.bin.
inline fs::path WriteTreeCabinet(Engine& engine, const fs::path& folder, const FileTree& tree) {
    using namespace engine_client;
    const fs::path disk1 = folder / "disk1";
    const IDispatchPtr cabinet = engine.NewCabinet("<Data>");
    for (const fs::path& file : tree.files)
        Engine::Add(cabinet, file.filename().string(), tree.root / file);
    const IDispatchPtr layout = engine.Layout(disk1);
    ComMethod(cabinet, kCabinetSaveAs, Home(disk1 / "media").c_str(), layout);
    ComMethod(layout, kLayoutSave);
    return disk1 / "media1.hdr";
}

}  // namespace bench
