#pragma once
// MenuManager: the menu's director. Its shared static fields live for the whole
// run, are never saved, and are all that passes from one scene to the next
// besides the saved profile.
namespace game {

class MenuManager {
public:
    // The day level to play, from 0; the battle clamps it to its list of levels.
    static inline int SelectedLevel = 0;
    static inline int SelectedChallenge = 0;
    static inline bool IsChallengeMode = false;
    // 1 while the menu runs, 2 in a battle.
    static inline int CurrentScene = 1;
    // Battles ended since the last interstitial and since the last rate prompt.
    static inline int AdCount = 0;
    static inline int RateCount = 0;
};

}  // namespace game
