// Writes the seed corpus of the object-model fuzzing: the choices of seeded
// sessions, run against the engine as they are recorded, so that each seed
// replays its session call for call.
#include "FuzzFolder.h"
#include "ObjectModelEngine.h"
#include "SeedFolder.h"

#include "support/ObjectModelRun.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    const std::filesystem::path folder = SeedFolder(argc, argv);
    if (folder.empty())
        return 2;
    const FuzzFolder work("object-model-seeds");
    for (unsigned seed = 1; seed <= 8; ++seed) {
        const std::filesystem::path root = work.Native() / std::to_string(seed);
        std::filesystem::create_directories(root);
        object_model::Run run(CreateInProcess(CCABEngine::factory), CreateInProcess(CLayoutManager::factory), root);
        std::vector<uint8_t> choices;
        object_model::RandomChooser chooser(seed, &choices);
        for (int step = 0; step < 60 && run.Failure().empty(); ++step)
            run.Step(chooser);
        if (!run.Failure().empty()) {
            std::fprintf(stderr, "session %u: %s\n", seed, run.Failure().c_str());
            return 1;
        }
        WriteSeed(folder / ("session" + std::to_string(seed)), choices);
    }
    return 0;
}
