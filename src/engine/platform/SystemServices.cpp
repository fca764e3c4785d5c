#include "engine/platform/SystemServices.h"

#include <SDL.h>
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

SystemShell& shell() {
    static SystemShell s;
    return s;
}

constexpr std::size_t kMaxUrlLength = 2048;

}  // namespace

void setSystemShell(SystemShell s) { shell() = std::move(s); }

bool isOpenableUrl(std::string_view url) {
    constexpr std::string_view scheme = "https://";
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
    const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    // The host, after any user part, must name something.
    const std::string_view name = host.substr(host.rfind('@') == std::string_view::npos ? 0 : host.rfind('@') + 1);
    return !name.empty() && name.front() != ':' && name.front() != '.';
}

UrlResult openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) {
        log::warn("refused to open '{}': only https: addresses are opened", url.substr(0, 200));
        return UrlResult::Refused;
    }
    const std::string text(url);
    const bool ok = shell().openUrl ? shell().openUrl(text) : SDL_OpenURL(text.c_str()) == 0;
    if (!ok) {
        log::warn("could not open '{}': {}", text, shell().openUrl ? "the browser refused" : SDL_GetError());
        return UrlResult::Failed;
    }
    log::info("opened {} in the browser", text);
    return UrlResult::Opened;
}

ShareResult share(std::string_view text) {
    const std::string s(text);
    bool ok = false;
    std::string why;
    if (shell().setClipboard) {
        ok = shell().setClipboard(s);
    } else if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        why = "no display";
    } else {
        ok = SDL_SetClipboardText(s.c_str()) == 0;
        if (!ok) why = SDL_GetError();
    }
    ShareResult r{ok, ok ? "copied to the clipboard to share" : "could not share: " + (why.empty() ? "the clipboard refused" : why)};
    log::info("share: {}", r.message);
    return r;
}

bool anyReachable(std::span<const NetworkInterface> interfaces) {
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
