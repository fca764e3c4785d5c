#include "game/content/Animations.h"

#include "engine/animation/Animator.h"

namespace game::content {

void addEnemyAnimator(eng::GameObject& root, float /*stride*/) { root.addComponent<eng::Animator>(); }

}  // namespace game::content
