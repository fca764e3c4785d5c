// The first battle's teaching through the real "Game" scene: the hand until
// the first shot, once per profile, and the hint after two misses in a row.

#include <gtest/gtest.h>

#include "BattleInput.h"
#include "game/battle/AimTutorial.h"
#include "game/profile/RecordJson.h"
#include "support/DefaultRecords.h"

using namespace battletest;
using game::AimTutorial;
using game::PlayerData;

namespace {

// Plays real battles and drives the aiming lesson in two ways: mouse events that send off real
// shots, and direct shotLanded calls with a chosen landing point. Each case builds its own Battle
// and reaches the lesson through AimTutorial::Instance, which tutorial() dereferences, so a battle
// scene must be up first. Whether a battle teaches follows from ArrowFire and IsAimTaught in the
// profile, so that profile has to be in place before begin().
AimTutorial& tutorial() { return *AimTutorial::Instance; }

// A shot from the field with no bend: it leaves, flies and sticks in the ground.
void shootStraight(Battle& b) {
    // Each call queues one event and runs one frame, so press, move and release reach the game in
    // three separate frames, all at the same point.
    mouse(b, eng::PointerEvent::Type::Down, kField);
    mouse(b, eng::PointerEvent::Type::Move, kField);
    mouse(b, eng::PointerEvent::Type::Up, kField);
}

// The stored default line as a version without the member wrote it, with `arrowFire` shots.
std::string recordFromBefore(int arrowFire) {
    std::string line = testsupport::defaultPlayerLine;
    // The leading comma goes with the member, so the rest is still valid JSON. If the default line
    // ever loses this text, find gives npos and erase throws instead of quietly testing an
    // unchanged record.
    const std::string member = R"(,"IsAimTaught":false)";
    line.erase(line.find(member), member.size());
    const std::string shots = R"("ArrowFire":0)";
    // The opening quote keeps a longer name that merely ends in ArrowFire from matching. With 12
    // shots, "ArrowFire":0 becomes "ArrowFire":12.
    line.replace(line.find(shots), shots.size(), R"("ArrowFire":)" + std::to_string(arrowFire));
    return line;
}

// The default line with the member set.
std::string taughtRecord() {
    std::string line = testsupport::defaultPlayerLine;
    const std::string member = R"("IsAimTaught":false)";
    line.replace(line.find(member), member.size(), R"("IsAimTaught":true)");
    return line;
}

}  // namespace

