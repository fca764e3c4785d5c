#pragma once
// `bowhold screenshot --scene NAME --out FILE.png [--size WxH]`: renders a
// registered scene offscreen after a short settle time and writes a PNG.
#include "app/Options.h"

namespace app {

// 0 when the file was written; 1 (with a message) when the scene is unknown,
// nothing could be drawn or the file cannot be written. Once the file is
// written the process ends there with 0 (eng::endProcessNow), skipping the
// teardown of the scene and the GL driver; builds with sanitizers return.
int runScreenshot(const Options& options);

}  // namespace app
