// Every shipped day level, played once headless by the bot from a new profile,
// under the sanitizers of this build: the battle ends (won or lost) and
// nothing is reported. Coarse frames keep each day to about a second.
#include <gtest/gtest.h>

#include <string>

#include "game/content/Content.h"
#include "game/design/Design.h"
#include "game/design/DesignLoader.h"
#include "support/RunBinary.h"
#include "support/TempStore.h"

namespace {

int shippedDays() {
    game::registerContent();
    const game::DesignLoadResult design = game::loadDesign(game::Design::defaultDir());
    return design.ok() ? static_cast<int>(design.data.levels.size()) : 1;
}

class EveryDay : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(EveryDay, PlaysToItsEndWithNothingReported) {
    testsupport::TempDir dir;
    const std::string errors = (dir.path() / "errors").string();
    const auto r = testsupport::runBowhold("autoplay --level " + std::to_string(GetParam()) +
                                               " --seed 1 --fixed-dt 0.05 --data-dir '" + (dir.path() / "data").string() +
                                               "'",
                                           errors);
    const std::string said = testsupport::readFile(errors);
    EXPECT_EQ(r.exitCode, 0) << r.out << said;
    EXPECT_TRUE(r.out.find(": won,") != std::string::npos || r.out.find(": lost,") != std::string::npos) << r.out;
    EXPECT_EQ(said.find("Sanitizer"), std::string::npos) << said;
    EXPECT_EQ(said.find("runtime error"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryDay, ::testing::Range(0, shippedDays()));
