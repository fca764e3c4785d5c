#include "app/Screenshot.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "engine/runtime/Offscreen.h"

namespace app {

namespace {

// Writes `image` to `out` whole or not at all: the PNG goes to a file beside it,
// is read back (a file cut short by a full device fails to decode), and only
// then takes the name asked for. False, with nothing left behind, otherwise.
bool writeWhole(const eng::Image& image, const std::string& out) {
    namespace fs = std::filesystem;
    const std::string partial = out + ".partial";
    std::error_code ec;
    const bool written = eng::savePng(image, partial);
    const eng::Image back = written ? eng::loadImage(partial) : eng::Image{};
    const bool whole = written && back.width == image.width && back.height == image.height && back.rgba == image.rgba;
    if (whole) fs::rename(partial, out, ec);
    if (!whole || ec) {
        fs::remove(partial, ec);
        return false;
    }
    return true;
}

}  // namespace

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
    if (!writeWhole(image, options.outFile)) {
        std::cerr << "bowhold screenshot: cannot write " << options.outFile << " completely; no file was left\n";
        return 1;
    }
    return 0;
}

}  // namespace app
