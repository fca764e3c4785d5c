#include "app/Screenshot.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <system_error>
#include <vector>

#include "engine/platform/ProcessEnd.h"
#include "engine/runtime/Offscreen.h"

namespace app {

namespace {

// Writes `image` to `out` whole or not at all: the PNG goes to a file beside it,
// whose bytes are read back and compared with those meant (a file cut short by
// a full device differs), and only then takes the name asked for. False, with
// nothing left behind, otherwise.
bool writeWhole(const eng::Image& image, const std::string& out) {
    namespace fs = std::filesystem;
    const std::string partial = out + ".partial";
    const std::vector<std::uint8_t> bytes = eng::encodePng(image);
    bool whole = false;
    if (!bytes.empty()) {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        file.close();
        std::ifstream back(partial, std::ios::binary);
        const std::vector<std::uint8_t> read{std::istreambuf_iterator<char>(back), std::istreambuf_iterator<char>()};
        whole = file && read == bytes;
    }
    std::error_code ec;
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
    const eng::SceneCapture capture = eng::captureScene(config);
    if (capture.image.empty()) {
        std::cerr << "bowhold screenshot: nothing was drawn (see the log above)\n";
        return 1;
    }
    if (!writeWhole(capture.image, options.outFile)) {
        std::cerr << "bowhold screenshot: cannot write " << options.outFile << " completely; no file was left\n";
        return 1;
    }
    // The file is whole and the store's writes are committed as they are made:
    // what is left to do is tearing down the scene, the driver and the window
    // system, which the end of the process does at once.
    eng::endProcessNow(0);
    return 0;
}

}  // namespace app
