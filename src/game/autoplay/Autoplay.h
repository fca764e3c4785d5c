#pragma once
// `bowhold autoplay`: a bot plays one day level of the real "Game" scene, or
// one challenge of the real "Challenge" scene, headless, from the stored
// profile, and reports it.
//
// The bot acts only through the runtime's input, as a player's finger would:
// it presses the primary pointer on the battlefield, drags it up or down to
// bend the bow, and releases; it taps the arrow bar for a special arrow where
// one pays off, the trap bar while an enemy walks the path, and answers the
// refill dialog (buys when the coins cover it, else closes it and shoots what
// is left). It looks at what a player sees: where the enemies are, how they
// move and how hurt they look, where the resting arrow is, whether the archer
// is reloading, which screen shows, the counts and coins on the bars and
// dialogs. Same profile, level and seed: same battle.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/profile/SavedRecords.h"

namespace game {

class ChallengeManager;
class GameManager;
class PlayerManager;

// How well the bot plays. Perfect aims with the game's own numbers and never
// errs; good and casual aim like people, with the figures of SkillFigures.
enum class Skill { Perfect, Good, Casual };

// Everything that sets a skill apart, in one place. A human-like shot goes:
// an enemy shows, the player reacts after `reactSeconds` (plus or minus
// `reactSpread`, evenly); the pull overshoots the bend it means by
// `overshootDegrees` and comes back over `correctFrames` frames; the bend it
// settles on is off by a normal error of `bendErrorDegrees`; and the release
// comes late by up to `lateSeconds` (evenly), with the aim held still while
// the target walks on. Measured on the shipped days, casual lands about one
// arrow in three and good about two in three. In a challenge, where arrows
// are few, a player who `sparesArrows` waits for closer shots and takes a
// walking enemy's head at once; one who does not (casual) shoots as in a day.
struct SkillFigures {
    float reactSeconds = 0.0f;
    float reactSpread = 0.0f;
    float overshootDegrees = 0.0f;
    int correctFrames = 0;
    float bendErrorDegrees = 0.0f;
    float lateSeconds = 0.0f;
    bool sparesArrows = true;
};
[[nodiscard]] SkillFigures skillFigures(Skill skill);
[[nodiscard]] std::optional<Skill> parseSkill(std::string_view name);
[[nodiscard]] const char* skillName(Skill skill);

struct AutoplayStats {
    int arrowsFired = 0;
    int headHits = 0;
    int chestHits = 0;
    int legHits = 0;
    int specialArrows = 0;  // shots of any kind but the normal arrow
    int trapsDropped = 0;
    int refillsBought = 0;
};

// The bot, on an object of its own in the battle scene. Each LateUpdate (after
// the frame's contacts, before its removals) it looks at the battle and queues
// the pointer events of the next frame.
class AutoplayBot final : public eng::Behaviour {
public:
    // The screen point, as fractions of the screen, where every draw begins: the
    // open battlefield, clear of the battle panel's widgets.
    static constexpr glm::vec2 kPressAt{0.5f, 0.3f};

    void LateUpdate() override;
    [[nodiscard]] const AutoplayStats& stats() const { return stats_; }
    // Plays at `skill`; its errors are drawn from a generator of its own seeded
    // with `seed`, so the battle's own random numbers are untouched and the
    // same seed replays the same battle. Perfect draws nothing.
    void setSkill(Skill skill, std::uint64_t seed);

    // The bend (degrees, as the archer counts it) that sends an arrow from
    // `from` at `speed` along the horizontal `heading` through `to` under
    // gravity `g` (positive), on the flatter of the two arcs; false when no
    // arc reaches it.
    [[nodiscard]] static bool bendFor(const glm::vec3& from, const glm::vec3& heading, const glm::vec3& to,
                                      float speed, float g, float& bend, float& flightSeconds);

private:
    enum class Phase { Idle, Pressed, Drawn };
    void observeArrows();
    // The day level's steps before a shot (the play button of the trap laying,
    // the refill dialog, traps, refills); true when the bot may shoot now.
    bool dayLevelReady();
    void tapIfShown(const char* path);
    // Lays the rock and bomb traps held, one a path, while the before-battle
    // panel shows, then starts the fight; true when it tapped.
    bool layTraps();
    void tap(eng::GameObject& button);
    // Answers the refill dialog while it shows; true when it showed.
    bool answerRefill();
    // With the normal arrows spent, opens their refill once the coins have grown
    // since the last offer turned down; true when it tapped.
    bool askForRefill();
    // Drops a held trap that is ready while an enemy walks the path; true when it tapped.
    bool dropTrap();
    // Taps the arrow bar for the kind that pays off against `target`, when that
    // is not the kind in hand; true when it tapped.
    bool pickArrow(eng::GameObject& target);
    // The bend for the enemy to shoot at, and whether to start the draw now to
    // meet it where its way crosses the line of fire; false with none in reach.
    [[nodiscard]] bool aimAt(PlayerManager& archer, float& bend, bool& fireNow,
                             eng::GameObject** target = nullptr);
    void queue(int type, glm::vec2 at);
    // Human-like skills: whether `enemy` has been in sight long enough to be
    // reacted to (remembering when it was first seen).
    [[nodiscard]] bool reactedTo(eng::GameObject& enemy);
    [[nodiscard]] float uniform(float lo, float hi);
    // The bend the finger holds `frame` frames into the draw for the bend the
    // shot needs: that bend itself for the perfect bot.
    [[nodiscard]] float pulled(float bend, int frame) const;

