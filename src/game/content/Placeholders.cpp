#include "game/content/Placeholders.h"

#include <string>

#include "engine/core/ObjectTemplate.h"
#include "game/content/TemplateNames.h"

namespace game {

namespace {
void addIfMissing(std::string_view name) {
    if (eng::TemplateRegistry::has(name)) return;
    eng::TemplateRegistry::add(eng::ObjectTemplate{.name = std::string(name), .build = [](eng::GameObject&) {}});
}
}  // namespace

void registerPlaceholderTemplates() {
    for (std::string_view name : templates::kEnemies) addIfMissing(name);
    for (std::string_view name : templates::kArrows) addIfMissing(name);
}

}  // namespace game
