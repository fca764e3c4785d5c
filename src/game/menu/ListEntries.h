#pragma once
// What the menu's lists share: the saved flags grown to the authored list, and
// the entries placed under the list's layout.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutGroup.h"

namespace game {

// Appends false until `flags` has `count` entries; longer flags are kept whole.
// True when it grew.
inline bool padFlags(std::vector<bool>& flags, std::size_t count) {
    if (flags.size() >= count) return false;
    flags.resize(count, false);
    return true;
}

// A fresh entry of a list: named `name`, at local position 0 and scale 1.
inline void placeEntry(eng::GameObject& entry, std::string name) {
    entry.setName(std::move(name));
    entry.transform().setLocalPosition({0, 0, 0});
    entry.transform().setLocalScale({1, 1, 1});
}

// Lays out the entries under `parent` with its LayoutGroup, if it has one.
inline void arrangeEntries(eng::Transform* parent) {
    if (!parent) return;
    if (auto* layout = parent->gameObject().getComponent<eng::ui::LayoutGroup>()) layout->arrange();
}

}  // namespace game
