/*
 * Fills an achievement's target number into its wording by copying the text piecewise into a new
 * string.
 */
#include "game/design/AchievementRules.h"

namespace game {

std::string achievementText(std::string_view wording, std::int32_t targetValue) {
    constexpr std::string_view marker = " x";
    const std::string replacement = " " + std::to_string(targetValue);
    std::string out;
    out.reserve(wording.size() + 8);
    std::size_t from = 0;
    for (std::size_t at = wording.find(marker); at != std::string_view::npos;
         at = wording.find(marker, from)) {
        out.append(wording.substr(from, at - from));
        out.append(replacement);
        // The search resumes past the marker in the wording, so inserted digits are never scanned
        // again.
        from = at + marker.size();
    }
    out.append(wording.substr(from));
    return out;
}

}  // namespace game
