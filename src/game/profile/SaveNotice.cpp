/*
 * Polls the current preference store every frame and puts newly failed writes on a banner, which a
 * timer in unscaled time takes down again. newsFrom remembers the store and its failure count
 * between calls, so asking for the news also uses it up.
 */
#include "game/profile/SaveNotice.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/PreferenceStore.h"

namespace game {

void SaveNotice::Awake() {
    if (!Instance) {
        Instance = this;
    } else if (Instance.get() != this) {
        eng::Destroy(gameObject());  // the run's first notice goes on
        return;
    }
    scene().markSurvivor(gameObject());
    if (banner) banner->setActive(false);
}

void SaveNotice::OnDestroy() {
    // A duplicate going away must not clear the reference to the notice that stays.
    if (Instance.get() == this) Instance.reset();
}

std::string SaveNotice::newsFrom(const eng::PreferenceStore& store) {
    if (&store != store_) {
        // Another store (a test, a command's own): its problems are news, its count starts here.
        store_ = &store;
        // Earlier failures count as seen: a store first met with 3 failed writes stays quiet about
        // them until the count changes.
        failuresSeen_ = store.failedWrites();
        if (!store.saveProblem().empty()) return "Your progress cannot be saved: " + store.saveProblem() + ".";
    }
    if (store.failedWrites() == failuresSeen_) return {};
    failuresSeen_ = store.failedWrites();
    return "Your progress could not be saved: " + store.lastWriteFailure() + ".";
}

void SaveNotice::Update() {
    const std::string news = newsFrom(eng::PreferenceStore::current());
    if (!news.empty()) {
        if (message) message->setText(news);
        if (banner) banner->setActive(true);
        // News arriving while the banner is up restarts its full time.
        shownFor_ = 0.0f;
        return;
    }
    if (!banner || !banner->activeSelf()) return;
    shownFor_ += eng::Time::unscaledDeltaTime;
    if (shownFor_ >= kShowSeconds) banner->setActive(false);
}

}  // namespace game
