// Opening addresses, sharing and network reachability, with the system's
// browser and clipboard replaced so nothing opens on the test machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/SystemServices.h"

using namespace eng;

namespace {

struct StandInShell {
    std::vector<std::string> opened, copied;
    bool works = true;
    StandInShell() {
        setSystemShell({.openUrl = [this](const std::string& u) { opened.push_back(u); return works; },
                        .setClipboard = [this](const std::string& t) { copied.push_back(t); return works; }});
    }
    ~StandInShell() { setSystemShell({}); }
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
    EXPECT_TRUE(shell.opened.empty()) << "a refused address reached the browser: " << shell.opened.front();

    EXPECT_EQ(openUrl("https://play.example.com/store/apps/details?id=bowhold&hl=en#top"), UrlResult::Opened);
    EXPECT_EQ(openUrl("HTTPS://Example.com"), UrlResult::Opened);
    EXPECT_EQ(shell.opened.size(), 2u);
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
