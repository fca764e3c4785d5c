#pragma once
// The system's browser, clipboard and preference folder through SDL: the
// backend a program installs at start with eng::setSystemBackend.
#include "engine/platform/SystemServices.h"

namespace eng {

// openUrl: SDL_OpenURL (an argument vector, never a shell); setClipboard:
// SDL_SetClipboardText, which needs the video subsystem up (false without a
// display); preferenceFolder: SDL_GetPrefPath("Bowhold", "Bowhold"), created
// when missing. Each logs SDL's reason when it fails.
[[nodiscard]] SystemShell sdlSystemShell();

}  // namespace eng
