#include "game/content/Content.h"

#include "game/content/AdPanels.h"
#include "game/content/Arrows.h"
#include "game/content/ChallengeScene.h"
#include "game/content/Effects.h"
#include "game/content/Enemies.h"
#include "game/content/GameScene.h"
#include "game/content/MenuScene.h"
#include "game/content/SoundClips.h"
#include "game/content/StartScenes.h"

namespace game {
void registerContent() {
    (void)soundClips();  // deferred: made when first played, or by the window before its first frame
    registerStartScenes();
    content::registerEffectTemplates();
    content::registerArrowTemplates();
    content::registerEnemyTemplates();
    content::registerGameScene();
    content::registerChallengeScene();
    content::registerMenuScene();
    content::registerAdPanels();
}
}  // namespace game
