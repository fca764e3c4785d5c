// Opening addresses, sharing and network reachability, with the system's
// browser and clipboard replaced so nothing opens on the test machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/PreferenceStore.h"
#include "engine/platform/SystemServices.h"
#include "engine/platform/sdl/SdlSystemShell.h"

using namespace eng;

namespace {

// Replaces the shell that openUrl() and share() call, for as long as the object lives, and keeps
// what each call was given. The callbacks hold `this`, so the object has to stay where it was
// built, and the destructor puts back an empty shell so that no later call reaches a dead one.
struct StandInShell {
    std::vector<std::string> opened, copied;
    // Both callbacks record first and then return this, so a call that is told to fail still shows
    // up in the lists.
    bool works = true;
    StandInShell() {
        setSystemShell({.openUrl = [this](const std::string& u) { opened.push_back(u); return works; },
                        .setClipboard = [this](const std::string& t) { copied.push_back(t); return works; }});
    }
    ~StandInShell() { setSystemShell({}); }
};

// A backend that records where each call went, in place of SDL's for the test.
struct RecordingBackend {
    std::vector<std::string> calls;
    std::filesystem::path folder = "/prefs/of/the/user";
    explicit RecordingBackend(bool installed = true) {
        if (!installed) {
            // An empty backend plays a system that offers nothing. Returning here means no
            // callback holds `this`, and the destructor still puts SDL's back.
            setSystemBackend({});
            return;
        }
        setSystemBackend({.openUrl = [this](const std::string&) { return record("backend opened"); },
                          .setClipboard = [this](const std::string&) { return record("backend copied"); },
                          .preferenceFolder = [this] { return folder; }});
    }
    // The backend outlives this object, so it goes back to SDL's own, not to an empty one, before
    // the next test.
    ~RecordingBackend() { setSystemBackend(sdlSystemShell()); }
    bool record(std::string what) {
        calls.push_back(std::move(what));
        return true;
    }
};

}  // namespace

TEST(OpenUrl, OpensOnlyHttpsAddresses) {
    StandInShell shell;
    const char* refused[] = {
        "http://example.com/",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://example.com",
        "",
        "https://",
        "https:///path",
        "https://.evil/",
        " https://example.com",
        "https://example.com/a b",
        "https://example.com/\n--new-window",
        "https://example.com/;$(reboot)\t",
        "https://exa\\mple.com",
        "https://ex\xc3\xa4mple.com",
        "xdg-open https://example.com",
    };
    for (const char* url : refused) EXPECT_EQ(openUrl(url), UrlResult::Refused) << url;
    // The message calls front() on the list only when the check has failed, and then the list has
    // an entry.
    EXPECT_TRUE(shell.opened.empty()) << "a refused address reached the browser: " << shell.opened.front();

    EXPECT_EQ(openUrl("https://play.example.com/store/apps/details?id=bowhold&hl=en#top"), UrlResult::Opened);
    // The scheme is matched without regard to case.
    EXPECT_EQ(openUrl("HTTPS://Example.com"), UrlResult::Opened);
    EXPECT_EQ(shell.opened.size(), 2u);
    // From here the address is still accepted but the shell reports failure, which must come back
    // as Failed and not as Refused.
    shell.works = false;
    EXPECT_EQ(openUrl("https://example.com"), UrlResult::Failed) << "a failure was reported as success";
}

TEST(Share, PutsTheTextOnTheClipboardAndSaysSo) {
    StandInShell shell;
    const ShareResult ok = share("Play now Awesome Game Tarsel https://example.com");
    EXPECT_TRUE(ok.ok);
    EXPECT_NE(ok.message.find("clipboard"), std::string::npos) << ok.message;
    ASSERT_EQ(shell.copied.size(), 1u);
    EXPECT_EQ(shell.copied[0], "Play now Awesome Game Tarsel https://example.com");
    shell.works = false;
    EXPECT_FALSE(share("x").ok);
}

TEST(Network, ReachableOnlyThroughAnInterfaceThatIsUpWithAnAddress) {
    struct Case {
        const char* what;
        std::vector<NetworkInterface> list;
        bool reachable;
    };
    // Flags a row leaves out take the defaults of NetworkInterface. The last row shows that one
    // usable interface is enough even when an unusable one comes before it.
    const Case cases[] = {
        {"none", {}, false},
        {"loopback only", {{.up = true, .loopback = true, .hasAddress = true}}, false},
        {"down", {{.up = false, .hasAddress = true}}, false},
        {"up without an address", {{.up = true, .hasAddress = false}}, false},
        {"loopback and an ethernet", {{.up = true, .loopback = true, .hasAddress = true}, {.up = true, .hasAddress = true}}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(anyReachable(c.list), c.reachable) << c.what;
    // The real machine: whatever it has, asking twice answers the same, without a crash.
    EXPECT_EQ(networkReachable(), anyReachable(networkInterfaces()));
}

TEST(SystemBackend, AStandInTakesOnlyItsOwnCallsAndNoBackendDoesNothingButSaySo) {
    {
        RecordingBackend backend;
        std::vector<std::string> standIn;
        setSystemShell({.openUrl = [&](const std::string&) {
            standIn.push_back("opened");
            return true;
        }});
        EXPECT_EQ(openUrl("https://example.com"), UrlResult::Opened);
        EXPECT_TRUE(share("x").ok);
        // Cleared by hand because the callback refers to the local standIn, which ends with this
        // block.
        setSystemShell({});
        EXPECT_EQ(standIn, std::vector<std::string>{"opened"});
        EXPECT_EQ(backend.calls, std::vector<std::string>{"backend copied"}) << "the clipboard is still the backend's";
        EXPECT_EQ(preferenceFolder(), backend.folder);
        EXPECT_EQ(PreferenceStore::defaultPath().parent_path(), backend.folder) << "the store lives in that folder";
        EXPECT_EQ(PreferenceStore::defaultPath("/given").parent_path(), "/given") << "--data-dir wins";
    }
    {
        RecordingBackend none{false};
        EXPECT_EQ(openUrl("https://example.com"), UrlResult::Failed) << "a failure was reported as success";
        const ShareResult shared = share("x");
        EXPECT_FALSE(shared.ok);
        EXPECT_NE(shared.message.find("no system backend"), std::string::npos) << shared.message;
        EXPECT_TRUE(preferenceFolder().empty());
        // With no folder to build on, the path is empty too, not a bare file name in the working
        // directory.
        EXPECT_TRUE(PreferenceStore::defaultPath().empty());
    }
}
