#pragma once
// SaveNotice: tells the player when their progress could not be saved.
//
// One lives for the whole run, kept across scene loads, on a canvas of its own
// above every screen. Each frame it looks at the current preference store: a
// write that failed since it last looked shows "Your progress could not be
// saved: " and what the write met ("the device is full"); a store that cannot
// save at all (a read-only file, none that could be opened) says so once it
// is first seen. The line shows for kShowSeconds of real time (it must show
// on the pause screen too, where game time stands still) and takes no taps.
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace eng {
class PreferenceStore;
}

namespace game {

class SaveNotice : public eng::Behaviour {
public:
    static inline eng::Ref<SaveNotice> Instance;
    static constexpr float kShowSeconds = 5.0f;

    eng::Ref<eng::GameObject> banner;  // shown while the line is up
    eng::Ref<eng::ui::Text> message;

    // The line for the store as it is now, or empty when there is nothing new to say.
    [[nodiscard]] std::string newsFrom(const eng::PreferenceStore& store);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    const eng::PreferenceStore* store_ = nullptr;  // the store last looked at (compared, never read through)
    std::uint64_t failuresSeen_ = 0;
    float shownFor_ = 0.0f;
};

}  // namespace game
