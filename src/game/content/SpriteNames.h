#pragma once
// The icon names that the design records use for their pictures: the one list
// of them. The icon set draws one picture under each name.
#include <array>
#include <string_view>

namespace game::sprites {

// Arrow kinds in arrow-id order: "arrow_" and the kind.
inline constexpr std::array<std::string_view, 6> kArrows{"arrow_normal", "arrow_explosion", "arrow_frozen",
                                                         "arrow_three",  "arrow_fire",      "arrow_spark"};
// Bows in bow-id order.
inline constexpr std::array<std::string_view, 6> kBows{"bow_0", "bow_1", "bow_2", "bow_3", "bow_4", "bow_5"};
// Trap kinds in trap-id order.
inline constexpr std::array<std::string_view, 3> kTraps{"trap_0", "trap_1", "trap_2"};
// Heroes in hero-index order: Oskun, Mirova, Tarsel.
inline constexpr std::array<std::string_view, 3> kHeroes{"hero_oskun", "hero_mirova", "hero_tarsel"};

}  // namespace game::sprites
