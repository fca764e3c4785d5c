// The player is told when progress could not be saved: a battle's pause on a
// full device keeps the stored record and shows the notice above the screens.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "game/battle/ScreensFixture.h"
#include "game/profile/SaveNotice.h"
#include "support/FaultyVfs.h"
#include "support/TempStore.h"

using namespace screenstest;
using testsupport::FaultyVfs;

namespace {

// Steps `seconds` of real time (game time may stand still).
void runFor(Battle& b, float seconds) {
    // The wait is counted in frames handed to the engine, not on the game clock, so it also ends
    // while a pause holds the time scale at zero; a part of a frame left over becomes a whole one.
    for (float t = 0.0f; t < seconds; t += kFrame) b.engine().frame(kFrame);
}

}  // namespace

TEST(SaveNotice, APauseOnAFullDeviceKeepsTheStoredRecordAndTellsThePlayer) {
    FaultyVfs vfs;
    testsupport::TempDir dir;
    auto fileStore = eng::PreferenceStore::open(eng::PreferenceStore::defaultPath(dir.path()));
    ASSERT_TRUE(fileStore);
    Battle b;
    // setCurrent hands back the store it replaces; the battle's own is held here so that the last
    // line can put it back.
    auto battleStore = eng::PreferenceStore::setCurrent(std::move(fileStore));
    game::PlayerData before;
    before.Coins = 640;
    game::PlayerConfig::SetPlayerData(before);
    b.singleKindLevel("Enemy_Grunt", 5);
    b.gm().playerData = before;
    b.begin();
    ASSERT_TRUE(game::SaveNotice::Instance) << "the battle carries the notice";
    EXPECT_FALSE(b.shows("SaveNotice/banner"));

    // The shot makes the profile in memory differ from the stored one; without it the comparison
    // with `before` would hold even if the pause had written.
    b.ui().ArrowFire();
    // Added only now because the setup's own write of `before` has to succeed.
    vfs.add({FaultyVfs::Op::write, SQLITE_FULL});
    tap(b, "GamePlayScreen/BtnPause");
    ASSERT_TRUE(b.shows("PauseScreen"));
    EXPECT_TRUE(b.shows("SaveNotice/banner"));
    EXPECT_EQ(text(b, "SaveNotice/banner/tMessage"), "Your progress could not be saved: the device is full.");
    runFor(b, game::SaveNotice::kShowSeconds + 0.5f);
    EXPECT_FALSE(b.shows("SaveNotice/banner")) << "it goes after a while, also while paused";

    vfs.clear();
    EXPECT_EQ(stored(), before) << "nothing half-written, nothing replaced";
    tap(b, "PauseScreen/card/BtnBackPause");
    tap(b, "GamePlayScreen/BtnPause");
    EXPECT_FALSE(b.shows("SaveNotice/banner")) << "the next pause saves, and nothing is said";
    // The failed save left the shot in memory, so this second pause writes it and the stored count
    // goes from 0 to 1.
    EXPECT_EQ(stored().ArrowFire, 1);
    (void)eng::PreferenceStore::setCurrent(std::move(battleStore));
}

TEST(SaveNotice, AStoreThatCannotSaveIsToldAtOnce) {
    FaultyVfs vfs;
    testsupport::TempDir dir;
    const auto file = eng::PreferenceStore::defaultPath(dir.path());
    (void)eng::PreferenceStore::open(file);
    // The open above has already created the file, so this fault meets an existing save: open
    // still yields a store, but one that reports readOnly.
    vfs.add({FaultyVfs::Op::openReadOnly});
    auto readOnly = eng::PreferenceStore::open(file);
    ASSERT_TRUE(readOnly && readOnly->readOnly());
    Battle b;
    auto battleStore = eng::PreferenceStore::setCurrent(std::move(readOnly));
    b.singleKindLevel("Enemy_Grunt", 5);
    b.begin();
    EXPECT_TRUE(b.shows("SaveNotice/banner"));
    EXPECT_EQ(text(b, "SaveNotice/banner/tMessage"), "Your progress cannot be saved: the save file is read-only.");
    (void)eng::PreferenceStore::setCurrent(std::move(battleStore));
}
