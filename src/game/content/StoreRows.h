#pragma once
// The store rows of the weapon screens, shared by the battle and the menu: an
// arrow row (picture, name, count of capacity, a "+1" buy button with its
// price and a "Lock" overlay) and a trap row of the same make. Each is built
// hidden, named "ArrowStore<id>" / "TrapStore<id>", for the screen to lay out.
#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "game/design/DesignRecords.h"

namespace game {
class ArrowStore;
class TrapStore;
}  // namespace game

namespace game::content {

// Row size the layouts are made for, reference pixels.
inline constexpr glm::vec2 kStoreRowSize{230.0f, 420.0f};

ArrowStore& buildArrowRow(eng::GameObject& parent, const ArrowData& data, glm::vec2 size = kStoreRowSize);
TrapStore& buildTrapRow(eng::GameObject& parent, const TrapsData& data, glm::vec2 size = kStoreRowSize);

}  // namespace game::content
