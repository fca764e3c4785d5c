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

// The record stored in `text`, read member by member: a member the text lacks
// keeps the constructor's default (unknown members are ignored); a member of
// the wrong type takes its default; an integer out of its member's bounds reads
// as the nearest sound value (a negative count as 0, a count beyond 32 bits as
// the largest) or, for an index (the hero, the bow), as the default; a short
// array is padded with the default entries and a long one kept whole; a mission
// date LocalClock cannot read starts the period now. `*repaired` (when given)
// tells whether any of that changed what the text says. nullopt, without
// throwing, only when the text is not JSON, is not an object, or nests deeper
// than any record does. R is one of the five saved records.
template <class R>
[[nodiscard]] std::optional<R> fromJson(std::string_view text, bool* repaired = nullptr);

}  // namespace game
