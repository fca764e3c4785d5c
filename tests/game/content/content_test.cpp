// The content registration: every enemy and arrow template that the design
// records and the archer name is built, with its behaviour, and every template
// those behaviours spawn is there too. Nothing stands in for a missing one.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/ObjectTemplate.h"
#include "engine/runtime/Engine.h"
#include "game/battle/Arrow.h"
#include "game/battle/EnemyManager.h"
#include "game/battle/SkullMenBomb.h"
#include "game/content/Content.h"
#include "game/content/TemplateNames.h"
#include "game/design/Design.h"
#include "game/design/DesignLoader.h"

namespace {

namespace templates = game::templates;

// The enemy and arrow template names the shipped design records use.
struct NamesUsed {
    std::set<std::string> enemies, arrows;
};

NamesUsed shippedNames(const game::DesignData& d) {
    NamesUsed n;
    for (const auto& level : d.levels)
        for (const auto& e : level.LevelEnemies) n.enemies.insert(e.Prefab);
    for (const auto& c : d.challenges) {
        for (const auto& e : c.Enemies) n.enemies.insert(e.Prefab);
        n.arrows.insert(c.ArrowPrefab);
    }
    return n;
}

class Content : public ::testing::Test {
protected:
    void SetUp() override {
        eng::TemplateRegistry::clear();
        game::registerContent();
    }
    // A test may empty the registry; the next one in this process finds it whole.
    void TearDown() override { game::registerContent(); }
    // Copies `name` into the scene; fails the test when it is not registered.
    eng::GameObject& copy(const std::string& name) {
        eng::GameObject* go = engine.scene().instantiate(name);
        EXPECT_NE(go, nullptr) << "no template " << name;
        return go ? *go : engine.scene().createObject("missing " + name);
    }
    // A name a behaviour spawns by: empty (nothing spawned) or registered.
    static void expectBuilt(const std::string& name, const std::string& by) {
        EXPECT_TRUE(name.empty() || eng::TemplateRegistry::has(name)) << by << " spawns " << name << ", never registered";
    }
    eng::Engine engine{eng::EngineConfig{.seed = 1}};
};

TEST_F(Content, EveryEnemyTheDesignOrTheListNamesIsBuiltWithItsBehaviour) {
    const game::DesignLoadResult design = game::loadDesign(game::Design::defaultDir());
    ASSERT_TRUE(design.ok()) << design.error;
    std::set<std::string> names = shippedNames(design.data).enemies;
    names.insert(templates::kEnemies.begin(), templates::kEnemies.end());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        eng::GameObject& go = copy(name);
        auto* walker = go.getComponent<game::EnemyManager>();
        auto* bomber = go.getComponent<game::SkullMenBomb>();
        ASSERT_TRUE((walker != nullptr) != (bomber != nullptr)) << "one enemy behaviour on the root";
        if (walker) {
            EXPECT_FALSE(walker->ragdoll.empty());
            for (const std::string* spawned :
                 {&walker->ragdoll, &walker->bloodEffect, &walker->Trap, &walker->Explosion, &walker->iceFractured})
                expectBuilt(*spawned, name);
        } else {
            expectBuilt(bomber->Ragdoll, name);
            expectBuilt(bomber->Explosion, name);
        }
    }
}

TEST_F(Content, EveryArrowKindIsBuiltWithTheBehaviourOfItsId) {
    const game::DesignLoadResult design = game::loadDesign(game::Design::defaultDir());
    ASSERT_TRUE(design.ok()) << design.error;
    for (const std::string& name : shippedNames(design.data).arrows) {
        EXPECT_NE(std::find(templates::kArrows.begin(), templates::kArrows.end(), name), templates::kArrows.end())
            << "a challenge fires " << name << ", which is no arrow kind";
    }
    // By arrow id; the behaviour's own order differs (id 1 explodes, id 2 freezes).
    using T = game::arrowTypes;
    const T byId[] = {T::Normal, T::Explode, T::Freeze, T::Three, T::Fire, T::Strike};
    for (std::size_t id = 0; id < templates::kArrows.size(); ++id) {
        const std::string name(templates::kArrows[id]);
        SCOPED_TRACE(name);
        auto* arrow = copy(name).getComponent<game::Arrow>();
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->arrowType, byId[id]);
        expectBuilt(arrow->freezeArea, name);
        expectBuilt(arrow->explosion, name);
        expectBuilt(arrow->FireArea, name);
    }
}

TEST_F(Content, ARecordNamingATemplateNobodyBuiltStopsTheLoad) {
    // Without the registration the shipped records name templates nothing built.
    eng::TemplateRegistry::clear();
    const game::DesignLoadResult design = game::loadDesign(game::Design::defaultDir());
    EXPECT_FALSE(design.ok());
    EXPECT_NE(design.error.find("no object template named"), std::string::npos) << design.error;
}

}  // namespace
