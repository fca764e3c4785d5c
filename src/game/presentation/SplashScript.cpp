#include "game/presentation/SplashScript.h"

#include "engine/core/SceneManager.h"

namespace game {

void SplashScript::Start() { StartSequence(IeLoadMenu()); }

eng::Sequence SplashScript::IeLoadMenu() {
    co_await eng::WaitSeconds{0.0f};  // a wait of 0 ends in the next frame
    eng::SceneManager::loadScene("Menu");
}

}  // namespace game
