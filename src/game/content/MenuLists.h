#pragma once
// The entries of the menu's challenge and achievement lists, and the list
// behaviours on their screens that fill them when the menu starts.
namespace game {
class MenuManager;
}  // namespace game

namespace game::content {

// Puts a ChallengeList on menu.ChallengeScreen and an AchievementList on
// menu.AchievementScreen, each with the template of its entries (cards of the
// list's cell size, in the look of the other menu screens).
void buildMenuLists(MenuManager& menu);

}  // namespace game::content
