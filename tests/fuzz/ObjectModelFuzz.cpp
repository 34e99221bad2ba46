// libFuzzer harness: any bytes as a client's session with a cabinet's object
// model (support/ObjectModelRun.h): each byte a choice of the next call or of
// its arguments. Every call and every save must agree with the model; a save
// that must fail leaves the disk as it was.
#include "FuzzFolder.h"
#include "ObjectModelEngine.h"

#include "support/ObjectModelRun.h"

#include <cstdio>
#include <cstdlib>

namespace {

// A session of more steps finds nothing fewer steps would not, only slower.
constexpr int kMaxSteps = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzFolder folder("object-model-fuzz");
    const std::filesystem::path root = folder.Native() / "run";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    object_model::Run run(CreateInProcess(CCABEngine::factory), CreateInProcess(CLayoutManager::factory), root);
    object_model::BytesChooser chooser(data, size);
    for (int step = 0; step < kMaxSteps && run.Failure().empty() && run.Step(chooser); ++step) {
    }
    if (!run.Failure().empty()) {
        std::fprintf(stderr, "%s\nthe last calls:\n%s", run.Failure().c_str(), run.LogTail(30).c_str());
        std::abort();
    }
    return 0;
}
