/*
 * Builds the cards of the menu's challenge and achievement lists and connects them to their
 * screens. buildMenuLists puts a list component on each screen the menu has and hands it a builder
 * function as the template for entries; given a parent transform, the builder makes one card and
 * returns its view with the fields set here. The menu's screens and list parents must be assigned
 * before that call, because a null screen is skipped together with its column. Cards start
 * unfinished: the badge for a completed or claimed entry is built along with the button it
 * replaces, but hidden.
 */
#include "game/content/MenuLists.h"

#include "engine/ui/LayoutGroup.h"
#include "game/content/UiBuild.h"
#include "game/menu/AchievementList.h"
#include "game/menu/ChallengeList.h"
#include "game/menu/MenuManager.h"

namespace game::content {

namespace {

using namespace palette;

// Every entry is one row of the list's column.
constexpr glm::vec2 kEntrySize{1500, 150};
const glm::vec4 kDone = rgb(0x7ddc8a);

// The size matches the column's cell, so children placed by offsets from the centre have 750 units
// to either side and 75 above and below.
eng::GameObject& entryCard(eng::Transform& parent, std::string name) {
    eng::GameObject& go = uiNode(parent.gameObject(), std::move(name), kCentre, {0, 0}, kEntrySize);
    go.addComponent<eng::ui::Image>(kSlot).setCornerRadius(24);
    return go;
}

// A left-aligned line of text beside the entry's badge.
eng::ui::Text& entryText(eng::GameObject& entry, std::string name, glm::vec2 at, glm::vec2 size, float fontSize) {
    eng::ui::Text& t = label(entry, std::move(name), "", kCentre, at, size, fontSize);
    t.setAlign(eng::ui::TextAlign::Left);
    return t;
}

// A finished entry's badge: a check mark and a word on a pale green pill.
eng::GameObject& doneBadge(eng::GameObject& entry, std::string name, const std::string& word, glm::vec2 at,
                           glm::vec2 size, float fontSize) {
    eng::GameObject& badge = uiNode(entry, std::move(name), kCentre, at, size);
    badge.addComponent<eng::ui::Image>(glm::vec4(glm::vec3(kGreen), 0.25f)).setCornerRadius(size.y * 0.4f);
    badge.getComponent<eng::ui::Image>()->setRaycastTarget(false);
    const float icon = size.y * 0.6f;
    // Bold capitals run about three quarters of the font size wide.
    const float textWidth = fontSize * 0.75f * static_cast<float>(word.size());
    // Centres the icon, a gap of 14 and the estimated text as one group. For "COMPLETED" at size
    // 42 on a 550 by 104 badge: the icon is 62.4, the text 9 * 31.5 = 283.5, so the group is 359.9
    // wide and starts at -179.95. The estimate counts bytes of the string, so it suits plain
    // one-byte letters only.
    const float left = -(icon + 14.0f + textWidth) * 0.5f;
    image(badge, "check", kCentre, {left + icon * 0.5f, 0}, {icon, icon}, kDone, "check").setRaycastTarget(false);
    // The box is 20 wider than the estimate, 10 on each side, which gives the caption some slack
    // without moving its centre.
    label(badge, "caption", word, kCentre, {left + icon + 14.0f + textWidth * 0.5f, 0}, {textWidth + 20.0f, size.y},
          fontSize, kDone)
        .setBold(true);
    return badge;
}

ChallengeView& buildChallengeEntry(eng::Transform& parent) {
    eng::GameObject& go = entryCard(parent, "ChallengeView");
    auto& view = go.addComponent<ChallengeView>();
    // A corner radius of half the side turns the 110 unit square into a disc.
    eng::ui::Image& badge = image(go, "Badge", kCentre, {-670, 0}, {110, 110}, kBlue);
    badge.setCornerRadius(55);
    badge.setRaycastTarget(false);
    view.tNumber = &label(badge.gameObject(), "tNumber", "", kCentre, {0, 0}, {110, 100}, 52);
    view.tNumber->setBold(true);
    // Clear of the reward pill to its right (its left edge is at 175).
    view.tChallenge = &entryText(go, "tChallenge", {-220, 0}, {750, 130}, 36);

    eng::ui::Button& play = button(go, "PlayBtn", "PLAY", kCentre, {600, 0}, {260, 104}, kGreen, "play");
    view.PlayBtn = &play.gameObject();
    // The reward rides with the play button: a won challenge shows neither.
    eng::GameObject& reward = uiNode(play.gameObject(), "Reward", kCentre, {-290, 0}, {270, 90});
    reward.addComponent<eng::ui::Image>(kSlot).setCornerRadius(36);
    reward.getComponent<eng::ui::Image>()->setRaycastTarget(false);
    label(reward, "caption", "WIN", kCentre, {-85, 0}, {90, 60}, 30, kSoft).setBold(true);
    // Not "tCoin": a path of that name must keep finding the menu's balance.
    view.tCoin = &coinAmount(reward, "tWinCoin", {40, 0}, 40);

    // Spans 180 to 730, the ground the reward and the play button cover together, so it must not
    // be visible at the same time as they are.
    view.Completebtn = &doneBadge(go, "Completebtn", "COMPLETED", {455, 0}, {550, 104}, 42);
    view.Completebtn->setActive(false);
    return view;
}

AchiementView& buildAchievementEntry(eng::Transform& parent) {
    eng::GameObject& go = entryCard(parent, "AchiementView");
    auto& view = go.addComponent<AchiementView>();
    image(go, "Badge", kCentre, {-670, 0}, {100, 100}, kGold, "trophy").setRaycastTarget(false);
    view.AchiementText = &entryText(go, "AchiementText", {-200, 28}, {810, 60}, 40);
    view.AchiementText->setBold(true);
    image(go, "ProgressBack", kCentre, {-270, -34}, {670, 28}, kTrack).setCornerRadius(12);
    // Shares its centre with the track behind it and is 10 smaller each way, which leaves a rim of
    // 5 all round.
    eng::ui::Image& bar = image(go, "ProgressBar", kCentre, {-270, -34}, {660, 18}, rgb(0x4fb0ff));
    bar.setFillMethod(eng::ui::FillMethod::Horizontal);
    bar.setCornerRadius(9);
    bar.setRaycastTarget(false);
    view.ProgressBar = &bar;
    view.tStatus = &entryText(go, "tStatus", {155, -34}, {170, 46}, 32);
    view.tStatus->setColor(kSoft);
    view.tPrice = &coinAmount(go, "tPrice", {330, 0}, 44);

    // The click handler keeps a Ref and tests it, so a press after the view is gone does nothing.
    const eng::Ref<AchiementView> self = view;
    eng::ui::Button& claim = button(go, "LockBtn", "CLAIM", kCentre, {610, 0}, {240, 104}, kGreen, "", [self] {
        if (self) self->BtnGetCoins();
    });
    view.LockBtn = &claim.gameObject();
    // Has the same place and size as the claim button, so just one of the two should be active at
    // a time.
    view.CompleteBtn = &doneBadge(go, "CompleteBtn", "CLAIMED", {610, 0}, {240, 104}, 28);
    view.CompleteBtn->setActive(false);
    return view;
}

// The list's column: one entry a row.
void entryColumn(const eng::Ref<eng::Transform>& parent) {
    // Brings the column listScreen made into line with the cards here: the gap becomes 18 instead
    // of 20, so rows follow each other every 168 units. A missing parent or layout group is passed
    // over quietly.
    if (!parent) return;
    if (auto* column = parent->gameObject().getComponent<eng::ui::LayoutGroup>()) {
        column->cellSize = kEntrySize;
        column->spacing = {0, 18};
        column->padding = 10;
    }
}

}  // namespace

void buildMenuLists(MenuManager& menu) {
    if (menu.ChallengeScreen) {
        menu.ChallengeScreen->addComponent<ChallengeList>().ChallengeViewPrefab = buildChallengeEntry;
        entryColumn(menu.ChallengeParent);
    }
    if (menu.AchievementScreen) {
        menu.AchievementScreen->addComponent<AchievementList>().AchiementViewPrefab = buildAchievementEntry;
        entryColumn(menu.AchiementParent);
    }
}

}  // namespace game::content
