// The saved records' reader: any text gives a record or nothing, never a crash,
// and a record read, written and read again is the same record with nothing
// left to mend. The first byte picks one of the five records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/profile/RecordJson.h"

namespace {

template <class R>
void roundTrip(std::string_view text) {
    const auto read = game::fromJson<R>(text);
    if (!read) return;
    bool repaired = true;
    const auto again = game::fromJson<R>(game::toJson(*read), &repaired);
    if (!again || !(*again == *read) || repaired) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 5) {
        case 0: roundTrip<game::PlayerData>(text); break;
        case 1: roundTrip<game::SettingData>(text); break;
        case 2: roundTrip<game::ChallengesData>(text); break;
        case 3: roundTrip<game::MissionData>(text); break;
        default: roundTrip<game::AchiementPData>(text); break;
    }
    return 0;
}
