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
