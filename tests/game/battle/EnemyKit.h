#pragma once
// Enemies released in the real "Game" scene, and hits called the way an arrow
// calls them.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "game/battle/BattleTags.h"

namespace battletest {

// Stands in for an arrow: the owner of the hit sequences it runs.
class ArrowStandIn final : public eng::Behaviour {};

// A battle whose first enemy (a grunt unless told) has just been released.
struct Released {
    explicit Released(const char* kind = "Enemy_Grunt", int count = 3) {
        b.singleKindLevel(kind, count);
        b.begin();
        b.run(2.05f);
        EXPECT_EQ(b.alive(), 1);
    }
    game::EnemyManager& enemy() { return *b.enemies().at(0); }
    Battle b;
};

// Runs one head, chest or leg hit the way the arrow does.
inline void hitPart(Battle& b, game::EnemyManager& e, char part) {
    if (part == 'c') {
        e.hit();
    } else {
        // The arrow runs the sequence on itself; an object of the scene stands in.
        auto& arrow = b.scene().createObject("arrow");
        arrow.setTag(game::kArrowTag);
        auto& runner = arrow.addComponent<ArrowStandIn>();
        runner.StartSequence(part == 'h' ? e.headShot(&arrow) : e.legHit());
    }
}

}  // namespace battletest
