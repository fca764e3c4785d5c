#pragma once
// Humanoid rigs of code-built meshes, shared by the heroes, the enemies and
// their fallen bodies. Every rig has the same bones with the same names, so a
// body can take an enemy's pose bone by bone:
//
//   hips ─┬ legs collider            (the legs' hit volume)
//         ├ thigh_L ─ shin_L         thigh_R ─ shin_R
//         └ spine ─ chest ─┬ neck ─ head ─ head_end   (the head's hit volume)
//                          ├ upperarm_L ─ forearm_L ─ hand_L
//                          ├ upperarm_R ─ forearm_R ─ hand_R
//                          └ shield                   (a tower shield's, when carried)
#include <glm/glm.hpp>

#include "engine/core/GameObject.h"

namespace game::content {

// Where the rig's trunk bones sit above their parents, per unit of
// HumanoidLook::height: the builder places them so, and clips that bend the
// trunk reckon with the same lengths.
namespace rig {
inline constexpr float kHipsHeight = 0.95f;    // the hips above the feet
inline constexpr float kSpineOnHips = 0.1f;    // the spine's root above the hips
inline constexpr float kChestOnSpine = 0.2f;   // the chest above the spine's root
inline constexpr float kNeckOnChest = 0.38f;   // the neck above the chest
inline constexpr float kHeadOnNeck = 0.06f;    // the head's root above the neck
// The spine's root to the head's.
inline constexpr float kSpineToHead = kChestOnSpine + kNeckOnChest + kHeadOnNeck;
}  // namespace rig

enum class Headgear { None, Hood, Helmet, Horns, Crown, Hair, Braid, Crest, StrawHat, GreatHelm, Mask };
// A tower shield is too tall to swing from a hand: it rides on the chest, in
// front of the body, and the arm of its side holds it from behind.
enum class HandItem { None, Club, Sword, Axe, Bow, Shield, Maul, Dagger, TowerShield };

struct HumanoidLook {
    glm::vec4 skin{0.85f, 0.68f, 0.52f, 1.0f};
    glm::vec4 shirt{0.4f, 0.3f, 0.2f, 1.0f};
    glm::vec4 pants{0.3f, 0.25f, 0.2f, 1.0f};
    glm::vec4 boots{0.2f, 0.14f, 0.1f, 1.0f};
    glm::vec4 accent{0.8f, 0.7f, 0.2f, 1.0f};  // belt, trims, headgear
    float height = 1.0f;                       // 1 is 1.8 units tall
    float bulk = 1.0f;                         // girth of torso and limbs
    Headgear headgear = Headgear::None;
    HandItem rightHand = HandItem::None;
    HandItem leftHand = HandItem::None;
    bool beard = false;
    bool cape = false;
    bool armour = false;  // plates on shoulders and chest
    glm::vec4 eyes{0.1f, 0.1f, 0.1f, 1.0f};
    glm::vec4 hair{0.0f};  // a cap of hair under any headgear; alpha 0 for none
};

struct HumanoidBones {
    eng::GameObject* hips = nullptr;
    eng::GameObject* legs = nullptr;  // "legs collider"
    eng::GameObject* thighL = nullptr;
    eng::GameObject* thighR = nullptr;
    eng::GameObject* shinL = nullptr;
    eng::GameObject* shinR = nullptr;
    eng::GameObject* spine = nullptr;
    eng::GameObject* chest = nullptr;
    eng::GameObject* neck = nullptr;
    eng::GameObject* head = nullptr;
    eng::GameObject* headEnd = nullptr;
    eng::GameObject* upperArmL = nullptr;
    eng::GameObject* upperArmR = nullptr;
    eng::GameObject* foreArmL = nullptr;
    eng::GameObject* foreArmR = nullptr;
    eng::GameObject* handL = nullptr;
    eng::GameObject* handR = nullptr;
    eng::GameObject* shield = nullptr;  // "shield", on the chest; only with a tower shield
};

// Builds the rig under `root`, standing on the root's origin and facing +z.
HumanoidBones buildHumanoid(eng::GameObject& root, const HumanoidLook& look);

// The hit volumes an arrow tells apart: legs, chest and head; and a tower
// shield's, which an arrow sticks in without harm to the bearer.
void addHitVolumes(const HumanoidBones& bones, const HumanoidLook& look);

}  // namespace game::content
