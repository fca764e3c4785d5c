#include "game/content/StartScenes.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "game/battle/GameUI.h"
#include "game/challenge/ChallengeManager.h"
#include "game/content/SoundClips.h"
#include "game/presentation/SoundManager.h"
#include "game/profile/PlayerConfig.h"
#include "game/presentation/SplashScript.h"

namespace game {

namespace {

// Volume of the music under the effects; the click plays as made.
constexpr float kMusicVolume = 0.6f;

// The menu until the real one exists: it applies the player's music and sound
// settings as the menu does and, on a release of the pointer (its play
// button), opens "Game" once that scene exists.
class MenuStandIn : public eng::Behaviour {
public:
    void Start() override {
        SoundManager* sound = SoundManager::Instance.get();
        if (!sound) return;
        const PlayerData player = PlayerConfig::GetPlayerData();
        sound->BackGroundMusic(player.IsMusic);
        if (sound->asBtn) sound->asBtn->setVolume(player.IsSound ? 1.0f : 0.0f);
    }
    void Update() override {
        if (!eng::Input::pointerUp() || !eng::SceneManager::hasScene("Game")) return;
        if (SoundManager::Instance) SoundManager::Instance->BtbSound();
        eng::SceneManager::loadScene("Game");
    }
};

void buildSplash(eng::Scene& scene) {
    ensureSoundOwner(scene);
    scene.createObject("SplashScript").addComponent<SplashScript>();
}

void buildMenuStandIn(eng::Scene& scene) {
    ensureSoundOwner(scene);
    scene.createObject("Title");
    scene.createObject("BtnPlay").addComponent<MenuStandIn>();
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
    if (ChallengeManager::Instance && ChallengeManager::Instance->HandleBack()) return;
    if (eng::SceneManager::activeSceneName() != "Menu" && !eng::SceneManager::loadPending())
        eng::SceneManager::loadScene("Menu");
}

void registerStartScenes() {
    eng::SceneManager::registerScene(kStartScene, buildSplash);
    eng::SceneManager::setStartScene(kStartScene);
    eng::SceneManager::registerScene("Menu", buildMenuStandIn);
}

}  // namespace game
