// The battle as the camera frames it at every path's station: the gate and the
// near path in sight and clear of the hero, every enemy kind big enough to read
// halfway down its path, its health bar big enough to read at 720 lines, and
// the far end of the path clear of the day's banner.
// Geometric checks: points and boxes projected with the real camera.
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/HitFeedback.h"
#include "game/battle/LinesOfFire.h"
#include "game/content/TemplateNames.h"

namespace battletest {
namespace {

struct ScreenBox {
    glm::vec2 min{std::numeric_limits<float>::max()};
    glm::vec2 max{std::numeric_limits<float>::lowest()};
    void add(const glm::vec2& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    [[nodiscard]] bool contains(const glm::vec2& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    [[nodiscard]] glm::vec2 size() const { return max - min; }
};

// The screen box of a renderer's mesh bounds, turned and placed as the renderer is.
ScreenBox projected(const eng::Camera& camera, const eng::MeshRenderer& r) {
    const eng::Bounds& b = r.mesh()->bounds();
    const glm::mat4 toWorld = r.transform().localToWorld();
    ScreenBox box;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
        box.add(glm::vec2(camera.worldToScreenPoint(glm::vec3(toWorld * glm::vec4(corner, 1.0f)))));
    }
    return box;
}

class Framing : public LinesOfFire {
protected:
    void SetUp() override {
        LinesOfFire::SetUp();
        // The camera's move to the first station has ended.
        battle.run(1.0f);
        savedScreen_ = {eng::Screen::width, eng::Screen::height};
    }
    void TearDown() override {
        eng::Screen::width = savedScreen_.x;
        eng::Screen::height = savedScreen_.y;
        LinesOfFire::TearDown();
    }
    static void screen(int w, int h) {
        eng::Screen::width = w;
        eng::Screen::height = h;
    }
    // The camera standing at `path`'s station, as the director places it, with
    // the hero turned to that path.
    eng::Camera& stationAt(int path) {
        turnTo(path);
        auto& gm = battle.gm();
        gm.MainCam->setPosition(gm.MainCameraTrans[path]->position());
        gm.MainCam->setEulerAngles(gm.MainCameraTrans[path]->eulerAngles());
        eng::Camera* camera = gm.MainCam->gameObject().getComponent<eng::Camera>();
        EXPECT_NE(camera, nullptr);
        return *camera;
    }
    // An enemy of `kind` standing halfway down `path`, facing the tower, posed by a frame of its walk.
    eng::GameObject& enemyHalfway(std::string_view kind, int path) {
        auto& gm = battle.gm();
        const glm::vec3 mid =
            glm::mix(gm.EnemyTargetTrans[path]->position(), gm.SpawnPoint[path]->position(), 0.5f);
        eng::GameObject* enemy = battle.scene().instantiate(kind, mid, gm.SpawnPoint[path]->rotation());
        EXPECT_NE(enemy, nullptr) << kind;
        frame();
        return *enemy;
    }

