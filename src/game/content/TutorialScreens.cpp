#include "game/content/TutorialScreens.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/AimTutorial.h"
#include "game/battle/GameUI.h"
#include "game/content/UiBuild.h"

namespace game::content {

using namespace palette;

void buildAimTutorial(eng::GameObject& play, GameUI& ui) {
    auto& tutorial = ui.gameObject().addComponent<AimTutorial>();

    // Below the day's banner, in the open middle of the field: the hand starts
    // under the caption and drags down its track.
    eng::GameObject& group = uiNode(play, "AimHand", kCentre, {0, 0}, {1200, 700});
    eng::GameObject& caption = card(group, "captionCard", {0, 80}, {1180, 84}, glm::vec4(0.05f, 0.07f, 0.1f, 0.72f));
    label(caption, "caption", AimTutorial::kCaption, kCentre, {0, 0}, {1140, 70}, 40, kGold).setBold(true);
    image(group, "track", kCentre, {0, -30.0f - AimTutorial::kHandDragPixels * 0.5f},
          {16, AimTutorial::kHandDragPixels + 40.0f}, glm::vec4(1.0f, 1.0f, 1.0f, 0.35f))
        .setCornerRadius(8);
    eng::GameObject& hand = uiNode(group, "hand", kCentre, {30, -60}, {150, 150});
    image(hand, "icon", kCentre, {0, 0}, {150, 150}, glm::vec4(1.0f), "hand");
    tutorial.hand = hand.getComponent<eng::ui::RectTransform>();
    tutorial.handGroup = &group;

    eng::GameObject& hint = card(play, "AimHint", {0, -200}, {1200, 100}, glm::vec4(0.05f, 0.07f, 0.1f, 0.8f));
    tutorial.tHint = &label(hint, "tHint", "", kCentre, {0, 0}, {1160, 80}, 44);
    tutorial.hintPanel = &hint;

    // Nothing of it may take the press that aims.
    for (eng::GameObject* root : {&group, &hint})
        for (eng::ui::Image* g : root->getComponentsInChildren<eng::ui::Image>(true)) g->setRaycastTarget(false);
    group.setActive(false);
    hint.setActive(false);
}

}  // namespace game::content
