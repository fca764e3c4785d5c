#include "game/presentation/AutoDestroy.h"

#include <algorithm>

#include "engine/core/Scene.h"

namespace game {

void AutoDestroy::Start() { eng::Destroy(gameObject(), std::max(DTime, 0.0f)); }

}  // namespace game
