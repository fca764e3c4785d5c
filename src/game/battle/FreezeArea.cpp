/*
 * Runs two kinds of sequence side by side: one life() timer, and one freezeEnemy() for each enemy
 * collider that enters. They share frozenEnemies, which freezeEnemy() fills and life() walks to
 * start the thaw, and freezingEnemy, which life() polls before thawing. The original colours are
 * kept in the enemy's own list, not here.
 */
#include "game/battle/FreezeArea.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/Drawable.h"
#include "engine/render/ParticleSystem.h"
#include "game/battle/Arrow.h"
#include "game/battle/EnemyManager.h"
#include "game/battle/GameManager.h"

namespace game {

namespace {

// Stuck arrows keep their colours: a renderer on an arrow or on an arrow's child.
bool onAnArrow(const eng::Drawable& r) {
    const eng::GameObject& go = r.gameObject();
    if (go.getComponent<Arrow>()) return true;
    const eng::Transform* parent = go.transform().parent();
    return parent && parent->gameObject().getComponent<Arrow>();
}

}  // namespace

void FreezeArea::Start() { StartSequence(life()); }

eng::Sequence FreezeArea::life() {
    // With the default lifetime of 5 s the particle systems on direct children stop at 4 s, and
    // the thaw can begin at 5 s.
    co_await eng::WaitSeconds{lifetime * 0.8f};
    for (eng::Transform* child : transform().children())
        if (auto* ps = child->gameObject().getComponent<eng::ParticleSystem>()) ps->stop();
    co_await eng::WaitSeconds{lifetime * 0.2f};
    while (freezingEnemy) co_await eng::NextFrame{};
    for (auto& ref : frozenEnemies) {
        if (EnemyManager* enemy = ref.get()) {
            enemy->unfreezing = true;
            // Started on the enemy, not on this area, because the area is destroyed just below.
            enemy->StartSequence(enemy->stopFreeze());
        }
    }
    eng::Destroy(gameObject());
}

void FreezeArea::OnTriggerEnter(eng::Collider& other) {
    if (!other.transform().root().gameObject().getComponent<EnemyManager>()) return;
    StartSequence(freezeEnemy(eng::Ref<eng::GameObject>(&other.gameObject())));
}

eng::Sequence FreezeArea::freezeEnemy(eng::Ref<eng::GameObject> enemy) {
    freezingEnemy = true;
    eng::Ref<EnemyManager> manager;
    eng::Ref<eng::GameObject> root;
    if (eng::GameObject* go = enemy.get()) {
        root = &go->transform().root().gameObject();
        manager = root->getComponent<EnemyManager>();
        // An enemy with two colliders can enter twice and run two sequences, but it is listed
        // once, so life() starts one stopFreeze() for it.
        const bool known = std::any_of(frozenEnemies.begin(), frozenEnemies.end(),
                                       [&](const eng::Ref<EnemyManager>& e) { return e.get() == manager.get(); });
        if (manager && !known) frozenEnemies.push_back(manager);
    }

    // A pooled enemy that died meanwhile may walk again in its next life: it is
    // not the one that came in.
    const int life = manager ? manager->life() : 0;
    // Other code runs during each co_await, so this is asked again after every wait before the
    // enemy is touched.
    const auto inPlay = [&] { return manager && manager->life() == life && !eng::gone(manager->gameObject()); };
    co_await eng::WaitSeconds{waitTimeBeforeFreezing};
    waitTimeBeforeFreezing -= 0.1f;

    if (inPlay()) manager->freeze = true;
    if (enemy && root && inPlay()) {
        std::vector<eng::Ref<eng::Drawable>> renderers;
        for (eng::Drawable* r : root->getComponentsInChildren<eng::Drawable>())
            if (r->enabled() && !onAnArrow(*r)) renderers.emplace_back(r);
        const glm::vec4 ice = GameManager::Instance ? GameManager::Instance->IceColor : glm::vec4(0.55f, 0.85f, 1, 1);
        for (auto& ref : renderers) {
            eng::Drawable* r = ref.get();
            EnemyManager* m = manager.get();
            if (!r || !inPlay()) break;  // the enemy went while this sequence waited
            const std::size_t count = r->materials().size();
            // Colours are read only for a renderer not yet listed: reading one that is already
            // painted would store the ice colour as its original.
            const bool recorded = std::any_of(m->renderers.begin(), m->renderers.end(),
                                              [&](const colorRenderer& c) { return c.renderer.get() == r; });
            if (!recorded) {
                colorRenderer entry{.renderer = ref, .originalColors = {}};
                for (const auto& material : r->materials()) entry.originalColors.push_back(material.color());
                m->renderers.push_back(std::move(entry));
            }
            for (std::size_t i = 0; i < count; ++i) {
                co_await eng::WaitSeconds{kPaintStepSeconds};
                eng::Drawable* now = ref.get();
                // Leaves this renderer only. If the enemy itself is gone, the check at the top of
                // the outer loop ends the rest, and freezingEnemy is still cleared below.
                if (!now || !inPlay()) break;
                // Fetched again after the wait, with the index checked, since the list may be
                // shorter than when count was taken.
                auto live = now->materials();
                if (i < live.size()) live[i].setColor(ice);
            }
        }
    }
    freezingEnemy = false;
}

}  // namespace game
