/*
 * Keeps one slot for the whole process, holding an owner and its lookup. The lookup runs again on
 * each livePlayer call, so no record pointer is stored here.
 */
#include "game/profile/LivePlayer.h"

#include <utility>

namespace game {

namespace {
struct Published {
    const void* owner = nullptr;
    std::function<PlayerData*()> lookup;
};

Published& published() {
    static Published p;
    return p;
}
}  // namespace

PlayerData* livePlayer() {
    const Published& p = published();
    return p.lookup ? p.lookup() : nullptr;
}

void publishLivePlayer(const void* owner, std::function<PlayerData*()> lookup) {
    published() = Published{owner, std::move(lookup)};
}

void withdrawLivePlayer(const void* owner) {
    // If a new director publishes before the old one withdraws, the owners differ and the newer
    // lookup stays.
    if (published().owner == owner) published() = Published{};
}

}  // namespace game
