#pragma once
// The stored text of the saved records: one compact JSON object per record, its
// members the record's fields in declared order, every field always written.
#include <optional>
#include <string>
#include <string_view>

#include "game/profile/SavedRecords.h"

namespace game {

// The record as compact JSON (no blanks between tokens). Never throws: text that
// is not valid UTF-8 is written with U+FFFD in place of the bad bytes.
[[nodiscard]] std::string toJson(const PlayerData& record);
[[nodiscard]] std::string toJson(const SettingData& record);
[[nodiscard]] std::string toJson(const ChallengesData& record);
[[nodiscard]] std::string toJson(const MissionData& record);
[[nodiscard]] std::string toJson(const AchiementPData& record);

// The record stored in `text`, with the constructor's default for each member the
// text lacks (unknown members are ignored). nullopt, without throwing, when the
// text is not JSON, is not an object, nests deeper than any record does, or has a
// member of the wrong type (a fraction or an out-of-range number for an integer,
// a fixed-size array of another length), or a mission record whose DateTime is
// not a date LocalClock reads. R is one of the five saved records.
template <class R>
[[nodiscard]] std::optional<R> fromJson(std::string_view text);

}  // namespace game