TEST(AimTutorial, TeachesOnlyAProfileThatHasNeitherBeenTaughtNorFired) {
    const struct {
        const char* name;
        std::string stored;
        bool teaches;
    } cases[] = {
        {"a new profile", testsupport::defaultPlayerLine, true},
        {"a record from before the member, never fired", recordFromBefore(0), true},
        {"a record from before the member that has fired", recordFromBefore(12), false},
        {"taught, never fired", taughtRecord(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as true, so the check below passes only if the reader itself clears it.
        bool repaired = true;
        const auto read = game::fromJson<PlayerData>(c.stored, &repaired);
        ASSERT_TRUE(read.has_value());
        EXPECT_FALSE(repaired) << "a record without the member reads as it is";
        Battle b;
        b.singleKindLevel("Enemy_Grunt", 3);
        b.gm().playerData = *read;
        // With a trap in hand the battle can stop at the screen for laying traps; with none, play
        // starts at once and the hand can be judged.
        b.gm().playerData.weapon.Traps = {0, 0, 0};
        b.begin();
        b.run(0.5f);
        EXPECT_EQ(tutorial().teaching(), c.teaches);
        EXPECT_EQ(tutorial().handShown(), c.teaches) << "the hand shows from the start of play";
    }
}

TEST(AimTutorial, TheHandGoesWithTheFirstShotAndTheNextBattleTeachesNoMore) {
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 3);
    b.begin();
    b.run(0.5f);
    ASSERT_TRUE(tutorial().handShown());
    b.ui().BtnPause();
    b.begin();
    EXPECT_FALSE(tutorial().handShown()) << "not over the pause screen";
    b.ui().BtnBackPause();
    b.run(0.1f);
    ASSERT_TRUE(tutorial().handShown());

    shootStraight(b);
    EXPECT_EQ(b.gm().playerData.ArrowFire, 1) << "the hand takes no press: the shot left through it";
    EXPECT_FALSE(tutorial().handShown());
    EXPECT_TRUE(b.gm().playerData.IsAimTaught);
    b.run(1.0f);
    EXPECT_FALSE(tutorial().handShown()) << "not again in this battle";

    // The pause writes the profile; the restarted day reads it back.
    b.ui().BtnPause();
    EXPECT_TRUE(game::PlayerConfig::GetPlayerData().IsAimTaught);
    b.ui().BtnRestart();
    b.begin();
    b.begin();
    b.run(0.5f);
    // tutorial() dereferences Instance, so after the restart it is checked first, and a missing
    // one ends the test here.
    ASSERT_NE(AimTutorial::Instance.get(), nullptr);
    EXPECT_FALSE(tutorial().teaching());
    EXPECT_FALSE(tutorial().handShown());
}

TEST(AimTutorial, TwoMissesInARowBringTheHintAHitInBetweenDoesNot) {
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 3);
    b.begin();
    b.run(0.5f);
    // Two real shots into the ground before any enemy is out.
    shootStraight(b);
    ASSERT_TRUE(b.runUntil([&] { return tutorial().missesInARow() == 1; }, 3.0f)) << "the arrow reports its miss";
    b.run(1.0f);  // past the cool-down and the reload
    shootStraight(b);
    // Makes sure the second shot really left; otherwise the wait below would time out for a reason
    // that has nothing to do with the hint.
    ASSERT_EQ(b.gm().playerData.ArrowFire, 2);
    ASSERT_TRUE(b.runUntil([&] { return tutorial().hintShown(); }, 3.0f)) << tutorial().missesInARow();
    EXPECT_EQ(tutorial().missesInARow(), 0) << "counted afresh after the hint";
    b.ui().BtnPause();
    // The pause outlasts the hint's whole time by 0.1 seconds, so the hint can still be up only if
    // that time stands still under the pause. The same stretch of play then removes it.
    b.engine().runSeconds(AimTutorial::kHintSeconds + 0.1f, kFrame);
    EXPECT_TRUE(tutorial().hintShown()) << "it waits under the pause, to be read when play goes on";
    b.ui().BtnBackPause();
    b.engine().runSeconds(AimTutorial::kHintSeconds + 0.1f, kFrame);
    EXPECT_FALSE(tutorial().hintShown()) << "it goes after a while of play";

    // Only the count matters here, not the place. From zero: a miss makes 1, the hit clears it, a
    // miss makes 1 again, and the last miss makes 2 and brings the hint.
    const glm::vec3 ground{0.0f, 0.0f, 30.0f};
    tutorial().shotLanded(ground, false);
    tutorial().shotLanded(ground, true);
    tutorial().shotLanded(ground, false);
    EXPECT_FALSE(tutorial().hintShown()) << "a hit between two misses";
    tutorial().shotLanded(ground, false);
    EXPECT_TRUE(tutorial().hintShown());
}

TEST(AimTutorial, TheHintSaysWhichWayToChangeTheDraw) {
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 3);
    b.begin();
    ASSERT_TRUE(b.runUntil([&] { return b.alive() == 1; }, 5.0f));
    const glm::vec3 hero = b.gm().Players[0]->transform().position();
    const glm::vec3 enemy = b.enemies()[0]->transform().position();
    // Height is left out of both the direction and the reach, so the landing points below lie on
    // the level line from the hero through the enemy.
    const glm::vec3 towardEnemy = glm::normalize(glm::vec3(enemy.x - hero.x, 0.0f, enemy.z - hero.z));
    const float reach = glm::length(glm::vec2(enemy.x - hero.x, enemy.z - hero.z));
    const struct {
        const char* name;
        // For an enemy 20 units away the three shots land at 10, 28 and 20.5, so half a unit past
        // the enemy still counts as its range.
        float landedAt;  // horizontal distance from the hero
        const char* hint;
    } cases[] = {
        {"short of the enemy", reach * 0.5f, AimTutorial::kShortHint},
        {"past it", reach + 8.0f, AimTutorial::kLongHint},
        {"at its range", reach + 0.5f, AimTutorial::kLineHint},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec3 where = hero + towardEnemy * c.landedAt;
        // Two misses are needed for each hint, and the count starts afresh after it, so every case
        // begins from zero. No frame runs in this loop: the enemy stays where it was measured, and
        // the label must change within the call itself.
        tutorial().shotLanded(where, false);
        tutorial().shotLanded(where, false);
        EXPECT_EQ(b.ui().GamePlayScreen->transform().findDeep("tHint")->gameObject().getComponent<eng::ui::Text>()->text(),
                  c.hint);
    }
}
