#include "game/content/Animations.h"

// TEMP-ANIM: the enemy clips and controller are authored once the runtime has them.
namespace game::content {

void addEnemyAnimator(eng::GameObject& /*root*/, float /*stride*/) {}

}  // namespace game::content
