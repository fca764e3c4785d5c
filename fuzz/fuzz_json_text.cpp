// The design files' JSON reader: any text is parsed or refused with a reason,
// never a crash, and never a document nested deeper than the limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/design/JsonText.h"

namespace {

int depthOf(const nlohmann::json& j) {
    int deepest = 0;
    if (j.is_array() || j.is_object())
        for (const auto& child : j) deepest = std::max(deepest, depthOf(child));
    return (j.is_array() || j.is_object()) ? deepest + 1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr int maxDepth = 16;
    const game::JsonParse parsed =
        game::parseJsonText(std::string_view(reinterpret_cast<const char*>(data), size), maxDepth);
    if (parsed.ok() == parsed.error.empty() && (!parsed.ok() || depthOf(parsed.value) <= maxDepth)) return 0;
    std::abort();
}
