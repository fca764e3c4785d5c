#pragma once
// Parsing of authored JSON text without exceptions and with a nesting limit.
//
// The text is checked in a first pass that builds nothing (syntax, nesting depth,
// members given twice) and only then turned into a document, so that input nested
// beyond the limit never becomes a deep document (copying one recurses per level).
// `//` and `/* */` comments are allowed: designers annotate the design files.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game {

struct JsonParse {
    nlohmann::json value;  // the document; null when the text was refused
    // Why the text was refused; empty on success. A syntax error reads
    // "line L, column C: ...", a structural one names no position (see the fields below).
    std::string error;
    // Where a structural error (too deep, member given twice) sits: the index of
    // the root array's element, if the root is an array, and the member path below
    // it ("LevelEnemies[1].EnemyCount"); both empty for a syntax error.
    std::optional<std::size_t> rootIndex;
    std::string path;

    [[nodiscard]] bool ok() const { return error.empty(); }
};

// Parses one whole JSON text; never throws. Nesting beyond `maxDepth` arrays and
// objects, a member name repeated in one object, and trailing text are refused.
[[nodiscard]] JsonParse parseJsonText(std::string_view text, int maxDepth);

}  // namespace game
