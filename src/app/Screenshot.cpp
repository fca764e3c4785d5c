#include "app/Screenshot.h"

#include <iostream>

#include "engine/runtime/Offscreen.h"

namespace app {

int runScreenshot(const Options& options) {
    eng::ScreenshotConfig config;
    config.scene = options.scene;
    config.size = {options.width, options.height};
    config.seed = options.seed;
    config.frameSeconds = options.fixedDt;
    config.settleSeconds = options.settleSeconds;
    const eng::Image image = eng::captureScene(config);
    if (image.empty()) {
        std::cerr << "bowhold screenshot: nothing was drawn (see the log above)\n";
        return 1;
    }
    if (!eng::savePng(image, options.outFile)) {
        std::cerr << "bowhold screenshot: cannot write " << options.outFile << "\n";
        return 1;
    }
    return 0;
}

}  // namespace app
