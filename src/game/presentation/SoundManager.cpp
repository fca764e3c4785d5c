#include "game/presentation/SoundManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace game {

void SoundManager::Awake() {
    if (!Instance) {
        Instance = this;
    } else if (Instance.get() != this) {
        // A scene that holds a sound owner was loaded again. A second, kept
        // alive, would pile up one idle owner per load; the first one goes on.
        eng::log::debug("a second sound owner on '{}' removes itself", gameObject().name());
        eng::Destroy(gameObject());
        return;
    }
    scene().markSurvivor(gameObject());
}

void SoundManager::BackGroundMusic(bool IsPlay) {
    if (!asBG) return;
    if (IsPlay)
        asBG->play();  // from the start, even when it was already playing
    else
        asBG->stop();
}

void SoundManager::BtbSound() {
    if (asBtn) asBtn->play();
}

}  // namespace game
