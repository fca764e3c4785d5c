// `bowhold profile show | reset` and a start without a display, through the binary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "game/profile/RecordJson.h"
#include "support/RunBinary.h"
#include "support/DefaultRecords.h"
#include "support/TempStore.h"

using testsupport::defaultPlayerLine;
using testsupport::runBowhold;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;
namespace fs = std::filesystem;

namespace {

// Runs the profile commands on temporary folders and compares the printed lines with the store's
// contents. The folder carries state from one run to the next, which is how a test sees that a
// first call stored its defaults or that damage was repaired. Helpers turn the output into ordered
// key and value pairs, so order and content are checked separately. Paths go through single quotes
// because some hold spaces and must stay one argument.
std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// The output as (key, value) lines split at the first tab.
std::vector<std::pair<std::string, std::string>> keyValueLines(const std::string& out) {
    std::vector<std::pair<std::string, std::string>> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        // A line without a tab is dropped, which lets the same helper read output that also holds
        // the message about the display. Only the first tab splits: a, tab, b, tab, c gives the
        // key a and a value that still holds the second tab.
        const auto tab = line.find('\t');
        if (tab != std::string::npos) lines.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return lines;
}

std::vector<std::string> keysOf(const std::vector<std::pair<std::string, std::string>>& lines) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : lines) keys.push_back(key);
    return keys;
}

// The order counts, as whole vectors are compared. setting_key is absent because a first run does
// not list it; it appears once it has been stored.
const std::vector<std::string> firstRunKeys = {"player_data", "challenge_key", "mission_key", "achiement_key"};

}  // namespace

TEST(ProfileCommand, ShowOnAnEmptyFolderPrintsTheDefaultsTheSameTwice) {
    TempDir dir;
    // The folder does not exist yet, so the command has to create it.
    const fs::path data = dir.path() / "not yet made";
    const auto first = runBowhold("profile show --data-dir " + quoted(data));
    ASSERT_EQ(first.exitCode, 0);
    const auto lines = keyValueLines(first.out);
    EXPECT_EQ(keysOf(lines), firstRunKeys);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].second, defaultPlayerLine);
    // Checks the raw text, since the helper would silently skip a stray line printed ahead of the
    // record.
    EXPECT_EQ(first.out.substr(0, first.out.find('\n') + 1), std::string("player_data\t") + defaultPlayerLine + "\n")
        << "a line is the key, one tab and the value, nothing else";
    EXPECT_EQ(lines[1].second, R"({"IsCompleted":[]})");

    const auto second = runBowhold("profile show --data-dir " + quoted(data));
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.out, first.out) << "the first call stored what it showed";
}

TEST(ProfileCommand, GarbageOverTheStoreIsKeptAndTheNextCallWorks) {
    TempDir dir;
    // Creates a real store first, so the garbage replaces an existing file.
    ASSERT_EQ(runBowhold("profile show --data-dir " + quoted(dir.path())).exitCode, 0);
    const std::string garbage = "\x01\x02 this was scribbled over the store \xff\n";
    writeFile(dir.path() / "prefs.db", garbage);

    const auto afterDamage = runBowhold("profile show --data-dir " + quoted(dir.path()));
    ASSERT_EQ(afterDamage.exitCode, 0);
    const auto lines = keyValueLines(afterDamage.out);
    EXPECT_EQ(keysOf(lines), firstRunKeys);
    EXPECT_EQ(lines.at(0).second, defaultPlayerLine);

    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0) kept.push_back(entry.path());
    // Must stop here if nothing was kept, because kept[0] is read next.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readFile(kept[0]), garbage);
    EXPECT_TRUE(fs::exists(dir.path() / "prefs.db"));

    const auto later = runBowhold("profile show --data-dir " + quoted(dir.path()));
    EXPECT_EQ(later.exitCode, 0);
    EXPECT_EQ(later.out, afterDamage.out);
}

