/*
 * Builds demonstration scenes in code out of primitive meshes, a camera with a light, particle
 * fires, a line and hand-placed UI items. Both builders go through the same helpers: one spawns an
 * object and hands back its renderer for further changes, others supply small merged meshes
 * through a cache. The scene's RenderWorld enters directly only for its overlay list, to which the
 * UI items are appended in drawing order. The bench builder scatters its objects with a fixed
 * seed, so the sequence of random draws is part of its layout.
 */
#include "engine/render/TestScenes.h"

#include <cmath>
#include <random>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"

namespace eng {

namespace {

// Takes 0xRRGGBB; alpha comes separately and bits above the low 24 are masked away. For example
// 0xff7a1e gives 255/255 = 1.0, 122/255 = 0.478 and 30/255 = 0.118.
glm::vec4 rgb(unsigned hex, float alpha = 1.0f) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
            static_cast<float>(hex & 0xFF) / 255.0f, alpha};
}

// Returns the new renderer by reference so that a caller can adjust shadows or the material in the
// same statement. Meshes merged from coloured parts are mostly placed with white here, since their
// colours already sit in the parts.
MeshRenderer& place(Scene& scene, const std::string& name, MeshPtr mesh, const glm::vec4& color,
                    const glm::vec3& at = glm::vec3(0.0f), const glm::vec3& euler = glm::vec3(0.0f)) {
    auto& go = scene.createObject(name);
    go.transform().setPosition(at);
    go.transform().setEulerAngles(euler);
    return go.addComponent<MeshRenderer>(std::move(mesh), Material{color});
}

void addCameraAndLight(Scene& scene, const glm::vec3& eye, const glm::vec3& target) {
    auto& cam = scene.createObject("Main Camera");
    cam.setTag(Camera::kMainTag);
    cam.transform().setPosition(eye);
    // Aim after placing: the direction to the target depends on where the camera stands.
    cam.transform().lookAt(target);
    auto& c = cam.addComponent<Camera>();
    c.setFieldOfView(55.0f);
    c.setClipPlanes(0.3f, 300.0f);

    auto& sun = scene.createObject("Directional Light");
    // By the convention seen in fire(), where -90 about x turns forward up, +50 tips the light's
    // forward 50 degrees below the horizon.
    sun.transform().setEulerAngles({50.0f, -35.0f, 0.0f});
    auto& l = sun.addComponent<Light>();
    l.setShadows(true);
}

// The part heights put the foot at y = 0, so a tree is placed at ground level without an offset.
// The trunk is 0.8 tall and centred at 0.4, and the cones overlap it and each other, which leaves
// no gap between the layers.
MeshPtr pineTree() {
    return MeshCache::get("test_pine", [] {
        const MeshPart parts[] = {
            {meshes::cylinder(0.12f, 0.8f, 5), glm::translate(glm::mat4(1.0f), {0, 0.4f, 0}), rgb(0x7a5230)},
            {meshes::cone(0.7f, 1.2f, 7), glm::translate(glm::mat4(1.0f), {0, 1.2f, 0}), rgb(0x2f7d3a)},
            {meshes::cone(0.5f, 1.0f, 7), glm::translate(glm::mat4(1.0f), {0, 1.8f, 0}), rgb(0x3b9147)},
        };
        return meshes::flatShaded(*meshes::merge(parts));
    });
}

// The scale turns the 0.5 radius into half-extents of 0.6, 0.35 and 0.5 around the centre. Placed
// at y = 0.2, the rock reaches down to -0.15 and so sits partly in the ground.
MeshPtr rock() {
    return MeshCache::get("test_rock", [] {
        const MeshPart parts[] = {
            {meshes::sphere(0.5f, 6, 4), glm::scale(glm::mat4(1.0f), {1.2f, 0.7f, 1.0f}), rgb(0x8d8f94)},
        };
        return meshes::flatShaded(*meshes::merge(parts));
    });
}

