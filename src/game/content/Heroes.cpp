#include "game/content/Heroes.h"

#include <array>
#include <string>

#include "engine/core/Scene.h"
#include "game/battle/PlayerManager.h"
#include "game/content/Arrows.h"
#include "game/content/Build.h"
#include "game/content/Humanoid.h"

namespace game::content {

namespace {

// Oskun: a burly bearded woodsman in a green hood. Mirova: a slender huntress
// with a red braid and a blue tunic. Tarsel: a tall silver-haired ranger in
// purple with a golden circlet and a cape.
HumanoidLook heroLook(int hero) {
    switch (hero) {
        case 1:
            return {.skin = rgb(0xf0c8a8), .shirt = rgb(0x2f6fb8), .pants = rgb(0x3a3f52), .boots = rgb(0x5a3a22),
                    .accent = rgb(0xc8431e), .height = 0.97f, .bulk = 0.85f, .headgear = Headgear::Braid,
                    .leftHand = HandItem::Bow, .eyes = rgb(0x2a6b3a)};
        case 2:
            return {.skin = rgb(0xe6c7a6), .shirt = rgb(0x5b3a8c), .pants = rgb(0x2c2440), .boots = rgb(0x1f1a2a),
                    .accent = rgb(0xd8c27a), .height = 1.08f, .bulk = 0.95f, .headgear = Headgear::Crown,
                    .leftHand = HandItem::Bow, .cape = true, .eyes = rgb(0x3a5a9a), .hair = rgb(0xd6dbe0)};
        default:
            return {.skin = rgb(0xd9a77e), .shirt = rgb(0x7a5230), .pants = rgb(0x4a3a28), .boots = rgb(0x2e2016),
                    .accent = rgb(0x3f7a3a), .height = 1.0f, .bulk = 1.2f, .headgear = Headgear::Hood,
                    .leftHand = HandItem::Bow, .beard = true, .eyes = rgb(0x2a1a10)};
    }
}

}  // namespace

std::string_view heroName(int hero) {
    static constexpr std::array<std::string_view, 3> names{"Oskun", "Mirova", "Tarsel"};
    return names[static_cast<std::size_t>(hero) % names.size()];
}

eng::GameObject& buildHero(eng::Scene& scene, int hero, const std::array<float, 3>& pathYaw) {
    eng::GameObject& root = scene.createObject(std::string(heroName(hero)));
    const HumanoidBones bones = buildHumanoid(root, heroLook(hero));
    // Draw stance: bow arm raised toward the path, string hand at the chest.
    bones.upperArmL->transform().setLocalEulerAngles({-80, 0, -10});
    bones.foreArmL->transform().setLocalEulerAngles({0, 0, 0});
    bones.upperArmR->transform().setLocalEulerAngles({-70, 0, 35});
    bones.foreArmR->transform().setLocalEulerAngles({-80, 0, 0});
    // The bow stands upright in the raised hand, whatever the arm's angle.
    if (eng::Transform* bow = bones.handL->transform().find("item")) bow->setLocalEulerAngles({80, 0, 10});

    auto& archer = root.addComponent<PlayerManager>();
    equipArcher(root, bones, archer, pathYaw);
    return root;
}

eng::GameObject& buildHeroFigure(eng::Scene& scene, int hero) {
    eng::GameObject& root = scene.createObject(std::string(heroName(hero)));
    const HumanoidBones bones = buildHumanoid(root, heroLook(hero));
    // At ease: the bow held low at the side, the other arm hanging.
    bones.upperArmL->transform().setLocalEulerAngles({-12, 0, -14});
    bones.upperArmR->transform().setLocalEulerAngles({0, 0, 10});
    bones.foreArmR->transform().setLocalEulerAngles({-15, 0, 0});
    return root;
}

eng::GameObject& buildFallenHero(eng::Scene& scene, int hero) {
    eng::GameObject& root = scene.createObject(std::string(heroName(hero)) + "_Fallen");
    const HumanoidLook look = heroLook(hero);
    eng::GameObject& body = child(root, "body", {0, 0.25f, 0}, {-88, 20, 0});
    const HumanoidBones bones = buildHumanoid(body, look);
    bones.upperArmL->transform().setLocalEulerAngles({0, 0, -70});
    bones.upperArmR->transform().setLocalEulerAngles({0, 0, 60});
    bones.thighL->transform().setLocalEulerAngles({0, 0, -12});
    bones.head->transform().setLocalEulerAngles({0, 35, 0});
    return root;
}

}  // namespace game::content
