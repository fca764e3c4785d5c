#pragma once
// `bowhold` with no command: the game in a window.
#include <functional>
#include <string>

#include "app/Options.h"

namespace app {

// Opens the window and runs the game until it is closed; returns the exit
// code. When the window cannot open after all, returns what `withoutDisplay`
// (told why) returns.
[[nodiscard]] int playInWindow(const Options& options,
                               const std::function<int(const std::string& why)>& withoutDisplay);

}  // namespace app
