/*
 * Schedules the removal of its object once, at start, with a negative DTime counted as 0.
 */
#include "game/presentation/AutoDestroy.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/runtime/ObjectPool.h"

namespace game {

void AutoDestroy::Start() { eng::despawn(gameObject(), std::max(DTime, 0.0f)); }

}  // namespace game
