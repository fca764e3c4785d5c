// The design loader: the shipped files load clean, and every kind of broken
// file stops the load with one line naming the file, the record and the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/AssetFolder.h"
#include "engine/core/ObjectTemplate.h"
#include "game/content/Content.h"
#include "game/content/SpriteNames.h"
#include "game/content/TemplateNames.h"
#include "game/design/Design.h"
#include "game/design/DesignLoader.h"
#include "support/RunBinary.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Loads design folders through game::loadDesign and Design::load and checks what comes back. One
// test reads the shipped folder as it is; the others start from smallDesign, change the parsed
// JSON or its text where needed, write the files into a TempDir and load that. A good set must
// arrive field by field, and a broken one must give a single line naming the place, and no
// records. The last two tests go further: one follows the shared Design records across a failed
// load, the other runs the game itself on a broken folder.
const fs::path kShippedDir = eng::assetFolder() / "design";

// A directory of its own for one test, removed afterwards.
class TempDir {
public:
    // The name is built from the running test and the process id, so parallel test processes keep
    // apart. It needs a running test, since current_test_info() is null outside one. Two objects
    // in the same test get the same path, and making the second empties it, so a test must finish
    // reading the first set before it makes the next.
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() /
                (std::string("bowhold-design-") + info->test_suite_name() + "-" + info->name() + "-" +
                 std::to_string(::getpid()));
        // An interrupted run may have left files under a process id that is now reused; a stale
        // file would otherwise take part in the load.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    // Removal uses the overload that reports through an error code, because an exception leaving a
    // destructor would end the program.
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    [[nodiscard]] const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Replaces a file that is already there, which is how the tests spoil one file of a complete set.
// The stream closes on return, so the loader can read the text afterwards.
void writeText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// The smallest design set that loads: every record kind present once or as
// often as the invariants ask.
std::map<std::string, Json> smallDesign() {
    auto group = [](const char* prefab, int count) { return Json{{"Prefab", prefab}, {"EnemyCount", count}}; };
    Json arrows = Json::array();
    const char* arrowSprites[] = {"arrow_normal", "arrow_explosion", "arrow_frozen",
                                  "arrow_three",  "arrow_fire",      "arrow_spark"};
    // Ids must equal positions, and unlock levels must not fall from one arrow to the next, so i
    // serves as both. The highest, 5, stays below the top experience level of 7.
    for (int i = 0; i < 6; ++i)
        arrows.push_back({{"ArrowID", i}, {"ArrowName", "Arrow " + std::to_string(i)},
                          {"ArrowSprite", arrowSprites[i]}, {"MaxLevel", i}, {"Coins", 5},
                          {"ArrowColor", {1.0, 0.5, 0.25, 1.0}}});
    Json bows = Json::array();
    // Bow 0 costs nothing and unlocks at level 0; bow 1 costs 100 and unlocks at level 2. A test
    // that raises bow 0 to level 3 therefore breaks the order.
    for (int i = 0; i < 2; ++i)
        bows.push_back({{"BowID", i}, {"Name", "Bow " + std::to_string(i)}, {"MaxLevel", 2 * i},
                        {"Coins", 100 * i}, {"NormalArrowMax", 40}, {"SpecialArrowMax", 5},
                        {"BowSprite", "bow_" + std::to_string(i)}});
    Json traps = Json::array();
    for (int i = 0; i < 3; ++i)
        traps.push_back({{"TrapID", i}, {"TrapName", "Trap " + std::to_string(i)},
                         {"TrapImage", "trap_" + std::to_string(i)}, {"MaxLevel", i}, {"Coins", 50}});
    Json challenges = Json::array();
    // A challenge sends 2 + 1 = 3 enemies. The extra brace level around the body hit makes an
    // array of one object; with one level fewer the JSON library would build a plain object.
    for (int i = 0; i < 2; ++i)
        challenges.push_back({{"ChallengeID", i}, {"ChallengeText", "Stop them"}, {"WinCoin", 100},
                              {"TotalArrow", 5}, {"ArrowPrefab", "Arrow_Normal"},
                              {"Enemies", {group("Enemy_Grunt", 2), group("Enemy_Runner", 1)}},
                              {"EnemyBodyhit", {{{"Hit", "Head"}, {"TotalHit", 2}}}}});
    // The eight XpPoints entries start levels 0 to 7, which bounds every MaxLevel above. Level 0
    // sends 3 enemies and level 1 sends 3 + 1 = 4. The achievements cover an arrow kind, a kill
    // type and a hero named in the wording, the three forms that need something besides a target
    // and a reward.
    return {
        {"xp.json", {{"XpPoints", {0, 100, 220, 360, 520, 700, 900, 1120}}}},
        {"levels.json", {{{"LevelEnemies", {group("Enemy_Grunt", 3)}}},
                         {{"LevelEnemies", {group("Enemy_Grunt", 3), group("Bomber", 1)}}}}},
        {"arrows.json", arrows},
        {"bows.json", bows},
        {"traps.json", traps},
        {"challenges.json", challenges},
        {"achievements.json",
         {{{"Achiement", "Shoot x arrows"}, {"AchiType", "arrow"}, {"Arrow", "Fire"}, {"TargetValue", 50}, {"Coin", 100}},
          {{"Achiement", "Land x head shots"}, {"AchiType", "KillType"}, {"killType", "HeadShot"},
           {"TargetValue", 10}, {"Coin", 100}},
          {{"Achiement", "Defeat x enemies as Tarsel"}, {"AchiType", "characterKill"}, {"TargetValue", 20},
           {"Coin", 100}}}},
    };
}

void writeDesign(const fs::path& dir, const std::map<std::string, Json>& files) {
    for (const auto& [name, json] : files) writeText(dir / name, json.dump(2));
}

// Registers the game content before each test, so it is in place before a load checks template
// names. SetUp runs again for each test in the process, so registerContent must bear being called
// repeatedly.
class DesignLoader : public ::testing::Test {
protected:
    void SetUp() override { game::registerContent(); }
};

// Arrows, bows and traps are counted exactly. Levels, challenges, achievements and the experience
// table have only lower bounds, so adding to them keeps these counts passing.
TEST_F(DesignLoader, TheShippedFilesLoadCleanAndHoldAFullGame) {
    const game::DesignLoadResult r = game::loadDesign(kShippedDir);
    ASSERT_TRUE(r.ok()) << r.error;
    const game::DesignData& d = r.data;
    EXPECT_GE(d.levels.size(), 30u);
    EXPECT_EQ(d.arrows.size(), 6u);
    EXPECT_EQ(d.bows.size(), 6u);
    EXPECT_EQ(d.traps.size(), 3u);
    EXPECT_GE(d.challenges.size(), 10u);
    EXPECT_GE(game::highestExperienceLevel(d.xp), 60);
    EXPECT_GE(d.achievements.size(), 20u);

    // A set drops repeats, so its size is the number of different kinds in use; 20 achievements of
    // one kind would give 1, not 5.
    std::set<game::AchiementType> kinds;
    for (const auto& a : d.achievements) kinds.insert(a.AchiType);
    EXPECT_EQ(kinds.size(), 5u) << "every kind of achievement is offered";

    // The first day is the easiest and the last the hardest.
    EXPECT_LT(d.levels.front().TotalEnemy(), d.levels.back().TotalEnemy());

    // The pictures are ones the icon set draws.
    auto drawn = [](const auto& names, const std::string& s) {
        return std::find(names.begin(), names.end(), s) != names.end();
    };
    for (const auto& a : d.arrows) EXPECT_TRUE(drawn(game::sprites::kArrows, a.ArrowSprite)) << a.ArrowSprite;
    for (const auto& b : d.bows) EXPECT_TRUE(drawn(game::sprites::kBows, b.BowSprite)) << b.BowSprite;
    for (const auto& t : d.traps) EXPECT_TRUE(drawn(game::sprites::kTraps, t.TrapImage)) << t.TrapImage;
}

// Looks mostly at records after the first, where the generated values differ by index, so a reader
// that returned the first record each time would fail.
TEST_F(DesignLoader, ReadsEveryFieldOfTheFiles) {
    TempDir dir;
    writeDesign(dir.path(), smallDesign());
    const game::DesignLoadResult r = game::loadDesign(dir.path());
    ASSERT_TRUE(r.ok()) << r.error;
    const game::DesignData& d = r.data;

    ASSERT_EQ(d.levels.size(), 2u);
    ASSERT_EQ(d.levels[1].LevelEnemies.size(), 2u);
    EXPECT_EQ(d.levels[1].LevelEnemies[1].Prefab, "Bomber");
    EXPECT_EQ(d.levels[1].TotalEnemy(), 4);

    ASSERT_EQ(d.arrows.size(), 6u);
    EXPECT_EQ(d.arrows[4].ArrowID, 4);
    EXPECT_EQ(d.arrows[4].ArrowName, "Arrow 4");
    EXPECT_EQ(d.arrows[4].ArrowSprite, "arrow_fire");
    EXPECT_EQ(d.arrows[4].MaxLevel, 4);
    // An exact comparison works here because 1, 0.5 and 0.25 are held exactly as floats.
    EXPECT_EQ(d.arrows[4].ArrowColor, glm::vec4(1.0f, 0.5f, 0.25f, 1.0f));

    ASSERT_EQ(d.bows.size(), 2u);
    EXPECT_EQ(d.bows[1].Coins, 100);
    EXPECT_EQ(d.bows[1].NormalArrowMax, 40);
    EXPECT_EQ(d.bows[1].SpecialArrowMax, 5);
    EXPECT_EQ(d.bows[1].BowSprite, "bow_1");

    ASSERT_EQ(d.traps.size(), 3u);
    EXPECT_EQ(d.traps[2].TrapImage, "trap_2");

    ASSERT_EQ(d.challenges.size(), 2u);
    const game::ChallengeData& c = d.challenges[1];
    EXPECT_EQ(c.ChallengeID, 1);
    EXPECT_EQ(c.ArrowPrefab, "Arrow_Normal");
    EXPECT_EQ(c.TotalArrow, 5);
    EXPECT_EQ(c.TotalEnemy(), 3);
    ASSERT_EQ(c.EnemyBodyhit.size(), 1u);
    EXPECT_EQ(c.EnemyBodyhit[0].Hit, game::HitType::Head);
    EXPECT_EQ(c.EnemyBodyhit[0].TotalHit, 2);

    EXPECT_EQ(d.xp.XpPoints.size(), 8u);
    // The last entry starts the highest level a player can hold.
    EXPECT_EQ(game::highestExperienceLevel(d.xp), 7);

    ASSERT_EQ(d.achievements.size(), 3u);
    EXPECT_EQ(d.achievements[0].Arrow, game::ArrowType::Fire);
    EXPECT_EQ(d.achievements[1].AchiType, game::AchiementType::KillType);
    EXPECT_EQ(d.achievements[1].killType, game::KillType::HeadShot);
    EXPECT_EQ(d.achievements[2].AchiType, game::AchiementType::characterKill);
}

// Tries each name in kEnemies in a level and in a challenge, with a fresh design set per kind, so
// the failure of one kind does not depend on another.
TEST_F(DesignLoader, EveryEnemyKindMayBeSentByADayOrAChallenge) {
    for (const std::string_view kind : game::templates::kEnemies) {
        SCOPED_TRACE(kind);
        std::map<std::string, Json> files = smallDesign();
        const Json group{{"Prefab", kind}, {"EnemyCount", 2}};
        // The new group goes last in the level, hence back() below; in the challenge it replaces
        // the whole list, hence at(0).
        files["levels.json"][0]["LevelEnemies"].push_back(group);
        files["challenges.json"][1]["Enemies"] = Json::array({group});
        TempDir dir;
        writeDesign(dir.path(), files);
        const game::DesignLoadResult r = game::loadDesign(dir.path());
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.data.levels[0].LevelEnemies.back().Prefab, kind);
        EXPECT_EQ(r.data.challenges[1].Enemies.at(0).Prefab, kind);
    }
}

