#pragma once
// Where the game's data (design records, icons) is read from at run time, so
// that a built game can be copied or installed and still find it.
#include <filesystem>

namespace eng {

// The asset folder, the first of:
//   $BOWHOLD_ASSET_DIR, when set and not empty (taken as it is, found or not);
//   assets/ next to the executable (a copied build; the build tree has a link
//     there to the checkout's assets/);
//   ../share/bowhold/assets from the executable's folder (an installed game).
// When none exists, assets/ next to the executable, so that what fails to load
// names the place it was looked for. Cheap enough to call per load.
[[nodiscard]] std::filesystem::path assetFolder();

}  // namespace eng
