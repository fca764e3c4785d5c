/*
 * Builds the mission rows and the countdown label, and hands MissionUI references to the parts
 * that change at run time. The component is added to the screen first, because each row then
 * writes its bar, count, price labels and three state looks into that component's slots at the
 * row's index. Bars start empty and the looks hidden, so a fresh row shows only its icon, task and
 * "0/0".
 */
#include "game/content/MissionScreen.h"

#include <string>

#include "engine/ui/Graphic.h"
#include "game/content/UiBuild.h"
#include "game/menu/MissionUI.h"

namespace game::content {

namespace {

using namespace palette;

constexpr glm::vec2 kRowSize{1560, 190};
constexpr float kFirstRowY = 130.0f;
// Measured between row centres: 190 of row height plus a gap of 20, which puts the three rows at y
// 130, -80 and -290.
constexpr float kRowStep = 210.0f;
// Where a row's look (locked, claim, claimed) sits, from the row's centre.
constexpr glm::vec2 kLookAt{540, 0};
constexpr glm::vec2 kLookSize{420, 120};

struct Mission {
    const char* verb;
    const char* noun;
    const char* icon;
};
// Indexed together with MissionUI::MissionTarget, so the order must match. Too few entries here
// would still compile but leave null strings, which buildRow cannot turn into a std::string.
constexpr Mission kMissions[MissionUI::kMissions] = {
    {"Shoot", "arrows", "arrow_normal"}, {"Kill", "enemies", "skull"}, {"Gain", "experience levels", "star"}};

// A look that shows a state and takes no taps: a rounded plate with an icon,
// a caption and the reward.
eng::GameObject& plate(eng::GameObject& row, std::string name, glm::vec4 colour, const char* icon, const char* caption,
                       eng::Ref<eng::ui::Text>& price) {
    eng::GameObject& go = uiNode(row, std::move(name), kCentre, kLookAt, kLookSize);
    go.addComponent<eng::ui::Image>(colour).setCornerRadius(26);
    go.getComponent<eng::ui::Image>()->setRaycastTarget(false);
    image(go, "icon", kCentre, {-160, 0}, {60, 60}, glm::vec4(1.0f), icon).setRaycastTarget(false);
    label(go, "caption", caption, kCentre, {-50, 0}, {150, 60}, 30, kSoft).setBold(true);
    // Passed back through the reference parameter, so the caller's slot in MissionUI is filled
    // while the plate is built.
    price = &coinAmount(go, "tPrice", {120, 0}, 36);
    return go;
}

void buildRow(eng::GameObject& box, MissionUI& ui, int m) {
    const Mission& mission = kMissions[m];
    eng::GameObject& row = card(box, "Mission" + std::to_string(m), {0, kFirstRowY - kRowStep * m}, kRowSize, kSlot);
    image(row, "icon", kCentre, {-680, 0}, {110, 110}, glm::vec4(1.0f), mission.icon).setRaycastTarget(false);
    const std::string task = std::string(mission.verb) + " " + std::to_string(MissionUI::MissionTarget[m]) + " " + mission.noun;
    eng::ui::Text& title = label(row, "tTask", task, kCentre, {-250, 40}, {700, 60}, 44);
    title.setBold(true);
    title.setAlign(eng::ui::TextAlign::Left);

    image(row, "StatusBarBack", kCentre, {-350, -40}, {500, 40}, kTrack).setCornerRadius(14);
    // The fill is 12 smaller than its track both ways and shares its centre, which leaves an even
    // border of 6.
    eng::ui::Image& bar = image(row, "StatusBar", kCentre, {-350, -40}, {488, 28}, kGreen);
    bar.setFillMethod(eng::ui::FillMethod::Horizontal);
    bar.setCornerRadius(10);
    bar.setFillAmount(0.0f);
    ui.StatusBar[m] = &bar;
    // Left-aligned just past the bar, so "0/3" and "0/50" start in one column.
    eng::ui::Text& status = label(row, "tStatus" + std::to_string(m), "0/0", kCentre, {6, -40}, {180, 60}, 40, kGold);
    status.setBold(true);
    status.setAlign(eng::ui::TextAlign::Left);
    (m == 0 ? ui.tStatus0 : m == 1 ? ui.tStatus1 : ui.tStatus2) = &status;

    eng::GameObject& locked = plate(row, "LockBtn", kGrey, "lock", "LOCKED", ui.tLockPrice[m]);
    eng::GameObject& done = plate(row, "CompleteBtn", glm::vec4(0.1f, 0.3f, 0.16f, 0.9f), "check", "CLAIMED",
                                  ui.tClaimedPrice[m]);
    // The tap handler runs long after this function returns, so it captures copies of the handle
    // and of m; a captured reference would dangle.
    const eng::Ref<MissionUI> self = ui;
    eng::ui::Button& claim = button(row, "UnlockBtn", "", kCentre, kLookAt, kLookSize, kGreen, "", [self, m] {
        if (self) self->BtnClaimMissionCoins(m);
    });
    label(claim.gameObject(), "caption", "CLAIM", kCentre, {-75, 0}, {200, 80}, 44).setBold(true);
    ui.tUnlockPrice[m] = &coinAmount(claim.gameObject(), "tPrice", {110, 0}, 40);
    ui.LockBtn[m] = &locked;
    ui.UnlockBtn[m] = &claim.gameObject();
    ui.CompleteBtn[m] = &done;
    // All three looks cover the same rectangle, so more than one left active would be drawn over
    // each other.
    locked.setActive(false);
    done.setActive(false);
    claim.gameObject().setActive(false);
}

}  // namespace

MissionUI& buildMissionScreen(eng::GameObject& screen, eng::GameObject& box) {
    auto& ui = screen.addComponent<MissionUI>();
    ui.tTimer = &label(box, "tTimer", MissionUI::kTimerPrefix, {0.5f, 1}, {0, -150}, {1000, 60}, 40, kSoft);
    for (int m = 0; m < MissionUI::kMissions; ++m) buildRow(box, ui, m);
    return ui;
}

}  // namespace game::content