// One broken thing per case. `edit` breaks the parsed file, `text` (if set)
// then rewrites its text; `at` is what the message must begin with after the
// file ("level 0, field \"LevelEnemies\": "), `says` a phrase of the problem.
struct BrokenCase {
    const char* what;
    const char* file;
    // Called for each row without a check, and calling an empty std::function throws, so rows that
    // only change the text pass the do-nothing lambda none.
    std::function<void(Json&)> edit;
    std::function<void(std::string&)> text;
    // Empty when the file as a whole is at fault, as with a missing file or a wrong number of
    // arrows; then only the file name is required at the start.
    std::string at;
    std::string says;
};

// As the result of a `text` edit: the file is removed instead.
const std::string kRemoveFile = "<remove the file>";

// Changes the first match only. The assertion reports a search text that matches nothing, which
// would otherwise leave the file good. ASSERT_NE returns from this function alone, so the caller
// goes on with s unchanged.
void replaceOnce(std::string& s, const std::string& from, const std::string& to) {
    const auto at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    s.replace(at, from.size(), to);
}

// The table's last entry starts the highest level a player can hold (the
// results lead a player there): an item may unlock at it, and there is no
// next threshold above it.
TEST_F(DesignLoader, AnItemMayUnlockAtTheTopLevelOfTheTable) {
    TempDir dir;
    auto files = smallDesign();
    files["bows.json"][1]["MaxLevel"] = 7;  // xp.json has 8 entries
    writeDesign(dir.path(), files);
    const game::DesignLoadResult r = game::loadDesign(dir.path());
    ASSERT_TRUE(r.ok()) << r.error;
    // Going from level 6 to level 7 takes XpPoints[7], the eighth and last entry, 1120. From level
    // 7 on there is no entry to return.
    EXPECT_EQ(game::nextLevelPoints(r.data.xp, 6), 1120);
    EXPECT_EQ(game::nextLevelPoints(r.data.xp, 7), std::nullopt);
    EXPECT_EQ(game::nextLevelPoints(r.data.xp, 9), std::nullopt) << "a profile from a longer table";
}

