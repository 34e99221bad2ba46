// Every automation class of the engine linked here builds a sound member
// table, checked at once rather than at a client's first call.
#include "platform/Dispatch.h"

#include <gtest/gtest.h>

TEST(AutomationTables, EveryClassBuildsItsTable) {
    const std::vector<std::string> problems = disp::CheckTables();
    for (const std::string& problem : problems)
        ADD_FAILURE() << problem;
}
