#include "game/content/Content.h"

#include "game/content/Placeholders.h"

namespace game {
void registerContent() {
    // Last: stands in only for the templates that nothing above has built.
    registerPlaceholderTemplates();
}
}  // namespace game