// Each row starts from a good set and makes one edit, so whatever the loader reports comes from
// that edit. A new check in the loader is covered by a new row here.
TEST_F(DesignLoader, ABrokenFileStopsTheLoadNamingFileRecordAndField) {
    const auto none = [](Json&) {};
    // The loader reports one problem, so rows also fix the order of checks. A seventh arrow with
    // id 6 is reported for its range, not for the count. Swapping arrows 1 and 2 also upsets their
    // MaxLevel order, yet the id is reported. Raising bow 0 to MaxLevel 3 is reported at bow 1,
    // whose 2 is now too low. Number limits come in two steps: 3000000000 does not fit 32 bits,
    // while 2147483647 fits but exceeds the bound of 10000.
    const BrokenCase cases[] = {
        // Broken text.
        {"not JSON", "levels.json", none, [](std::string& s) { s = "[{\"LevelEnemies\": [}]"; },
         "line 1, column ", "syntax error"},
        {"trailing text", "bows.json", none, [](std::string& s) { s += " ]"; }, "line ", "syntax error"},
        {"nested without end", "levels.json", none, [](std::string& s) { s = std::string(100000, '['); },
         "level 0: ", "nested deeper than"},
        {"member given twice", "arrows.json", none,
         [](std::string& s) { replaceOnce(s, "\"Coins\": 5", "\"Coins\": 5, \"Coins\": 1"); },
         "arrow 0, field \"Coins\": ", "given twice"},
        {"no such file", "bows.json", none, [](std::string& s) { s = kRemoveFile; }, "", "cannot be read"},
        {"root of the wrong kind", "traps.json", [](Json& j) { j = Json::object(); }, {}, "",
         "expected an array of records"},
        {"record of the wrong kind", "levels.json", [](Json& j) { j[1] = 7; }, {}, "level 1: ",
         "expected an object"},
        // Fields of the wrong form.
        {"missing member", "bows.json", [](Json& j) { j[1].erase("Coins"); }, {}, "bow 1, field \"Coins\": ",
         "missing"},
        {"misspelt member", "traps.json", [](Json& j) { j[0]["Cions"] = 5; }, {}, "trap 0, field \"Cions\": ",
         "unknown member"},
        {"text for a number", "arrows.json", [](Json& j) { j[3]["Coins"] = "12"; }, {},
         "arrow 3, field \"Coins\": ", "expected an integer"},
        {"fraction for a number", "bows.json", [](Json& j) { j[0]["NormalArrowMax"] = 40.5; }, {},
         "bow 0, field \"NormalArrowMax\": ", "expected an integer"},
        {"number beyond 32 bits", "levels.json",
         [](Json& j) { j[0]["LevelEnemies"][0]["EnemyCount"] = 3000000000LL; }, {},
         "level 0, field \"LevelEnemies[0].EnemyCount\": ", "does not fit a 32-bit integer"},
        {"negative count", "levels.json", [](Json& j) { j[1]["LevelEnemies"][1]["EnemyCount"] = -1; }, {},
         "level 1, field \"LevelEnemies[1].EnemyCount\": ", "must be 0 or more"},
        {"negative price", "traps.json", [](Json& j) { j[1]["Coins"] = -50; }, {}, "trap 1, field \"Coins\": ",
         "must be 0 or more"},
        {"empty name", "arrows.json", [](Json& j) { j[2]["ArrowName"] = ""; }, {},
         "arrow 2, field \"ArrowName\": ", "must not be empty"},
        {"sprite that is a file name", "bows.json", [](Json& j) { j[1]["BowSprite"] = "Bow 1.png"; }, {},
         "bow 1, field \"BowSprite\": ", "is not a sprite name"},
        {"colour of three", "arrows.json", [](Json& j) { j[0]["ArrowColor"] = {1, 1, 1}; }, {},
         "arrow 0, field \"ArrowColor\": ", "expected [red, green, blue, alpha]"},
        {"colour above 1", "arrows.json", [](Json& j) { j[5]["ArrowColor"][2] = 255; }, {},
         "arrow 5, field \"ArrowColor[2]\": ", "between 0 and 1"},
        {"unknown enumeration value", "achievements.json", [](Json& j) { j[0]["Arrow"] = "Lightning"; }, {},
         "achievement 0, field \"Arrow\": ", "unknown ArrowType \"Lightning\""},
        {"enumeration by number", "challenges.json", [](Json& j) { j[0]["EnemyBodyhit"][0]["Hit"] = 1; }, {},
         "challenge 0, field \"EnemyBodyhit[0].Hit\": ", "expected a HitType name"},
        // Unknown templates.
        {"unknown enemy", "levels.json", [](Json& j) { j[1]["LevelEnemies"][0]["Prefab"] = "Enemy_Dragon"; }, {},
         "level 1, field \"LevelEnemies[0].Prefab\": ", "no object template named \"Enemy_Dragon\""},
        {"unknown challenge enemy", "challenges.json",
         [](Json& j) { j[1]["Enemies"][1]["Prefab"] = "enemy_runner"; }, {},
         "challenge 1, field \"Enemies[1].Prefab\": ", "no object template named \"enemy_runner\""},
        {"unknown challenge arrow", "challenges.json", [](Json& j) { j[0]["ArrowPrefab"] = "Arrow_Laser"; }, {},
         "challenge 0, field \"ArrowPrefab\": ", "no object template named \"Arrow_Laser\""},
        // Templates of the wrong kind: an arrow never dies, so a battle sending one never ends.
        {"an arrow sent as an enemy", "levels.json", [](Json& j) { j[0]["LevelEnemies"][0]["Prefab"] = "Arrow_Normal"; },
         {}, "level 0, field \"LevelEnemies[0].Prefab\": ",
         "\"Arrow_Normal\" is an arrow template; an enemy template is needed"},
        {"an enemy fired as the arrow", "challenges.json", [](Json& j) { j[1]["ArrowPrefab"] = "Enemy_Grunt"; }, {},
         "challenge 1, field \"ArrowPrefab\": ", "is an enemy template; an arrow template is needed"},
        // Bounds no real game reaches: the battle lists every enemy, a refill is a price times a capacity.
        {"two billion enemies", "levels.json",
         [](Json& j) { j[0]["LevelEnemies"][0]["EnemyCount"] = 2147483647; }, {},
         "level 0, field \"LevelEnemies[0].EnemyCount\": ", "must be at most 10000"},
        {"groups that add up beyond the bound", "levels.json",
         [](Json& j) {
             // Each group alone is within 10000, so only a check on the sum, 6000 + 6000 = 12000,
             // refuses this level, and the message names LevelEnemies rather than one group.
             j[1]["LevelEnemies"][0]["EnemyCount"] = 6000;
             j[1]["LevelEnemies"][1]["EnemyCount"] = 6000;
         },
         {}, "level 1, field \"LevelEnemies\": ", "sends 12000 enemies; at most 10000"},
        {"a price that overflows with a capacity", "arrows.json", [](Json& j) { j[0]["Coins"] = 2000000000; }, {},
         "arrow 0, field \"Coins\": ", "must be at most 1000000"},
        {"a capacity beyond the bound", "bows.json", [](Json& j) { j[1]["SpecialArrowMax"] = 100000; }, {},
         "bow 1, field \"SpecialArrowMax\": ", "must be at most 1000"},
        {"a reward beyond the bound", "achievements.json", [](Json& j) { j[1]["Coin"] = 5000000; }, {},
         "achievement 1, field \"Coin\": ", "must be at most 1000000"},
        {"a file of 5 MB", "traps.json", none,
         [](std::string& s) { s = std::string(5u << 20, ' ') + s; }, "", "larger than 4 MB"},
        // Ids out of range and ids away from their position.
        {"arrow id beyond 5", "arrows.json", [](Json& j) { j[5]["ArrowID"] = 6; }, {},
         "arrow 5, field \"ArrowID\": ", "6 is outside 0..5"},
        {"arrow id away from its position", "arrows.json", [](Json& j) { std::swap(j[1], j[2]); }, {},
         "arrow 1, field \"ArrowID\": ", "must equal the record's position in the file, 1, found 2"},
        {"seventh arrow", "arrows.json", [](Json& j) { j.push_back(j[5]); j[6]["ArrowID"] = 6; }, {},
         "arrow 6, field \"ArrowID\": ", "6 is outside 0..5"},
        {"five arrows", "arrows.json", [](Json& j) { j.erase(5); }, {}, "", "expected 6 arrow kinds"},
        {"trap id away from its position", "traps.json", [](Json& j) { j[2]["TrapID"] = 1; }, {},
         "trap 2, field \"TrapID\": ", "must equal the record's position"},
        {"negative trap id", "traps.json", [](Json& j) { j[0]["TrapID"] = -1; }, {},
         "trap 0, field \"TrapID\": ", "-1 is outside 0..2"},
        {"two traps", "traps.json", [](Json& j) { j.erase(2); }, {}, "", "expected 3 trap kinds"},
        {"bow id away from its position", "bows.json", [](Json& j) { j[1]["BowID"] = 0; }, {},
         "bow 1, field \"BowID\": ", "must equal the record's position"},
        {"no bow", "bows.json", [](Json& j) { j = Json::array(); }, {}, "", "expected 1 to 6 bows"},
        {"challenge id away from its position", "challenges.json", [](Json& j) { j[1]["ChallengeID"] = 0; }, {},
         "challenge 1, field \"ChallengeID\": ", "must equal the record's position"},
        {"negative challenge id", "challenges.json", [](Json& j) { j[0]["ChallengeID"] = -3; }, {},
         "challenge 0, field \"ChallengeID\": ", "must equal the record's position in the file, 0, found -3"},
        // What the battle and the challenge rely on.
        {"no level", "levels.json", [](Json& j) { j = Json::array(); }, {}, "", "holds no level"},
        {"level sending no enemy", "levels.json", [](Json& j) { j[0]["LevelEnemies"][0]["EnemyCount"] = 0; }, {},
         "level 0, field \"LevelEnemies\": ", "sends no enemy"},
        {"level without groups", "levels.json", [](Json& j) { j[1]["LevelEnemies"] = Json::array(); }, {},
         "level 1, field \"LevelEnemies\": ", "sends no enemy"},
        {"challenge sending no enemy", "challenges.json", [](Json& j) { j[1]["Enemies"] = Json::array(); }, {},
         "challenge 1, field \"Enemies\": ", "sends no enemy"},
        {"challenge without arrows", "challenges.json", [](Json& j) { j[0]["TotalArrow"] = 0; }, {},
         "challenge 0, field \"TotalArrow\": ", "must be at least 1"},
        // The experience table.
        {"table not rising", "xp.json", [](Json& j) { j["XpPoints"][3] = 220; }, {},
         "XpLevels, field \"XpPoints[3]\": ", "must be greater than the entry before it (220), found 220"},
        {"table not from 0", "xp.json", [](Json& j) { j["XpPoints"][0] = 10; }, {},
         "XpLevels, field \"XpPoints[0]\": ", "level 0 begins at 0 points"},
        {"table of one level", "xp.json", [](Json& j) { j["XpPoints"] = {0}; }, {},
         "XpLevels, field \"XpPoints\": ", "levels 0 and 1"},
        {"table not an object", "xp.json", [](Json& j) { const Json points = j["XpPoints"]; j = points; }, {}, "",
         "expected an XpLevels object"},
        // Unlock levels.
        {"arrows unlocking out of order", "arrows.json", [](Json& j) { j[3]["MaxLevel"] = 1; }, {},
         "arrow 3, field \"MaxLevel\": ", "must be at least 2 (the MaxLevel of arrow 2)"},
        {"bows unlocking out of order", "bows.json", [](Json& j) { j[0]["MaxLevel"] = 3; }, {},
         "bow 1, field \"MaxLevel\": ", "must be at least 3 (the MaxLevel of bow 0)"},
        {"traps unlocking out of order", "traps.json", [](Json& j) { j[2]["MaxLevel"] = 0; }, {},
         "trap 2, field \"MaxLevel\": ", "must be at least 1 (the MaxLevel of trap 1)"},
        {"unlock beyond the table", "bows.json", [](Json& j) { j[1]["MaxLevel"] = 8; }, {},
         "bow 1, field \"MaxLevel\": ", "8 is above the highest experience level, 7"},
        // Achievements.
        {"hero achievement naming no hero", "achievements.json",
         [](Json& j) { j[2]["Achiement"] = "Defeat x enemies as Mirova"; }, {},
         "achievement 2, field \"Achiement\": ", "names its hero, Oskun or Tarsel"},
        {"arrow kind on an enemy achievement", "achievements.json",
         [](Json& j) { j[2]["AchiType"] = "enemy"; j[2]["Arrow"] = "Normal"; }, {},
         "achievement 2, field \"Arrow\": ", "only an arrow achievement"},
        {"kill type missing", "achievements.json", [](Json& j) { j[1].erase("killType"); }, {},
         "achievement 1, field \"killType\": ", "missing"},
        {"target of 0", "achievements.json", [](Json& j) { j[0]["TargetValue"] = 0; }, {},
         "achievement 0, field \"TargetValue\": ", "must be at least 1"},
    };
    for (const BrokenCase& c : cases) {
        // Removed at the end of the pass, so the next row, which gets the same path, starts from
        // an empty directory.
        TempDir dir;
        auto files = smallDesign();
        c.edit(files.at(c.file));
        writeDesign(dir.path(), files);
        const fs::path broken = dir.path() / c.file;
        // The text edit works on the JSON as edit left it, and its result overwrites the file just
        // written.
        if (c.text) {
            // The indent matters: dump(2) puts a blank after each colon, which the search for
            // "Coins": 5 in arrows.json relies on. Arrow 0 comes first in the text, so it is the
            // record that gets the repeated member.
            std::string text = files.at(c.file).dump(2);
            c.text(text);
            if (text == kRemoveFile) fs::remove(broken);
            else writeText(broken, text);
        }
        const game::DesignLoadResult r = game::loadDesign(dir.path());
        ASSERT_FALSE(r.ok()) << c.what;
        const std::string lead = broken.string() + ": " + c.at;
        // Searching backwards from position 0 can match only there, so the message must open with
        // the path and the place, with nothing before them.
        EXPECT_EQ(r.error.rfind(lead, 0), 0u) << c.what << "\n  expected to begin: " << lead << "\n  got: " << r.error;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.what << "\n  expected: " << c.says << "\n  got: " << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << c.what << ": one line";
        // The other files of the set are good, yet none of their records may come back; levels and
        // arrows stand for the rest.
        EXPECT_TRUE(r.data.levels.empty() && r.data.arrows.empty()) << c.what << ": no half-read records";
    }
}

