#pragma once
// Image: 8-bit RGBA pixels in memory, as read back from a frame, and PNG files.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

struct Image {
    int width = 0;
    int height = 0;
    // Rows top to bottom, 4 bytes (R, G, B, A) per pixel.
    std::vector<std::uint8_t> rgba;

    [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
    // The pixel at (x, y) in screen pixels: origin bottom-left, y up, like
    // Camera::worldToScreenPoint. Outside the image reads as transparent black.
    [[nodiscard]] glm::u8vec4 pixel(int x, int y) const;
    // Number of different colours, counting at most `limit` of them.
    [[nodiscard]] int distinctColors(int limit = 1 << 20) const;
};

// The image as the bytes of a PNG file (8-bit RGBA; each row filtered by its
// left neighbour and compressed with runs and repeats of the row above, which
// is quick and suits drawn frames); empty for an empty or malformed image.
[[nodiscard]] std::vector<std::uint8_t> encodePng(const Image& image);
// Writes a PNG file (encodePng); false (with a log line naming the file) on failure.
[[nodiscard]] bool savePng(const Image& image, const std::string& path);
// Reads a PNG (or any format SDL_image knows) into RGBA; empty on failure, with a log line.
[[nodiscard]] Image loadImage(const std::string& path);

}  // namespace eng
