#pragma once
// The start-up scene ("Splash"), which opens "Menu" at once, and the sound owner.
#include "engine/core/Scene.h"

namespace game {

class SaveNotice;
class SoundManager;

// The scene the game opens with, unless --scene names another.
inline constexpr const char* kStartScene = "Splash";

// The run's sound owner, built into `scene` first if none lives yet. Every
// scene the run may start in calls it, so the owner exists before the menu
// uses it.
SoundManager& ensureSoundOwner(eng::Scene& scene);

// The run's notice that progress could not be saved, built into `scene` if none
// lives yet; every scene the run may start in calls it, as for the sound owner.
SaveNotice& ensureSaveNotice(eng::Scene& scene);

// Registers "Splash" as the start-up scene.
void registerStartScenes();

// Escape or the phone's back button, from the application loop: an ad on
// screen takes it first (closed once it may be, LocalAdService::HandleBack); in a battle
// the screens close the open dialog or pause first (GameUI::HandleBack);
// in the menu it closes the open pop-up or slides the screen in view back home
// (MenuManager::HandleBack); anywhere else it returns to the menu.
void handleBack();

}  // namespace game
