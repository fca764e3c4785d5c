/*
 * Builds a low-poly standing figure as a tree of child objects: hips carry the thighs and spine,
 * the spine carries the chest, and the chest carries neck, head and arms down to the hands. A look
 * supplies the colours, options and two scales, height for vertical measures and bulk for girth,
 * and most offsets and mesh sizes are multiplied by one of them. buildHumanoid makes the tree,
 * fetches its meshes through the mesh cache and returns pointers to the bones, which callers then
 * rotate into a pose. addHitVolumes runs afterwards on those bones and needs the same look,
 * because it works out the collider sizes again from height and bulk.
 */
#include "game/content/Humanoid.h"

#include <functional>
#include <string>

#include "engine/render/Mesh.h"
#include "game/content/Build.h"

namespace game::content {

namespace {

using eng::meshes::box;
using eng::meshes::capsule;
using eng::meshes::cone;
using eng::meshes::cylinder;
using eng::meshes::sphere;

// Scales the colour and leaves alpha alone. There is no clamp: k below 1 darkens, k above 1
// brightens (the tower shield's boss uses 1.4) and can push a bright channel past 1.
glm::vec4 shade(const glm::vec4& c, float k) { return {c.x * k, c.y * k, c.z * k, c.w}; }

// The mesh of one bone, built once per look and bone (`key` names both).
eng::MeshPtr boneMesh(const std::string& key, const std::function<eng::MeshPtr()>& build) {
    // The builders passed in capture their caller's locals by reference, so they may run during
    // this call but must not be kept for later.
    return eng::MeshCache::get(key, build);
}

// Hangs the item on the hand as a child named "item". Long items lie along the hand's +z, which is
// why their cylinders are turned 90 degrees about x. Measures here are plain numbers, not scaled
// by the look, so a taller figure holds a weapon of the same size.
void handItem(eng::GameObject& hand, HandItem item, const HumanoidLook& look, const std::string& key) {
    const glm::vec4 wood = rgb(0x7a5230);
    const glm::vec4 steel = rgb(0xb8c2cc);
    eng::MeshPtr mesh;
    switch (item) {
        // Returning here leaves the hand without an "item" child, so code that looks for one by
        // name must accept finding none.
        case HandItem::None: return;
        case HandItem::Club:
            mesh = boneMesh(key + "/club", [&] {
                return faceted({part(cylinder(0.03f, 0.5f, 6), {0, 0, 0.2f}, wood, {90, 0, 0}),
                                part(cylinder(0.08f, 0.28f, 7), {0, 0, 0.5f}, shade(wood, 0.8f), {90, 0, 0}),
                                part(cone(0.03f, 0.09f, 4), {0.07f, 0, 0.55f}, steel, {0, 0, -90}),
                                part(cone(0.03f, 0.09f, 4), {-0.07f, 0, 0.45f}, steel, {0, 0, 90})});
            });
            break;
        case HandItem::Sword:
            // The parts meet along z: the grip ends at 0.03, the guard spans 0.04 to 0.08 and the
            // blade runs from 0.075 to 0.825.
            mesh = boneMesh(key + "/sword", [&] {
                return faceted({part(box({0.05f, 0.02f, 0.75f}), {0, 0, 0.45f}, steel),
                                part(box({0.2f, 0.04f, 0.04f}), {0, 0, 0.06f}, look.accent),
                                part(cylinder(0.022f, 0.14f, 6), {0, 0, -0.04f}, wood, {90, 0, 0})});
            });
            break;
        case HandItem::Axe:
            mesh = boneMesh(key + "/axe", [&] {
                return faceted({part(cylinder(0.03f, 0.8f, 6), {0, 0, 0.3f}, wood, {90, 0, 0}),
                                part(box({0.28f, 0.04f, 0.22f}), {0.12f, 0, 0.62f}, steel),
                                part(box({0.1f, 0.05f, 0.08f}), {-0.05f, 0, 0.62f}, shade(steel, 0.7f))});
            });
            break;
        case HandItem::Bow:
            // The limbs lean back toward the string. A limb 0.6 long, centred at y 0.28 and tilted
            // 18 degrees, ends at y 0.28 + 0.3 * cos 18 = 0.565 and z 0.02 - 0.3 * sin 18 = -0.07,
            // close to the end of the string at y 0.56, z -0.1. Changing the tilt or length means
            // moving the string too.
            mesh = boneMesh(key + "/bow", [&] {
                return faceted({part(cylinder(0.025f, 0.6f, 6), {0, 0.28f, 0.02f}, wood, {-18, 0, 0}),
                                part(cylinder(0.025f, 0.6f, 6), {0, -0.28f, 0.02f}, wood, {18, 0, 0}),
                                part(cylinder(0.035f, 0.16f, 6), {0, 0, 0}, look.accent),
                                part(cylinder(0.005f, 1.12f, 3), {0, 0, -0.1f}, rgb(0xeeeeee))});
            });
            break;
        case HandItem::Shield:
            // The discs are turned so their axis lies along x. The smaller one reaches x 0.10 and
            // the larger 0.085, so the inner colour stands proud instead of sharing a plane with
            // the rim.
            mesh = boneMesh(key + "/shield", [&] {
                return faceted({part(cylinder(0.3f, 0.05f, 10), {0.06f, 0, 0}, look.accent, {0, 0, 90}),
                                part(cylinder(0.23f, 0.06f, 10), {0.07f, 0, 0}, look.shirt, {0, 0, 90}),
                                part(sphere(0.06f, 6, 4), {0.1f, 0, 0}, steel)});
            });
            break;
        case HandItem::Maul:
            // A long haft and a block of iron: a giant's two-handed hammer in one hand.
            mesh = boneMesh(key + "/maul", [&] {
                // The accent band is wider and deeper than the iron block (0.4 against 0.36, 0.28
                // against 0.24), so it shows as a raised strip around the head.
                return faceted({part(cylinder(0.035f, 1.1f, 6), {0, 0, 0.35f}, wood, {90, 0, 0}),
                                part(box({0.36f, 0.24f, 0.24f}), {0, 0, 0.88f}, shade(steel, 0.55f)),
                                part(box({0.4f, 0.06f, 0.28f}), {0, 0, 0.88f}, look.accent),
                                part(cylinder(0.045f, 0.16f, 6), {0, 0, -0.12f}, look.accent, {90, 0, 0})});
            });
            break;
        case HandItem::Dagger:
            mesh = boneMesh(key + "/dagger", [&] {
                return faceted({part(box({0.05f, 0.015f, 0.3f}), {0, 0, 0.22f}, steel),
                                part(cone(0.025f, 0.08f, 4), {0, 0, 0.4f}, steel, {90, 0, 0}),
                                part(box({0.12f, 0.03f, 0.03f}), {0, 0, 0.06f}, look.accent),
                                part(cylinder(0.02f, 0.1f, 5), {0, 0, 0.0f}, rgb(0x2a2a2a), {90, 0, 0})});
            });
            break;
        case HandItem::TowerShield: return;  // on the chest (buildHumanoid)
    }
    // The name "item" is relied on elsewhere: buildHero finds the bow by it to set it upright in
    // the raised hand. A new kind of item needs its own case above, or the mesh is still null
    // here.
    eng::GameObject& holder = child(hand, "item");
    addMesh(holder, mesh);
}

// The tower shield's size and place on the chest bone, in the look's units: it
// covers the chest from the chin to below the belt, seen from in front.
struct TowerShieldFit {
    // Full extents, not half: the rims are placed at 0.5 * size.
    glm::vec3 size;
    glm::vec3 centre;
};
// Both the visible board and its hit box take their size from here, so they stay equal when these
// numbers change. The thickness is fixed while the distance from the chest grows with bulk: at
// bulk 1 the board's back is at z 0.235 and an armoured chest plate's front at 0.17, and at bulk
// 0.5 the two would meet at 0.1.
TowerShieldFit towerShieldFit(const HumanoidLook& look) {
    const float s = look.height;
    const float w = look.bulk;
    return {.size = {0.64f * w, 0.84f * s, 0.07f}, .centre = {-0.05f * w, -0.02f * s, 0.27f * w}};
}

// A tall board in an iron rim with a painted gold chevron and a boss.
void towerShield(eng::GameObject& chest, const HumanoidLook& look, const std::string& key, HumanoidBones& b) {
    const TowerShieldFit fit = towerShieldFit(look);
    const glm::vec3 z = fit.size;
    const glm::vec4 iron = rgb(0x4b4f55);
    // Setting b.shield is what later makes addHitVolumes give the board a collider. The mesh is
    // centred on this object, so that box needs no offset.
    b.shield = &child(chest, "shield", fit.centre);
    addMesh(*b.shield, boneMesh(key + "/shield", [&] {
                // The rims are 0.02 thicker than the board and so stand out 0.01 on both faces.
                // The chevron's bars lean 50 degrees toward the middle, and their upper ends cross
                // there: half a bar reaches 0.31 * sin 50 = 0.24 of the width sideways, more than
                // its 0.18 offset.
                return faceted({part(box({z.x, z.y, z.z}), {}, look.accent),
                                part(box({z.x + 0.05f, 0.05f, z.z + 0.02f}), {0, 0.5f * z.y, 0}, iron),
                                part(box({z.x + 0.05f, 0.05f, z.z + 0.02f}), {0, -0.5f * z.y, 0}, iron),
                                part(box({0.05f, z.y, z.z + 0.02f}), {0.5f * z.x, 0, 0}, iron),
                                part(box({0.05f, z.y, z.z + 0.02f}), {-0.5f * z.x, 0, 0}, iron),
                                // The chevron, point up, over the face.
                                part(box({0.12f, 0.62f * z.x, 0.02f}), {-0.18f * z.x, 0.08f * z.y, 0.5f * z.z},
                                     rgb(0xf2c230), {0, 0, -50}),
                                part(box({0.12f, 0.62f * z.x, 0.02f}), {0.18f * z.x, 0.08f * z.y, 0.5f * z.z},
                                     rgb(0xf2c230), {0, 0, 50}),
                                part(sphere(0.09f, 8, 5), {0, -0.15f * z.y, 0.5f * z.z}, shade(iron, 1.4f))});
            }));
}

}  // namespace

// Parents are made before their children, since a bone's offset is given in its parent's space.
// Limb meshes hang below their bone's origin, so rotating a bone turns the limb about its joint
// and carries everything beneath it along.
HumanoidBones buildHumanoid(eng::GameObject& root, const HumanoidLook& look) {
    const float s = look.height;
    const float w = look.bulk;
    // The meshes' cache key comes from the root's name, not from the look's values, so one name
    // has to stand for one look. A changed look under a name already built needs a new name to get
    // new meshes.
    const std::string key = "humanoid/" + root.name();
    HumanoidBones b;

    b.hips = &child(root, "hips", {0, rig::kHipsHeight * s, 0});
    addMesh(*b.hips, boneMesh(key + "/hips", [&] {
                return faceted({part(box({0.34f * w, 0.18f * s, 0.21f * w}), {0, 0, 0}, look.pants),
                                part(box({0.36f * w, 0.05f * s, 0.23f * w}), {0, 0.08f * s, 0}, look.accent)});
            }));
    // An empty object at the middle of the legs. The 0.9 * s tall box that addHitVolumes puts on
    // it reaches from the hips' origin down to 0.9 * s below. It hangs on the hips, so swinging a
    // thigh does not move it.
    b.legs = &child(*b.hips, "legs collider", {0, -0.45f * s, 0});

    // Thigh and shin are symmetric in x, so one mesh of each serves both legs.
    const auto thigh = boneMesh(key + "/thigh", [&] {
        return faceted({part(capsule(0.085f * w, 0.48f * s, 7, 2), {0, -0.22f * s, 0}, look.pants)});
    });
    const auto shin = boneMesh(key + "/shin", [&] {
        return faceted({part(capsule(0.07f * w, 0.44f * s, 7, 2), {0, -0.2f * s, 0}, shade(look.pants, 0.9f)),
                        part(box({0.14f * w, 0.12f * s, 0.24f * w}), {0, -0.42f * s, 0.04f}, look.boots)});
    });
    for (int side = 0; side < 2; ++side) {
        // Side 0 is the left, at negative x. The suffix and the bone pointers below follow the
        // same choice and must change together.
        const float x = (side == 0 ? -0.1f : 0.1f) * w;
        const char* sfx = side == 0 ? "_L" : "_R";
        eng::GameObject& th = child(*b.hips, std::string("thigh") + sfx, {x, -0.06f * s, 0});
        addMesh(th, thigh);
        eng::GameObject& sh = child(th, std::string("shin") + sfx, {0, -0.45f * s, 0});
        addMesh(sh, shin);
        (side == 0 ? b.thighL : b.thighR) = &th;
        (side == 0 ? b.shinL : b.shinR) = &sh;
    }

    b.spine = &child(*b.hips, "spine", {0, rig::kSpineOnHips * s, 0});
    addMesh(*b.spine, boneMesh(key + "/spine", [&] {
                return faceted({part(box({0.32f * w, 0.2f * s, 0.2f * w}), {0, 0.08f * s, 0}, look.shirt)});
            }));
    b.chest = &child(*b.spine, "chest", {0, rig::kChestOnSpine * s, 0});
    addMesh(*b.chest, boneMesh(key + "/chest", [&] {
                // Parts are gathered in a list because armour and cape are optional; merging them
                // keeps the chest a single mesh. They move rigidly with the chest.
                std::vector<eng::MeshPart> parts{
                    part(box({0.44f * w, 0.4f * s, 0.26f * w}), {0, 0.16f * s, 0}, look.shirt),
                    part(box({0.06f * w, 0.36f * s, 0.02f}), {0.08f * w, 0.16f * s, 0.13f * w}, look.accent)};
                if (look.armour) {
                    // The plate's front lies at 0.14 * w + 0.03, ahead of the shirt's 0.13 * w, so
                    // it hides the shirt and most of the accent strip behind it.
                    parts.push_back(part(box({0.4f * w, 0.3f * s, 0.06f}), {0, 0.18f * s, 0.14f * w},
                                         rgb(0xaeb8c4)));
                    // Shoulder guards sit near the arm joints at 0.28 * w but belong to the chest,
                    // so they stay put when an arm is raised.
                    parts.push_back(part(sphere(0.12f * w, 8, 5), {-0.25f * w, 0.33f * s, 0}, rgb(0x9aa4b0)));
                    parts.push_back(part(sphere(0.12f * w, 8, 5), {0.25f * w, 0.33f * s, 0}, rgb(0x9aa4b0)));
                }
                if (look.cape)
                    parts.push_back(part(box({0.46f * w, 0.85f * s, 0.03f}), {0, -0.12f * s, -0.16f * w},
                                         shade(look.shirt, 0.7f), {-6, 0, 0}));
                return eng::meshes::flatShaded(*eng::meshes::merge(parts));
            }));

    // The neck bone has no mesh of its own. The visible neck is the first part of the head's mesh
    // and turns with the head.
    b.neck = &child(*b.chest, "neck", {0, rig::kNeckOnChest * s, 0});
    b.head = &child(*b.neck, "head", {0, rig::kHeadOnNeck * s, 0});
    addMesh(*b.head, boneMesh(key + "/head", [&] {
                // Skull radius, from which the face and headgear are placed. An eye centred at z
                // 0.126 * s with radius 0.025 * s reaches 0.151 * s, past the skull's surface
                // there at about 0.129 * s; headgear that comes further forward covers the eyes.
                const float r = 0.14f * s;
                std::vector<eng::MeshPart> parts{
                    part(cylinder(0.06f * w, 0.08f * s, 6), {0, -0.02f * s, 0}, look.skin),
                    part(sphere(r, 10, 7), {0, 0.12f * s, 0}, look.skin),
                    part(sphere(0.025f * s, 5, 3), {-0.05f * s, 0.14f * s, r * 0.9f}, look.eyes),
                    part(sphere(0.025f * s, 5, 3), {0.05f * s, 0.14f * s, r * 0.9f}, look.eyes),
                    part(cone(0.03f * s, 0.07f * s, 4), {0, 0.1f * s, r * 1.02f}, shade(look.skin, 0.9f),
                         {90, 0, 0})};
                if (look.beard)
                    parts.push_back(part(cone(0.11f * s, 0.2f * s, 6), {0, 0.0f, 0.08f * s}, look.accent,
                                         {180, 0, 0}));
                // The hair colour's alpha works as a switch: zero means no hair. This is separate
                // from the headgear, so a figure can have both, as the third hero does with his
                // crown.
                if (look.hair.w > 0.0f) {
                    // The shell is moved up and back so that it covers crown and nape while the
                    // face stays bare.
                    parts.push_back(part(sphere(r * 1.06f, 10, 6), {0, 0.15f * s, -0.03f}, look.hair));
                    parts.push_back(part(box({0.27f * s, 0.2f * s, 0.08f}), {0, 0.05f * s, -0.11f * s}, look.hair));
                }
                switch (look.headgear) {
                    case Headgear::None: break;
                    case Headgear::Hood:
                        parts.push_back(part(sphere(r * 1.12f, 10, 6), {0, 0.15f * s, -0.02f}, look.accent));
                        parts.push_back(part(cone(0.1f * s, 0.22f * s, 6), {0, 0.3f * s, -0.08f * s}, look.accent,
                                             {-25, 0, 0}));
                        break;
                    case Headgear::Helmet:
                        // Unlike the hood, this shell is not moved back. At the eyes it lies near
                        // 0.148 * s, so their fronts at 0.151 * s barely show; a larger shell
                        // would hide them.
                        parts.push_back(part(sphere(r * 1.12f, 10, 6), {0, 0.15f * s, 0}, rgb(0xa8b2bc)));
                        parts.push_back(part(box({0.03f * s, 0.18f * s, 0.05f}), {0, 0.12f * s, r * 1.08f},
                                             rgb(0x7d8792)));
                        parts.push_back(part(cone(0.04f * s, 0.14f * s, 5), {0, 0.3f * s, 0}, look.accent));
                        break;
                    case Headgear::Horns:
                        parts.push_back(part(cone(0.04f * s, 0.2f * s, 5), {-0.13f * s, 0.26f * s, 0},
                                             rgb(0xe8e0c8), {0, 0, 30}));
                        parts.push_back(part(cone(0.04f * s, 0.2f * s, 5), {0.13f * s, 0.26f * s, 0},
                                             rgb(0xe8e0c8), {0, 0, -30}));
                        break;
                    case Headgear::Crown:
                        parts.push_back(part(cylinder(r * 0.9f, 0.07f * s, 8), {0, 0.24f * s, 0}, look.accent));
                        // Five points, 72 degrees apart. Sine goes to x and cosine to z, so i = 0
                        // stands at the front, over the nose.
                        for (int i = 0; i < 5; ++i) {
                            const float a = glm::radians(72.0f * i);
                            parts.push_back(part(cone(0.025f * s, 0.08f * s, 4),
                                                 {std::sin(a) * r * 0.85f, 0.3f * s, std::cos(a) * r * 0.85f},
                                                 look.accent));
                        }
                        break;
                    case Headgear::Hair:
                        // This hair takes the accent colour, not look.hair.
                        parts.push_back(part(sphere(r * 1.06f, 10, 6), {0, 0.16f * s, -0.03f}, look.accent));
                        parts.push_back(part(box({0.26f * s, 0.28f * s, 0.08f}), {0, 0.06f * s, -0.12f * s},
                                             look.accent));
                        break;
                    // The cones run from front to back: i = 0 stands at z 0.55 * r with a tilt of
                    // -25 degrees, i = 3 at z -0.65 * r, 0.036 * s lower, with a tilt of 29.
                    case Headgear::Crest:
                        // A stiff ridge of hair from brow to nape.
                        for (int i = 0; i < 4; ++i)
                            parts.push_back(part(cone(0.045f * s, 0.16f * s, 4),
                                                 {0, 0.25f * s - 0.012f * s * i, r * (0.55f - 0.4f * i)},
                                                 look.accent, {-25.0f + 18.0f * i, 0, 0}));
                        break;
                    case Headgear::StrawHat:
                        // A wide brim and a low crown: a farmhand's.
                        parts.push_back(part(cylinder(r * 2.1f, 0.03f * s, 10), {0, 0.2f * s, 0}, look.accent));
                        parts.push_back(part(cone(r * 0.95f, 0.16f * s, 8), {0, 0.28f * s, 0}, look.accent));
                        break;
                    case Headgear::GreatHelm:
                        // A flat-topped pot of iron over the whole head, the eyes' glow in
                        // its slit, a red plume.
                        parts.push_back(part(cylinder(r * 1.18f, 0.34f * s, 10), {0, 0.13f * s, 0}, rgb(0x5d636b)));
                        parts.push_back(part(cylinder(r * 1.22f, 0.04f * s, 10), {0, 0.3f * s, 0}, rgb(0x474c53)));
                        // The helm's radius, about 0.165 * s, covers the real eyes at 0.151 * s,
                        // so this bar in the eye colour stands in for them on the outside.
                        parts.push_back(part(box({0.2f * s, 0.03f * s, 0.03f}), {0, 0.15f * s, r * 1.18f},
                                             look.eyes));
                        parts.push_back(part(box({0.025f * s, 0.12f * s, 0.03f}), {0, 0.07f * s, r * 1.18f},
                                             rgb(0x0e0e0e)));
                        parts.push_back(part(cone(0.06f * s, 0.22f * s, 5), {0, 0.42f * s, -0.02f * s},
                                             rgb(0xc0282d), {-20, 0, 0}));
                        break;
                    case Headgear::Mask:
                        // A cloth wrapped over the crown, a mask over nose and mouth, two
                        // long tails streaming back.
                        parts.push_back(part(sphere(r * 1.08f, 10, 6), {0, 0.17f * s, -0.02f}, look.accent,
                                             {}, {1.0f, 0.75f, 1.0f}));
                        // The top edge is at 0.11 * s, just under the eyes' lower edge at 0.115 *
                        // s. Raising or enlarging the box would cover them.
                        parts.push_back(part(box({0.27f * s, 0.1f * s, 0.1f * s}), {0, 0.06f * s, r * 0.72f},
                                             look.accent));
                        parts.push_back(part(box({0.05f * s, 0.3f * s, 0.02f}), {-0.04f * s, 0.06f * s, -r * 1.25f},
                                             look.accent, {-55, 0, 8}));
                        parts.push_back(part(box({0.05f * s, 0.26f * s, 0.02f}), {0.04f * s, 0.05f * s, -r * 1.2f},
                                             look.accent, {-65, 0, -8}));
                        break;
                    case Headgear::Braid:
                        parts.push_back(part(sphere(r * 1.05f, 10, 6), {0, 0.16f * s, -0.03f}, look.accent));
                        // The braid is part of the head's mesh, so it swings stiffly with the
                        // head.
                        parts.push_back(part(capsule(0.04f * s, 0.4f * s, 6, 2), {0, -0.05f * s, -0.16f * s},
                                             look.accent, {20, 0, 0}));
                        break;
                }
                return eng::meshes::flatShaded(*eng::meshes::merge(parts));
            }));
    // Marks the skull's centre, 0.12 * s above the head bone, and later holds the head's hit
    // sphere.
    b.headEnd = &child(*b.head, "head_end", {0, 0.12f * s, 0});

    const auto upper = boneMesh(key + "/upperarm", [&] {
        return faceted({part(capsule(0.065f * w, 0.34f * s, 7, 2), {0, -0.15f * s, 0}, look.shirt)});
    });
    const auto fore = boneMesh(key + "/forearm", [&] {
        return faceted({part(capsule(0.055f * w, 0.3f * s, 7, 2), {0, -0.13f * s, 0}, look.skin),
                        part(cylinder(0.065f * w, 0.08f * s, 7), {0, -0.05f * s, 0}, look.accent)});
    });
    const auto hand = boneMesh(key + "/hand", [&] { return faceted({part(sphere(0.055f * w, 6, 4), {}, look.skin)}); });
    for (int side = 0; side < 2; ++side) {
        const float x = (side == 0 ? -0.28f : 0.28f) * w;
        const char* sfx = side == 0 ? "_L" : "_R";
        // The arm hangs down its own -y, so -8 degrees on the left and 8 on the right spread both
        // arms away from the body. This and the forearm's 25 degree forward bend are a resting
        // pose, which stays on any bone the caller does not rotate.
        eng::GameObject& ua = child(*b.chest, std::string("upperarm") + sfx, {x, 0.32f * s, 0},
                                    {0, 0, side == 0 ? -8.0f : 8.0f});
        addMesh(ua, upper);
        eng::GameObject& fa = child(ua, std::string("forearm") + sfx, {0, -0.31f * s, 0}, {-25, 0, 0});
        addMesh(fa, fore);
        eng::GameObject& hd = child(fa, std::string("hand") + sfx, {0, -0.29f * s, 0});
        addMesh(hd, hand);
        // The side is part of the item's key, so the two hands never share an entry. It also keeps
        // a round shield ("..._L/shield") apart from the tower shield's board, whose key has no
        // side.
        handItem(hd, side == 0 ? look.leftHand : look.rightHand, look, key + sfx);
        (side == 0 ? b.upperArmL : b.upperArmR) = &ua;
        (side == 0 ? b.foreArmL : b.foreArmR) = &fa;
        (side == 0 ? b.handL : b.handR) = &hd;
    }
    // Needs the chest bone made above. Naming the tower shield in both hands still gives one
    // board.
    if (look.leftHand == HandItem::TowerShield || look.rightHand == HandItem::TowerShield)
        towerShield(*b.chest, look, key, b);
    return b;
}

// Attaches the volumes to bones rather than to the root, so they follow the pose. Arms get none.
void addHitVolumes(const HumanoidBones& b, const HumanoidLook& look) {
    const float s = look.height;
    const float w = look.bulk;
    addBox(*b.legs, {0.36f * w, 0.9f * s, 0.26f * w});
    // Spans -0.13 * s to 0.37 * s around the chest bone, while the chest's own block starts at
    // -0.04 * s, so the box takes in part of the spine below as well.
    addBox(*b.chest, {0.46f * w, 0.5f * s, 0.3f * w}, {0, 0.12f * s, 0});
    // A little larger than the skull, 0.16 * s against a radius of 0.14 * s.
    addSphere(*b.headEnd, 0.16f * s);
    if (b.shield) addBox(*b.shield, towerShieldFit(look).size);
}

}  // namespace game::content
