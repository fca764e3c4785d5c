#include "game/content/StartScenes.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/LocalAdService.h"
#include "game/battle/GameUI.h"
#include "game/challenge/ChallengeManager.h"
#include "game/content/SoundClips.h"
#include "game/content/UiBuild.h"
#include "game/menu/MenuManager.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/SplashScript.h"
#include "game/profile/PlayerConfig.h"
#include "game/profile/SaveNotice.h"

namespace game {

namespace {

// Volume of the music under the effects; the click plays as made.
constexpr float kMusicVolume = 0.6f;

void buildSplash(eng::Scene& scene) {
    ensureSoundOwner(scene);
    ensureSaveNotice(scene);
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

SaveNotice& ensureSaveNotice(eng::Scene& scene) {
    if (SaveNotice* live = SaveNotice::Instance.get()) return *live;
    eng::GameObject& canvasGo = scene.createObject("SaveNotice");
    canvasGo.addComponent<eng::ui::RectTransform>();
    canvasGo.addComponent<eng::ui::Canvas>().sortOrder = 1000;  // above every screen
    auto& notice = canvasGo.addComponent<SaveNotice>();
    eng::GameObject& banner = content::uiNode(canvasGo, "banner", {0.5f, 1.0f}, {0, -300}, {1200, 100});
    auto& back = banner.addComponent<eng::ui::Image>(glm::vec4(0.55f, 0.08f, 0.08f, 0.92f));
    back.setCornerRadius(24);
    back.setRaycastTarget(false);  // a line to read: the taps go to the screen below
    notice.message = &content::label(banner, "tMessage", "", {0.5f, 0.5f}, {0, 0}, {1160, 84}, 40);
    notice.banner = &banner;
    banner.setActive(false);
    // Published now, as the sound owner is: the builder's next call must find it.
    SaveNotice::Instance = notice;
    return notice;
}

void handleBack() {
    // An ad on screen takes the back: it closes when its close button shows.
    if (LocalAdService::Instance && LocalAdService::Instance->HandleBack()) return;
    // In a battle the screens close their dialogs or pause first.
    if (GameUI::Instance && GameUI::Instance->HandleBack()) return;
    if (ChallengeManager::Instance && ChallengeManager::Instance->HandleBack()) return;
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
