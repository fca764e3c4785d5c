#include "game/content/Content.h"

#include "game/content/Arrows.h"
#include "game/content/ChallengeScene.h"
#include "game/content/Effects.h"
#include "game/content/Enemies.h"
#include "game/content/GameScene.h"
#include "game/content/Placeholders.h"
#include "game/content/SoundClips.h"
#include "game/content/StartScenes.h"

namespace game {
void registerContent() {
    // The sounds are made now, at start-up, rather than at the first play.
    (void)soundClips();
    registerStartScenes();
    content::registerEffectTemplates();
    content::registerArrowTemplates();
    content::registerEnemyTemplates();
    content::registerGameScene();
    content::registerChallengeScene();
    // Last: stands in only for the templates that nothing above has built.
    registerPlaceholderTemplates();
}
}  // namespace game
