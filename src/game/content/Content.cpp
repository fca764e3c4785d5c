#include "game/content/Content.h"

namespace game {
void registerContent() {}
}  // namespace game