TEST_F(DesignLoader, CommentsInTheFilesAreAllowed) {
    TempDir dir;
    writeDesign(dir.path(), smallDesign());
    // Eight entries again, so the top level stays 7 and the arrow that unlocks at 5 still passes.
    // A table of five entries would end at level 4 and fail for a reason other than the comments.
    writeText(dir.path() / "xp.json", "// levels\n{ /* cumulative */ \"XpPoints\": [0, 100, 200, 300, 400, 500, 600, 700] }\n");
    const game::DesignLoadResult r = game::loadDesign(dir.path());
    EXPECT_TRUE(r.ok()) << r.error;
}

// Works in two steps on the records Design shares: a good load publishes them, then a failing load
// must leave them as they are and only fill in error.
TEST_F(DesignLoader, AFailedLoadKeepsThePublishedRecords) {
    TempDir good;
    writeDesign(good.path(), smallDesign());
    std::string error;
    ASSERT_TRUE(game::Design::load(good.path(), &error)) << error;
    ASSERT_TRUE(game::Design::loaded());
    EXPECT_EQ(game::Design::get().levels.size(), 2u);

    // Gets the same path as good and empties it; the records of the first set have been loaded by
    // now.
    TempDir bad;
    auto files = smallDesign();
    // The levels file stays valid but holds one level instead of 2, so publishing it by mistake
    // would show as a size of 1.
    files.at("levels.json") = Json::array({files.at("levels.json")[0]});
    // The fault sits in another file: position 1 needs BowID 1. A loader that published file by
    // file could have passed the levels on before meeting it.
    files.at("bows.json")[1]["BowID"] = 5;
    writeDesign(bad.path(), files);
    EXPECT_FALSE(game::Design::load(bad.path(), &error));
    EXPECT_NE(error.find("bows.json: bow 1, field \"BowID\""), std::string::npos) << error;
    EXPECT_EQ(game::Design::get().levels.size(), 2u) << "the records loaded before stay";
    // The published records outlive this test's objects, so they are dropped here for tests that
    // run later in the process.
    game::Design::reset();
    EXPECT_FALSE(game::Design::loaded());
}