    struct Sighting {
        eng::Ref<eng::GameObject> enemy;
        double readyAt = 0.0;
    };

    AutoplayStats stats_;
    Skill skill_ = Skill::Perfect;
    SkillFigures figures_;
    std::mt19937_64 rng_{1};
    std::vector<Sighting> sightings_;
    float bendError_ = 0.0f;   // this shot's error, drawn at the press
    float overshoot_ = 0.0f;   // this shot's overshoot, worn off over correctFrames
    float late_ = 0.0f;        // this shot's late release, in game seconds
    double releaseAt_ = -1.0;  // when the held aim is let go; -1 while it still follows
    Phase phase_ = Phase::Idle;
    int phaseFrames_ = 0;
    double lastRelease_ = -1.0;
    std::vector<eng::Ref<eng::GameObject>> inFlight_;  // arrows fired that have not struck yet
    eng::Ref<eng::GameObject> lastShot_;               // to tell a new shot from the one before
    float dragPixels_ = 0.0f;
    int tapWait_ = 0;          // frames left for the last tap to take effect
    int declinedAtCoins_ = -1;  // coins held when a refill was last turned down
    int layStep_ = 0;           // how far the trap laying has gone
};

struct AutoplayOptions {
    Skill skill = Skill::Perfect;
    int level = 0;
    int challenge = -1;  // 0 or more: play this challenge instead of the day level
    std::uint64_t seed = 1;
    std::filesystem::path dataDir;  // empty: the platform's preference folder
    bool json = false;
    std::filesystem::path screenshotsDir;  // empty: none
    float frameSeconds = 1.0f / 60.0f;
    int width = 1280, height = 720;
    // Game seconds after which a battle still going is given up.
    float maxGameSeconds = 1800.0f;
};

// What one battle (a day level or a challenge) came to.
struct BattleReport {
    bool challenge = false;
    int number = 0;  // the day level or the challenge, from 0
    std::uint64_t seed = 0;
    Skill skill = Skill::Perfect;
    bool ended = false;  // the results were written
    std::string outcome = "unfinished";  // won, lost, ended (neither screen showed) or unfinished
    int enemies = 0;
    int kills = 0;
    AutoplayStats stats;
    std::int64_t frames = 0;
    double seconds = 0.0;  // game time
    int earnedCoins = 0, earnedXp = 0;
    float towerHealth = 0.0f;  // the share of the tower's health left at the end
    bool completed = false;    // a challenge: its completion flag as stored
    PlayerData before, after;  // the stored player record before and after
};

// Puts the bot into the battle scene just loaded and watches it to its end.
// The scene's director is held as a Ref, so it reads empty once the scene goes.
class BattleWatch {
public:
    BattleWatch(eng::Scene& scene, Skill skill, std::uint64_t seed);
    // The scene holds a battle the bot can play.
    [[nodiscard]] bool playable() const;
    // Call once after each frame while the scene lives.
    void frame();
    // The results are decided and written.
    [[nodiscard]] bool over() const;
    // The battle's scene is gone.
    [[nodiscard]] bool gone() const;
    // What the battle came to so far (`frameSeconds` per frame watched).
    [[nodiscard]] BattleReport report(double frameSeconds) const;

private:
    eng::Scene& scene_;
    BattleReport report_;
    eng::Ref<AutoplayBot> bot_;
    eng::Ref<GameManager> gm_;
    eng::Ref<ChallengeManager> cm_;
    int killsBefore_ = 0;
};

// The summary of a battle: one JSON object, or a sentence.
[[nodiscard]] nlohmann::ordered_json battleLine(const BattleReport& report);
[[nodiscard]] std::string battleText(const BattleReport& report);

// Plays the level (or the challenge) of `options` on the current profile store
// in an engine of its own; false (with the reason on `err`) when it cannot start.
bool playBattle(const AutoplayOptions& options, BattleReport& report, std::ostream& err);

// Plays the level (or the challenge) and prints the summary to `out` (one JSON line with `json`);
// 0 when the battle ended, 1 when it could not run or did not end in time.
int runAutoplay(const AutoplayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace game
