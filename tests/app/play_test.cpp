// `bowhold` with no command where SDL can only draw offscreen (the tests' own
// driver, and what SDL falls back to with no display): no invisible window.
#include <gtest/gtest.h>

#include "support/RunBinary.h"
#include "support/TempStore.h"

TEST(Play, OnlyAnOffscreenDriverCountsAsNoDisplay) {
    testsupport::TempDir dir;
    auto r = testsupport::runBowhold("--log-level off --data-dir '" + dir.path().string() + "'");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("needs a display"), std::string::npos) << r.out;
}

TEST(Play, AnUnusableDataDirStopsWithTheReason) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.path() / "a file", "x");
    const std::string errors = (dir.path() / "errors").string();
    auto r = testsupport::runBowhold("--data-dir '" + (dir.path() / "a file" / "profile").string() + "'", errors);
    EXPECT_EQ(r.exitCode, 1);
    const std::string said = testsupport::readFile(errors);
    EXPECT_NE(said.find("cannot be opened: cannot create folder"), std::string::npos) << said;
    EXPECT_EQ(r.out.find("needs a display"), std::string::npos) << "no game, and no profile of another folder";
}
