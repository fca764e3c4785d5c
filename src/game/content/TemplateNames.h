#pragma once
// The object template names that the design records refer to: the one list of
// them. Content registers each under the name here (registerContent()); a
// record naming one that nothing registered fails to load.
#include <array>
#include <string_view>

namespace game::templates {

// Enemies a level or challenge can send.
inline constexpr std::string_view EnemyGrunt = "Enemy_Grunt";
inline constexpr std::string_view EnemyRunner = "Enemy_Runner";
inline constexpr std::string_view EnemyBrute = "Enemy_Brute";
inline constexpr std::string_view EnemyKnight = "Enemy_Knight";
inline constexpr std::string_view Bomber = "Bomber";
inline constexpr std::string_view EnemyRecruit = "Enemy_Recruit";
inline constexpr std::string_view EnemyGiant = "Enemy_Giant";
inline constexpr std::string_view EnemySkirmisher = "Enemy_Skirmisher";

// The archer's arrows, one per arrow kind, in arrow-id order.
inline constexpr std::string_view ArrowNormal = "Arrow_Normal";
inline constexpr std::string_view ArrowExplosion = "Arrow_Explosion";
inline constexpr std::string_view ArrowFrozen = "Arrow_Frozen";
inline constexpr std::string_view ArrowThree = "Arrow_Three";
inline constexpr std::string_view ArrowFire = "Arrow_Fire";
inline constexpr std::string_view ArrowSpark = "Arrow_Spark";

// The first four walking kinds first, as the bench counts them; the bomber,
// then the kinds that came later.
inline constexpr std::array<std::string_view, 8> kEnemies{EnemyGrunt, EnemyRunner,  EnemyBrute, EnemyKnight,
                                                          Bomber,     EnemyRecruit, EnemyGiant, EnemySkirmisher};
inline constexpr std::array<std::string_view, 6> kArrows{ArrowNormal, ArrowExplosion, ArrowFrozen,
                                                         ArrowThree,  ArrowFire,      ArrowSpark};

}  // namespace game::templates
