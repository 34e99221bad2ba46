// The object model against a model of it: seeded random sequences of a
// client's calls through the engine module, each save checked (see
// support/ObjectModelRun.h). A few hundred steps run here; VN_MODEL_STEPS
// asks for more, VN_MODEL_SEED for one seed's run.
#include "Tessaro40Client.h"

#include "support/ObjectModelRun.h"
#include "support/TempFolder.h"

#include <cstdlib>

namespace {

constexpr int kSteps = 150;

int FromEnvironment(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

class ObjectModel : public TempTreeTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(ObjectModel, RandomCallsAgreeWithTheModel) {
    const unsigned seed = static_cast<unsigned>(FromEnvironment("VN_MODEL_SEED", static_cast<int>(GetParam())));
    const int steps = FromEnvironment("VN_MODEL_STEPS", kSteps);
    object_model::Run run(CreateFromModule(kXCABEngine), CreateFromModule(kLayoutManager), m_root);
    object_model::RandomChooser chooser(seed);
    for (int step = 0; step < steps && run.Failure().empty(); ++step)
        run.Step(chooser);
    EXPECT_EQ(run.Failure(), "") << "seed " << seed << ", the last calls:\n" << run.LogTail(25);
    EXPECT_GT(run.Saves(), 0);

}

INSTANTIATE_TEST_SUITE_P(Seeds, ObjectModel, ::testing::Values(1u, 2u, 3u));

}  // namespace