    glm::ivec2 savedScreen_{0};
};

// The screen box of what a player sees of an enemy: its body, not its weapon
// or its health bar.
ScreenBox bodyOnScreen(const eng::Camera& camera, const eng::GameObject& enemy) {
    ScreenBox box;
    for (const auto* r : enemy.getComponentsInChildren<eng::MeshRenderer>()) {
        bool kept = true;
        for (const eng::Transform* t = &r->transform(); t && kept; t = t->parent())
            kept = t->gameObject().name() != "HealthBar" && t->gameObject().name() != "item";
        if (!kept || !r->mesh()) continue;
        const ScreenBox part = projected(camera, *r);
        box.add(part.min);
        box.add(part.max);
    }
    return box;
}

// The gate and the near path of `path`, seen by `camera` on a screen of `size`:
// in the picture, below the head-up display, and behind no part of the hero.
void expectInSightAndClear(const eng::Camera& camera, const std::vector<ScreenBox>& hero, const glm::vec3& approach,
                           const glm::vec3& out, glm::ivec2 size) {
    // From the gate's doors, where an enemy stops and hits the tower, out along
    // the path to the trap slot, on the ground and at the height of a standing
    // enemy's head.
    for (const float along : {-2.0f, 0.0f, 1.0f, 3.0f, 6.0f, 9.0f, 12.0f}) {
        for (const float height : {0.0f, 2.0f}) {
            SCOPED_TRACE(testing::Message() << "along " << along << " height " << height);
            const glm::vec3 at = camera.worldToScreenPoint(approach + out * along + glm::vec3(0, height, 0));
            ASSERT_GT(at.z, camera.nearClip());
            const glm::vec2 p{at};
            EXPECT_GT(p.x, 0.05f * size.x);
            EXPECT_LT(p.x, 0.95f * size.x);
            EXPECT_GT(p.y, 0.05f * size.y);
            EXPECT_LT(p.y, 0.85f * size.y) << "under the head-up display";
            for (const ScreenBox& part : hero) EXPECT_FALSE(part.contains(p)) << "behind the hero";
        }
    }
}

TEST_F(Framing, TheGateAndTheNearPathAreInSightAndClearOfEveryHeroAtEveryStation) {
    auto& gm = battle.gm();
    const glm::ivec2 screens[] = {{1280, 720}, {1024, 768}, {2400, 1080}};
    for (int h = 0; h < static_cast<int>(gm.Players.size()); ++h) {
        gm.Players[static_cast<std::size_t>(gm.CurrentPlayer)]->setActive(false);
        gm.CurrentPlayer = h;
        gm.Players[static_cast<std::size_t>(h)]->setActive(true);
        frames(2);
        for (const glm::ivec2 size : screens) {
            screen(size.x, size.y);
            for (int path = 0; path < 3; ++path) {
                SCOPED_TRACE(testing::Message() << "hero " << h << ", " << size.x << "x" << size.y << ", path " << path);
                const eng::Camera& camera = stationAt(path);
                std::vector<ScreenBox> hero;
                for (const auto* r : archer().gameObject().getComponentsInChildren<eng::MeshRenderer>())
                    if (r->mesh()) hero.push_back(projected(camera, *r));
                ASSERT_FALSE(hero.empty());
                const glm::vec3 approach = gm.EnemyTargetTrans[path]->position();
                expectInSightAndClear(camera, hero, approach,
                                      glm::normalize(gm.SpawnPoint[path]->position() - approach), size);
            }
        }
    }
}

TEST_F(Framing, EveryEnemyKindReadsHalfwayDownEveryPathWithAHealthBarToMatch) {
    for (const std::string_view kind : game::templates::kEnemies) {
        for (int path = 0; path < 3; ++path) {
            SCOPED_TRACE(testing::Message() << kind << " on path " << path);
            screen(1920, 1080);
            const eng::Camera& camera = stationAt(path);
            eng::GameObject& enemy = enemyHalfway(kind, path);
            const ScreenBox body = bodyOnScreen(camera, enemy);
            EXPECT_GE(body.size().y, 60.0f) << "pixels tall at 1080 lines";

            eng::Transform* bar = enemy.transform().findDeep("HealthBar");
            if (bar) {
                bar->gameObject().setActive(true);
                screen(1280, 720);
                frame();
                const auto* frameMesh = bar->gameObject().getComponent<eng::MeshRenderer>();
                ASSERT_NE(frameMesh, nullptr);
                const ScreenBox shown = projected(camera, *frameMesh);
                EXPECT_GE(shown.size().x, 40.0f) << "pixels wide at 720 lines";
                EXPECT_GE(shown.size().y, 6.0f) << "pixels high at 720 lines";
                EXPECT_GT(glm::dot(bar->forward(), camera.transform().forward()), 0.999f) << "facing the camera";
            } else {
                EXPECT_EQ(kind, game::templates::Bomber) << "every walking kind carries a health bar";
            }
            battle.scene().destroy(enemy);
            frame();
        }
    }
}

// The day's banner still shows when the first enemy comes into sight at the far
// end of its path: that end, from the spawn point a third of the way to the
// gate, on the ground and at a standing enemy's head, lies outside the banner
// at its largest (its swell adds a quarter), at every station and screen shape.
TEST_F(Framing, TheDayBannerLeavesTheFarEndOfThePathInSight) {
    auto& gm = battle.gm();
    game::HitFeedback* feedback = game::HitFeedback::Instance.get();
    ASSERT_NE(feedback, nullptr);
    feedback->announceDay(12, 10);  // as long a line as a day gives
    frame();
    eng::GameObject* banner = nullptr;
    for (eng::Transform* pop : feedback->popLayer->transform().children())
        if (pop->gameObject().name() == "DayBanner") banner = &pop->gameObject();
    ASSERT_NE(banner, nullptr);
    const glm::ivec2 screens[] = {{1280, 720}, {1024, 768}, {2400, 1080}};
    for (const glm::ivec2 size : screens) {
        screen(size.x, size.y);
        for (int path = 0; path < 3; ++path) {
            SCOPED_TRACE(testing::Message() << size.x << "x" << size.y << ", path " << path);
            const eng::Camera& camera = stationAt(path);
            const eng::ui::ScreenRect shown = eng::ui::screenBounds(eng::ui::placementOf(*banner));
            const glm::vec2 half = shown.size() * 0.5f * 1.25f;
            EXPECT_LE(shown.center().y + half.y, static_cast<float>(size.y)) << "on the screen";
            const glm::vec3 spawn = gm.SpawnPoint[path]->position();
            const glm::vec3 gate = gm.EnemyTargetTrans[path]->position();
            for (const float along : {0.0f, 0.1f, 0.2f, 0.33f}) {
                for (const float height : {0.0f, 2.0f}) {
                    const glm::vec2 p{camera.worldToScreenPoint(glm::mix(spawn, gate, along) + glm::vec3(0, height, 0))};
                    const glm::vec2 off = glm::abs(p - shown.center());
                    EXPECT_FALSE(off.x <= half.x && off.y <= half.y)
                        << "along " << along << " height " << height << " at (" << p.x << ", " << p.y << ")";
                }
            }
        }
    }
}

}  // namespace
}  // namespace battletest
