#pragma once
namespace game::content {
// Registers the "Menu" scene: the home screen, the day levels, the stores and
// the profile screens over the meadow at dusk.
void registerMenuScene();
}  // namespace game::content