MeshPtr figure() {
    return MeshCache::get("test_figure", [] {
        // The head, radius 0.2 around y = 1.5, starts at 1.3, which is where the body ends: 0.75
        // plus half of 1.1.
        const MeshPart parts[] = {
            {meshes::capsule(0.25f, 1.1f, 8, 2), glm::translate(glm::mat4(1.0f), {0, 0.75f, 0}), rgb(0x556b9a)},
            {meshes::sphere(0.2f, 8, 5), glm::translate(glm::mat4(1.0f), {0, 1.5f, 0}), rgb(0xe0b48e)},
        };
        return meshes::flatShaded(*meshes::merge(parts));
    });
}

// About 40 * 0.85 = 34 particles are alive at once, from the emission rate and the mean lifetime.
// The end colour has alpha 0, so they fade out instead of popping, and the negative gravity
// modifier makes them drift upwards. World space leaves particles already emitted where they are
// if the emitter moves.
ParticleSystem& fire(Scene& scene, const glm::vec3& at) {
    ParticleSettings s;
    s.emissionRate = 40.0f;
    s.startLifetime = {0.6f, 1.1f};
    s.startSpeed = {0.8f, 1.6f};
    s.startSize = {0.25f, 0.5f};
    s.startColorA = rgb(0xffd25a);
    s.startColorB = rgb(0xff7a1e);
    s.colorOverLifeEnd = rgb(0xb0201a, 0.0f);
    s.sizeOverLifeEnd = 0.3f;
    s.shapeAngle = 15.0f;
    s.shapeRadius = 0.2f;
    s.gravityModifier = -0.1f;
    s.blend = ParticleBlend::Additive;
    s.space = SimulationSpace::World;
    auto& go = scene.createObject("Fire");
    go.transform().setPosition(at);
    go.transform().setEulerAngles({-90.0f, 0.0f, 0.0f});  // forward up
    return go.addComponent<ParticleSystem>(s);
}

}  // namespace

