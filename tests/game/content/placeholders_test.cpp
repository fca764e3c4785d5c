// The stand-in templates: every fixed name is there afterwards, and a template
// that content built before is never replaced by a stand-in.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/ObjectTemplate.h"
#include "game/content/Placeholders.h"
#include "game/content/TemplateNames.h"

TEST(PlaceholderTemplates, StandInOnlyForTheNamesNothingBuilt) {
    eng::TemplateRegistry::clear();
    const glm::vec3 built{1.0f, 2.0f, 3.0f};
    eng::TemplateRegistry::add(eng::ObjectTemplate{
        .name = "Enemy_Brute", .position = built, .build = [](eng::GameObject&) {}});

    game::registerPlaceholderTemplates();
    game::registerPlaceholderTemplates();  // a second call changes nothing

    for (std::string_view name : game::templates::kEnemies) EXPECT_TRUE(eng::TemplateRegistry::has(name)) << name;
    for (std::string_view name : game::templates::kArrows) EXPECT_TRUE(eng::TemplateRegistry::has(name)) << name;
    EXPECT_EQ(eng::TemplateRegistry::names().size(), 11u);
    ASSERT_NE(eng::TemplateRegistry::find("Enemy_Brute"), nullptr);
    EXPECT_EQ(eng::TemplateRegistry::find("Enemy_Brute")->position, built);
    eng::TemplateRegistry::clear();
}