// The start of the game loads the design data and stops on a broken file; the
// profile commands do not need it.
TEST(DesignAtStart, ABrokenDesignFileStopsTheGameButNotTheProfileCommands) {
    // Holds a whole asset folder, with the JSON files in design below it, the same layout that
    // kShippedDir uses.
    TempDir assets;
    fs::create_directories(assets.path() / "design");
    auto files = smallDesign();
    files.at("levels.json")[1]["LevelEnemies"][0]["EnemyCount"] = -4;
    writeDesign(assets.path() / "design", files);
    // Set before both runs, since they find the asset folder through the environment; kShippedDir
    // is computed once and does not move with it.
    ASSERT_EQ(::setenv("BOWHOLD_ASSET_DIR", assets.path().c_str(), 1), 0);
    const fs::path err = assets.path() / "stderr.txt";
    // The runs get their own, empty data directory, so a profile saved elsewhere plays no part.
    const fs::path data = assets.path() / "data";
    fs::create_directories(data);

    // Opens the file anew at each call, because the second run writes to the same path. A file
    // that cannot be opened gives an empty string.
    auto readErr = [&] {
        std::ifstream in(err);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto game = testsupport::runBowhold("autoplay --level 1 --data-dir '" + data.string() + "'", err.string());
    EXPECT_EQ(game.exitCode, 1);
    const std::string said = readErr();
    EXPECT_NE(said.find("levels.json: level 1, field \"LevelEnemies[0].EnemyCount\": must be 0 or more"),
              std::string::npos)
        << said;

    (void)testsupport::runBowhold("profile show --data-dir '" + data.string() + "'", err.string());
    // Holds only if the second run starts stderr.txt afresh, since text left from the first run
    // would contain levels.json. The exit code of the profile command is not looked at.
    EXPECT_EQ(readErr().find("levels.json"), std::string::npos) << readErr();
    ::unsetenv("BOWHOLD_ASSET_DIR");
}

}  // namespace