void buildRenderTestScene(Scene& scene) {
    scene.setName(kRenderTestScene);
    addCameraAndLight(scene, {0.0f, 5.5f, -12.0f}, {0.0f, 1.0f, 0.0f});

    place(scene, "Ground", meshes::plane({600, 600}, 1), rgb(0x6fae4f)).setCastShadows(false);
    // Raised by 0.01 so that it does not share a plane with the ground, which would make the two
    // flicker through each other.
    place(scene, "Path", meshes::plane({3, 40}, 1), rgb(0xc9a36b), {0.0f, 0.01f, 10.0f}).setCastShadows(false);
    place(scene, "Red Box", meshes::box({1.4f, 1.4f, 1.4f}), rgb(0xd8322b), {-2.5f, 0.7f, 0.0f});
    place(scene, "Crate", meshes::box({1, 1, 1}), rgb(0xb5824a), {-3.2f, 0.5f, 2.6f}, {0, 25, 0});
    place(scene, "Blue Sphere", meshes::sphere(0.8f, 20, 12), rgb(0x3d7ddb), {2.6f, 0.8f, 0.5f});
    place(scene, "Low-poly Sphere", meshes::flatShaded(*meshes::sphere(0.6f, 8, 6)), rgb(0xf2c14e), {0.9f, 0.6f, -2.2f});
    place(scene, "Capsule", meshes::capsule(0.35f, 1.6f), rgb(0x9b59b6), {4.4f, 0.8f, 3.0f});
    // A tower: a stone drum with a roof.
    place(scene, "Tower", meshes::flatShaded(*meshes::cylinder(1.1f, 4.0f, 10)), rgb(0xa9a39a), {0.5f, 2.0f, 7.0f});
    // The roof is 1.6 high and centred at 4.8, so its base is at 4.0, exactly the top of the 4.0
    // high tower centred at 2.0.
    place(scene, "Roof", meshes::flatShaded(*meshes::cone(1.5f, 1.6f, 10)), rgb(0xb8453a), {0.5f, 4.8f, 7.0f});
    // The colour carries the alpha of 0.55; the transparent flag is a separate switch on the
    // material and is set below.
    auto& ice = place(scene, "Ice", meshes::flatShaded(*meshes::sphere(0.7f, 7, 5)), rgb(0x9fdcff, 0.55f), {-0.8f, 0.7f, 1.8f});
    ice.material().setTransparent(true);
    // Steps of 1.05 radians are about 60 degrees, so six trees go once round. The first group
    // stands on a circle of radius 3 about (-8, 9), the second on an ellipse about (8.5, 6); for i
    // = 0 they stand at (-5, 9) and (8.5, 10).
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * 1.05f;
        place(scene, "Tree", pineTree(), glm::vec4(1.0f), {-8.0f + std::cos(a) * 3.0f, 0.0f, 9.0f + std::sin(a) * 3.0f});
        place(scene, "Tree", pineTree(), glm::vec4(1.0f), {8.5f + std::sin(a) * 2.5f, 0.0f, 6.0f + std::cos(a) * 4.0f});
    }
    place(scene, "Rock", rock(), glm::vec4(1.0f), {3.5f, 0.2f, -2.5f}, {0, 40, 0});
    place(scene, "Figure", figure(), glm::vec4(1.0f), {-1.0f, 0.0f, 4.5f});
    // A nearly black base colour lets the emissive term supply the glow. It shares the fire's x
    // and z, so the flames appear to rise from it.
    auto& ember = place(scene, "Ember", meshes::sphere(0.18f, 8, 6), rgb(0x401000), {1.9f, 0.3f, -1.0f});
    ember.material().setEmissive({1.0f, 0.45f, 0.1f});

    fire(scene, {1.9f, 0.2f, -1.0f});

    // The arrow's prediction arc, fading out.
    auto& arc = scene.createObject("Prediction Line").addComponent<LineRenderer>();
    std::vector<glm::vec3> points;
    // The inclusive bound gives 25 points, with t reaching both 0 and 1. The height starts at 1.5,
    // peaks at about 2.06 for t = 0.375 and ends at 0.5.
    for (int i = 0; i <= 24; ++i) {
        const float t = static_cast<float>(i) / 24.0f;
        points.push_back({-4.0f + 8.0f * t, 1.5f + 3.0f * t - 4.0f * t * t, -1.0f + 6.0f * t});
    }
    arc.setPositions(points);
    arc.setWidth(0.08f);
    arc.setStartColor(rgb(0xffffff, 0.95f));
    arc.setEndColor(rgb(0xffffff, 0.0f));

    // A little UI, in screen pixels of the current screen.
    auto& ui = scene.system<RenderWorld>().overlay();
    // The size is read once, while the scene is built, so these items keep their places if the
    // screen changes later. Heights count upwards from the bottom: h - 76 is near the top edge.
    const auto w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    // The returned pointer refers into the item list, so use it before the next item is added, as
    // the list may then move its elements.
    auto quad = [&](glm::vec2 min, glm::vec2 max, glm::vec4 color, std::string sprite = {}, float radius = 0.0f) {
        ui::UiItem item;
        item.quad.min = min;
        item.quad.max = max;
        item.quad.color = color;
        item.quad.sprite = std::move(sprite);
        item.quad.cornerRadius = radius;
        ui.items.push_back(item);
        return &ui.items.back().quad;
    };
    auto text = [&](glm::vec2 min, glm::vec2 max, std::string s, float size, ui::TextAlign align, bool bold = false) {
        ui::UiItem item;
        item.kind = ui::UiItem::Kind::Text;
        item.text.min = min;
        item.text.max = max;
        item.text.text = std::move(s);
        item.text.fontSizePixels = size;
        item.text.align = align;
        item.text.bold = bold;
        ui.items.push_back(item);
    };
    quad({16, h - 76}, {236, h - 16}, rgb(0x1d2433, 0.78f), {}, 14);
    quad({26, h - 68}, {70, h - 24}, glm::vec4(1.0f), "coin");
    text({80, h - 70}, {226, h - 22}, "1250", 32, ui::TextAlign::Left, true);
    quad({w - 76, h - 76}, {w - 16, h - 16}, glm::vec4(1.0f), "pause");
    // Tower health: a horizontal fill on a dark track.
    quad({w * 0.5f - 160, h - 50}, {w * 0.5f + 160, h - 26}, rgb(0x1d2433, 0.8f), {}, 12);
    // Inset by 4 pixels on each side of the 320 wide track, which leaves 312; a fill of 0.7 shows
    // about 218 of them.
    auto* health = quad({w * 0.5f - 156, h - 46}, {w * 0.5f + 156, h - 30}, rgb(0x4fd06b), {}, 8);
    health->fill = ui::FillMethod::Horizontal;
    health->fillAmount = 0.7f;
    text({w * 0.5f - 160, h - 92}, {w * 0.5f + 160, h - 52}, "Day 3 - Tower", 24, ui::TextAlign::Center);
    // A cool-down: a radial fill over an arrow icon.
    quad({16, 16}, {112, 112}, rgb(0x1d2433, 0.78f), {}, 18);
    quad({24, 24}, {104, 104}, glm::vec4(1.0f), "arrow_fire");
    // Added after the icon so that it covers it. A radius of 40 on an 80 pixel square makes a
    // disc, and 0.35 of a full turn is 126 degrees.
    auto* cooldown = quad({24, 24}, {104, 104}, rgb(0x000000, 0.5f), {}, 40);
    cooldown->fill = ui::FillMethod::Radial360;
    cooldown->fillAmount = 0.35f;
    text({120, 24}, {420, 64}, "Fire arrows x 3", 26, ui::TextAlign::Left);
}

