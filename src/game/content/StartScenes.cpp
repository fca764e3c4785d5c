#include "game/content/StartScenes.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "game/battle/GameUI.h"
#include "game/menu/MenuManager.h"
#include "game/content/SoundClips.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/SplashScript.h"

namespace game {

namespace {

// Volume of the music under the effects; the click plays as made.
constexpr float kMusicVolume = 0.6f;

void buildSplash(eng::Scene& scene) {
    ensureSoundOwner(scene);
    scene.createObject("SplashScript").addComponent<SplashScript>();
}

}  // namespace

SoundManager& ensureSoundOwner(eng::Scene& scene) {
    if (SoundManager* live = SoundManager::Instance.get()) return *live;
    const SoundClips& clips = soundClips();
    auto& owner = scene.createObject("SoundManager");
    auto& bg = scene.createObject("asBG", &owner.transform());
    auto& btn = scene.createObject("asBtn", &owner.transform());
    auto& manager = owner.addComponent<SoundManager>();
    manager.asBG = bg.addComponent<eng::AudioSource>(
        eng::AudioSourceDef{.clip = clips.music, .volume = kMusicVolume, .loop = true});
    manager.asBtn = btn.addComponent<eng::AudioSource>(eng::AudioSourceDef{.clip = clips.click});
    // Published now, not at its Awake: inside a scene build that runs only when
    // the build ends, and the builder's next call must find this one.
    SoundManager::Instance = manager;
    return manager;
}

void handleBack() {
    // In a battle the screens close their dialogs or pause first.
    if (GameUI::Instance && GameUI::Instance->HandleBack()) return;
    // In the menu it closes the pop-up or leaves the screen in view.
    if (MenuManager::Instance && MenuManager::Instance->HandleBack()) return;
    if (eng::SceneManager::activeSceneName() != "Menu" && !eng::SceneManager::loadPending())
        eng::SceneManager::loadScene("Menu");
}

void registerStartScenes() {
    eng::SceneManager::registerScene(kStartScene, buildSplash);
    eng::SceneManager::setStartScene(kStartScene);
}

}  // namespace game
