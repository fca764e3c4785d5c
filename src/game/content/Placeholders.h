#pragma once
// Stand-ins for the object templates that the design records name but that no
// content builds yet, so that the design data loads and scenes can copy them.
namespace game {

// Registers an empty template (a bare named object) for every name of
// game::templates that has no template yet; a template registered before is kept.
void registerPlaceholderTemplates();

}  // namespace game