// With zero or fewer objects the loop places nothing, but the camera, light, ground and fires are
// still there.
void buildRenderBenchScene(Scene& scene, int objects) {
    scene.setName("RenderBench");
    addCameraAndLight(scene, {0.0f, 9.0f, -22.0f}, {0.0f, 0.0f, 10.0f});
    place(scene, "Ground", meshes::plane({600, 600}, 1), rgb(0x6fae4f)).setCastShadows(false);
    // The fixed seed repeats the same field on each run with the same standard library. Changing
    // the number or order of draws shifts everything placed after that point.
    std::minstd_rand rng(7);
    std::uniform_real_distribution<float> x(-22.0f, 22.0f), z(-6.0f, 40.0f), turn(0.0f, 360.0f);
    const MeshPtr crate = meshes::box({1, 1, 1});
    const glm::vec4 tints[] = {rgb(0xffffff), rgb(0xd8322b), rgb(0x3d7ddb), rgb(0xf2c14e), rgb(0x9b59b6)};
    for (int i = 0; i < objects; ++i) {
        // Braces evaluate left to right, so x is drawn before z; the turn follows in whichever
        // case is taken.
        const glm::vec3 at{x(rng), 0.0f, z(rng)};
        // Kinds repeat every 4 objects and tints every 5, so crates and figures each run through
        // all five tints in 20 objects. The default count of 300 gives 75 of each kind.
        switch (i % 4) {
            case 0: place(scene, "Tree", pineTree(), glm::vec4(1.0f), at, {0, turn(rng), 0}); break;
            case 1: place(scene, "Rock", rock(), glm::vec4(1.0f), at + glm::vec3(0, 0.2f, 0), {0, turn(rng), 0}); break;
            case 2: place(scene, "Crate", crate, tints[i % 5], at + glm::vec3(0, 0.5f, 0), {0, turn(rng), 0}); break;
            default: place(scene, "Figure", figure(), tints[i % 5], at, {0, turn(rng), 0}); break;
        }
    }
    for (int i = 0; i < 4; ++i) fire(scene, {-12.0f + 8.0f * static_cast<float>(i), 0.1f, 6.0f + 4.0f * static_cast<float>(i)});
}

// Registered under the same constant the builder sets as the scene's name. The bench scene is not
// registered here, so it has to be built by a direct call.
void registerRenderTestScenes() { SceneManager::registerScene(kRenderTestScene, buildRenderTestScene); }

}  // namespace eng
