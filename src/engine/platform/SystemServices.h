#pragma once
// What the game asks of the system around it: opening an address in the
// browser, sharing a text, and whether the network is reachable.
//
// The calls into the system itself (the browser, the clipboard, the user's
// preference folder) are a backend's: this folder builds with no window
// library, and the program installs one backend at start (platform/sdl:
// sdlSystemShell()). Without one nothing opens, nothing is copied and there is
// no preference folder, each with a log line.
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class UrlResult {
    Opened,   // handed to the system's browser
    Refused,  // not an https: address we are willing to open
    Failed,   // the system could not open it
};

// True for an absolute https: address with a host and no spaces, control
// characters, backslashes or bytes beyond ASCII (a query or fragment is fine).
[[nodiscard]] bool isOpenableUrl(std::string_view url);
// Opens `url` in the system's browser (the backend's; SDL's is an argument
// vector, never a shell). Anything isOpenableUrl refuses is refused, with a log line.
[[nodiscard]] UrlResult openUrl(std::string_view url);

struct ShareResult {
    bool ok = false;
    std::string message;  // what happened, for the log or a status line
};
// Shares `text`. On the desktop there is no share sheet: the text is put on
// the clipboard, and the message says so.
[[nodiscard]] ShareResult share(std::string_view text);

// One network interface as the system lists it.
struct NetworkInterface {
    bool up = false;
    bool loopback = false;
    bool hasAddress = false;  // an IPv4 or IPv6 address
};
// Reachable: some interface is up, not the loopback, and has an address.
[[nodiscard]] bool anyReachable(std::span<const NetworkInterface> interfaces);
// The machine's interfaces, by getifaddrs; empty when they cannot be read. In a
// browser, one interface standing for its online flag.
[[nodiscard]] std::vector<NetworkInterface> networkInterfaces();
[[nodiscard]] bool networkReachable();

// Where the browser, the clipboard and the preference folder are. Each member
// says whether it did its work (the preference folder: empty when there is
// none) and logs why not.
struct SystemShell {
    std::function<bool(const std::string& url)> openUrl;
    std::function<bool(const std::string& text)> setClipboard;
    std::function<std::filesystem::path()> preferenceFolder;
};
// The real ones, once at start, before anything here is used.
void setSystemBackend(SystemShell backend);
// Stand-ins (tests), so that nothing opens on the machine running them; empty
// members use the backend's.
void setSystemShell(SystemShell shell);
// The user's preference folder, from the stand-in or the backend; empty when
// there is none (logged).
[[nodiscard]] std::filesystem::path preferenceFolder();

}  // namespace eng
