/*
 * Prints or erases the saved profile of a data folder and returns 0 for success or 1 for failure.
 * The commands first open that folder's store and make it current, because the dump, the write
 * check and PlayerConfig work on the current store. Showing a profile can also write to it, so the
 * count of failed writes is checked after printing.
 */
#include "game/profile/ProfileCommands.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "engine/platform/PreferenceStore.h"
#include "game/profile/PlayerConfig.h"

namespace game {

namespace {

// Opens the store of `dataDir` and makes it current. False (said on `err`) when
// there is no usable store there; a damaged file has then already been moved aside.
bool useStoreIn(const std::filesystem::path& dataDir, std::ostream& err) {
    const std::filesystem::path file = eng::PreferenceStore::defaultPath(dataDir);
    std::string why = "no preference folder";
    // With an empty path nothing is opened: `why` keeps its first text and the message below names
    // no file.
    auto store = file.empty() ? nullptr : eng::PreferenceStore::open(file, &why);
    if (!store) {
        err << "bowhold: cannot open the saved profile"
            << (file.empty() ? std::string() : " in " + file.string()) << ": " << why << "\n";
        return false;
    }
    (void)eng::PreferenceStore::setCurrent(std::move(store));
    return true;
}

// Makes control characters visible, so that a value with line breaks still prints on one line.
// Bytes from 0x80 up pass unchanged, which keeps UTF-8 text readable.
std::string escapeControls(std::string_view value) {
    std::string shown;
    shown.reserve(value.size());
    for (const char c : value) {
        // Where char is signed, a byte such as 0xc3 is negative and would pass the test for values
        // below 0x20; the unsigned copy prevents that.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') shown += "\\n";
        else if (c == '\t') shown += "\\t";
        else if (c == '\r') shown += "\\r";
        else if (byte < 0x20 || byte == 0x7f) {
            // Room for the backslash, the x, two hex digits and the terminating zero; byte 0x1b
            // becomes \x1b.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            shown += hex;
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace

// The records are read for their side effect: a missing one is stored with its defaults. This has
// to come before keys() is called, or a new profile's records would not be listed.
std::vector<std::pair<std::string, std::string>> profileDump() {
    (void)PlayerConfig::GetPlayerData();
    (void)PlayerConfig::GetChallengesData();
    (void)PlayerConfig::GetMissionData();
    (void)PlayerConfig::GetAchiementData();

    constexpr std::array<std::string_view, 7> profileKeys = {
        PlayerConfig::PlayerDataKey, PlayerConfig::SettingDataKey, PlayerConfig::ChallengesDataKey,
        PlayerConfig::MissionDataKey, PlayerConfig::AchiementDataKey, PlayerConfig::AdsTimeKey,
        PlayerConfig::RateNowKey};
    const eng::PreferenceStore& store = eng::PreferenceStore::current();
    std::vector<std::string> stored = store.keys();  // byte order
    // The profile's own keys come first, in the order of the array, and the others follow in byte
    // order. Of AdsTime, player_data and zoom, byte order puts AdsTime first, but the dump gives
    // player_data, AdsTime, zoom.
    std::vector<std::string> ordered;
    for (std::string_view key : profileKeys)
        if (std::find(stored.begin(), stored.end(), key) != stored.end()) ordered.emplace_back(key);
    for (const std::string& key : stored)
        if (std::find(profileKeys.begin(), profileKeys.end(), key) == profileKeys.end()) ordered.push_back(key);

    std::vector<std::pair<std::string, std::string>> dump;
    for (const std::string& key : ordered) {
        eng::PreferenceStore::Entry entry = store.get(key);
        using Kind = eng::PreferenceStore::Entry::Kind;
        if (entry.kind == Kind::text) dump.emplace_back(key, std::move(entry.text));
        else if (entry.kind == Kind::integer) dump.emplace_back(key, std::to_string(entry.integer));
        // Gone or unreadable since it was listed (logged): nothing to show.
    }
    return dump;
}

// Key and value are both escaped, so the one raw tab on a line is the separator.
void printProfile(std::ostream& out) {
    for (const auto& [key, value] : profileDump()) out << escapeControls(key) << '\t' << escapeControls(value) << '\n';
}

int runProfileShow(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err) {
    if (!useStoreIn(dataDir, err)) return 1;
    printProfile(out);
    // Reading stores the defaults of missing records: a store that refused them is no profile to trust.
    if (!reportFailedWrites(err)) return 1;
    // A stream that failed while printing also gives 1, so a cut-off listing does not count as
    // success.
    return out ? 0 : 1;
}

bool reportFailedWrites(std::ostream& err) {
    const eng::PreferenceStore& store = eng::PreferenceStore::current();
    if (store.failedWrites() == 0) return true;
    // The latest failure's own text is preferred; saveProblem stands in when that text is empty.
    err << "bowhold: the saved profile could not be written: "
        << (store.lastWriteFailure().empty() ? store.saveProblem() : store.lastWriteFailure()) << "\n";
    return false;
}

// Nothing is read through PlayerConfig here, since a Get would store default records again right
// after the erase.
int runProfileReset(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err) {
    if (!useStoreIn(dataDir, err)) return 1;
    const std::string where = eng::PreferenceStore::current().path().string();
    // PlayerConfig::DeleteAllData, with its result: the command must not claim an erase that failed.
    if (!eng::PreferenceStore::current().deleteAll()) {
        err << "bowhold: could not erase the saved profile in " << where << "\n";
        return 1;
    }
    out << "Erased the saved profile: every key in " << where
        << " is gone; the next start creates the default records.\n";
    return 0;
}

int runWithoutDisplay(const std::filesystem::path& dataDir, const std::string& why, std::ostream& out,
                      std::ostream& err) {
    // The notice is written before the store is opened, so it appears even when the profile cannot
    // be shown. The exit code is that of the show alone: 0 means the profile was printed, not that
    // the game ran.
    out << "The game's window needs a display, and none can be opened here (" << why
        << "). The saved profile, one key and its value a line:\n";
    return runProfileShow(dataDir, out, err);
}

}  // namespace game
