/*
 * Fills gaps in the template registry with objects that have a name and a kind but an empty build
 * step.
 */
#include "game/content/Placeholders.h"

#include <string>

#include "engine/core/ObjectTemplate.h"
#include "game/design/DesignRecords.h"
#include "game/content/TemplateNames.h"

namespace game {

namespace {
void addIfMissing(std::string_view name, const char* kind) {
    // Sees only what is registered at this moment, so real content has to register before this
    // runs.
    if (eng::TemplateRegistry::has(name)) return;
    eng::TemplateRegistry::add(
        eng::ObjectTemplate{.name = std::string(name), .build = [](eng::GameObject&) {}, .kind = kind});
}
}  // namespace

void registerPlaceholderTemplates() {
    for (std::string_view name : templates::kEnemies) addIfMissing(name, kEnemyTemplateKind);
    for (std::string_view name : templates::kArrows) addIfMissing(name, kArrowTemplateKind);
}

}  // namespace game
