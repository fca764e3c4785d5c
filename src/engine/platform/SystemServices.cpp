#include "engine/platform/SystemServices.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#endif

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"

namespace eng {

namespace {

// Built on first use, so a shell can be installed even while other files' statics are still being
// set up.
SystemShell& backend() {
    static SystemShell s;
    return s;
}

SystemShell& standIns() {
    static SystemShell s;
    return s;
}

// A member of the stand-ins when set, else the backend's (maybe empty too).
template <class F>
const F& pick(F SystemShell::*member) {
    // With only openUrl stood in, setClipboard still reaches the backend. The reference points
    // into a static shell, so it follows a later replacement.
    const F& standIn = standIns().*member;
    return standIn ? standIn : backend().*member;
}

constexpr std::size_t kMaxUrlLength = 2048;

}  // namespace

void setSystemBackend(SystemShell b) { backend() = std::move(b); }
// Replaces all three members together: passing an empty SystemShell hands everything back to the
// backend.
void setSystemShell(SystemShell s) { standIns() = std::move(s); }

std::filesystem::path preferenceFolder() {
    const auto& folder = pick(&SystemShell::preferenceFolder);
    if (!folder) {
        log::error("no preference folder: no system backend is installed");
        return {};
    }
    return folder();
}

bool isOpenableUrl(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    // The scheme alone is 8 characters and names no host, so at least 9 are needed.
    if (url.size() <= scheme.size() || url.size() > kMaxUrlLength) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    // Spaces and control characters could split or end the address on its way
    // to the browser; bytes beyond ASCII must come percent-encoded.
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f || c == '\\') return false;
    }
    const std::string_view rest = url.substr(scheme.size());
    // The cut comes before the search for '@', so one in the path or query is not taken for a user
    // part. Without a delimiter the whole rest is the host.
    const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    // The host, after any user part, must name something.
    const std::string_view name = host.substr(host.rfind('@') == std::string_view::npos ? 0 : host.rfind('@') + 1);
    // "user@host:80" leaves "host:80" and passes; "user@" leaves nothing and ":80" has only a
    // port, so both are refused.
    return !name.empty() && name.front() != ':' && name.front() != '.';
}

UrlResult openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) {
        log::warn("refused to open '{}': only https: addresses are opened", url.substr(0, 200));
        return UrlResult::Refused;
    }
    const std::string text(url);
    const auto& open = pick(&SystemShell::openUrl);
    if (!open || !open(text)) {
        log::warn("could not open '{}': {}", text, open ? "the browser refused" : "no system backend is installed");
        return UrlResult::Failed;
    }
    log::info("opened {} in the browser", text);
    return UrlResult::Opened;
}

ShareResult share(std::string_view text) {
    const auto& copy = pick(&SystemShell::setClipboard);
    // The test comes first because calling an empty std::function throws.
    const bool ok = copy && copy(std::string(text));
    ShareResult r{ok, ok     ? "copied to the clipboard to share"
                      : copy ? "could not share: the clipboard refused"
                             : "could not share: no system backend is installed"};
    log::info("share: {}", r.message);
    return r;
}

bool anyReachable(std::span<const NetworkInterface> interfaces) {
    // One entry must meet all three conditions itself; an empty list gives false.
    return std::any_of(interfaces.begin(), interfaces.end(),
                       [](const NetworkInterface& i) { return i.up && !i.loopback && i.hasAddress; });
}

#ifdef __EMSCRIPTEN__
// A page has no interfaces to list: the browser's own online flag stands for
// one interface that is up with an address.
std::vector<NetworkInterface> networkInterfaces() {
    const bool online = EM_ASM_INT({ return (typeof navigator === 'undefined' || navigator.onLine) ? 1 : 0; }) != 0;
    return {{.up = online, .loopback = false, .hasAddress = online}};
}
#else
std::vector<NetworkInterface> networkInterfaces() {
    std::vector<NetworkInterface> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        log::warn("cannot list the network interfaces; counting the network as unreachable");
        return out;
    }
    // getifaddrs gives an entry per address, so one interface can appear several times, and
    // ifa_addr may be null.
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        const int family = i->ifa_addr ? i->ifa_addr->sa_family : AF_UNSPEC;
        out.push_back({.up = (i->ifa_flags & IFF_UP) != 0,
                       .loopback = (i->ifa_flags & IFF_LOOPBACK) != 0,
                       .hasAddress = family == AF_INET || family == AF_INET6});
    }
    freeifaddrs(list);
    return out;
}
#endif

bool networkReachable() { return anyReachable(networkInterfaces()); }

}  // namespace eng
