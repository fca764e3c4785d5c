#pragma once
// Registers the game's object templates and scene builders with the runtime.
namespace game {
void registerContent();
}