TEST(ProfileCommand, ShowListsEveryKeyInProfileOrderAndResetErasesThem) {
    TempDir dir;
    const fs::path file = eng::PreferenceStore::defaultPath(dir.path());
    game::PlayerData rich;
    rich.Coins = 777;
    const std::string player = game::toJson(rich);
    {
        // The block closes this store before the binary opens the same file. Keys go in out of
        // order, so the listing cannot pass by echoing the order of insertion.
        auto store = eng::PreferenceStore::open(file);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->setInt("ratenow", 1));
        ASSERT_TRUE(store->setText("zz_other", "other"));
        ASSERT_TRUE(store->setText("player_data.bad", "line one\nline two\tend"));
        ASSERT_TRUE(store->setText("AdsTime", "2019-01-01 00:00:00"));
        ASSERT_TRUE(store->setText("setting_key", R"({"IsSound":true,"IsMusic":true,"IsBlood":false,"Language":"English"})"));
        ASSERT_TRUE(store->setText("player_data", player));
    }
    const auto shown = runBowhold("profile show --data-dir " + quoted(dir.path()));
    ASSERT_EQ(shown.exitCode, 0);
    const auto lines = keyValueLines(shown.out);
    // Profile records come first, then AdsTime and ratenow, then the remaining keys. The
    // challenge, mission and achievement records were not stored above, yet they are listed.
    EXPECT_EQ(keysOf(lines), (std::vector<std::string>{"player_data", "setting_key", "challenge_key", "mission_key",
                                                       "achiement_key", "AdsTime", "ratenow", "player_data.bad",
                                                       "zz_other"}));
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0].second, player) << "a stored record is shown as stored, not replaced";
    EXPECT_EQ(lines[5].second, "2019-01-01 00:00:00");
    EXPECT_EQ(lines[6].second, "1");
    // The expected text holds a backslash and a letter, not a real line break or tab, which would
    // split the record or blur its columns.
    EXPECT_EQ(lines[7].second, "line one\\nline two\\tend") << "one key, one line";

    const auto reset = runBowhold("profile reset --data-dir " + quoted(dir.path()));
    EXPECT_EQ(reset.exitCode, 0);
    EXPECT_NE(reset.out.find("Erased"), std::string::npos) << reset.out;
    // Looks into the store directly, because another show would write the defaults back and hide
    // whether the reset worked.
    auto store = eng::PreferenceStore::open(file);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->keys().empty());
}

TEST(ProfileCommand, WithoutADisplayTheGameSaysSoAndShowsTheProfile) {
    TempDir dir;
    const auto headless = runBowhold("--headless --data-dir " + quoted(dir.path()));
    EXPECT_EQ(headless.exitCode, 0);
    EXPECT_NE(headless.out.find("needs a display"), std::string::npos) << headless.out;
    EXPECT_EQ(keysOf(keyValueLines(headless.out)), firstRunKeys);

    // No video driver at all: the same, found out by trying.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string previous = driver ? driver : "";
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    const auto noVideo = runBowhold("--data-dir " + quoted(dir.path()));
    // Restored before the checks, so a failure cannot leave the bad driver set for later tests.
    if (driver) setenv("SDL_VIDEODRIVER", previous.c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(noVideo.exitCode, 0);
    EXPECT_NE(noVideo.out.find("needs a display"), std::string::npos) << noVideo.out;
    EXPECT_EQ(keyValueLines(noVideo.out), keyValueLines(headless.out));
}

TEST(ProfileCommand, AFolderThatCannotHoldAStoreFailsWithAMessage) {
    TempDir dir;
    writeFile(dir.path() / "a file", "x");
    const fs::path errors = dir.path() / "errors";
    const auto run = runBowhold("profile show --data-dir " + quoted(dir.path() / "a file"), errors.string());
    EXPECT_EQ(run.exitCode, 1);
    // Nothing may reach standard output, so a caller never takes a failed call for a profile.
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(readFile(errors).find("cannot open the saved profile"), std::string::npos) << readFile(errors);
}
