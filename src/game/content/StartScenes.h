#pragma once
// The start-up scene ("Splash"), the sound owner, and the plain "Menu" that
// stands in until the real menu is built.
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

// Registers "Splash" and the stand-in "Menu" (a later registration replaces it).
void registerStartScenes();

// Escape or the phone's back button, from the application loop: in a battle
// the screens close the open dialog or pause first (GameUI::HandleBack);
// otherwise, outside the menu, it returns to the menu; in the menu it does nothing.
void handleBack();

}  // namespace game
