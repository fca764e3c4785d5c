// The PNG writer against a decoder of its own (SDL_image's, through loadImage):
// the pictures come back exactly, whatever their rows repeat.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/render/Image.h"

namespace {

using eng::Image;

// Calls the function once per pixel, row by row from the top, and packs the results as four bytes
// each with no padding between rows.
Image make(int w, int h, const std::function<glm::u8vec4(int, int)>& at) {
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const glm::u8vec4 c = at(x, y);
            // In a picture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36. Widening
            // before multiplying keeps large pictures from overflowing int.
            std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = c.x;
            p[1] = c.y;
            p[2] = c.z;
            p[3] = c.w;
        }
    return img;
}

TEST(Png, WhatIsWrittenDecodesToTheSamePixels) {
    struct Case {
        const char* what;
        Image image;
    };
    std::uint32_t noise = 12345;
    // The state wraps at 32 bits and the fixed seed repeats the sequence on each run. The top byte
    // is taken because the low bits of such a generator repeat after short cycles.
    const auto next = [&noise] {
        noise = noise * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(noise >> 24);
    };
    // For the runs of every length, row y has a differing pixel each y + 2 pixels, so the flat
    // stretches grow from 1 pixel in row 0 to 17 in row 16.
    const Case cases[] = {
        {"one pixel", make(1, 1, [](int, int) { return glm::u8vec4(10, 200, 30, 128); })},
        {"one flat colour (runs longer than a match)", make(300, 40, [](int, int) { return glm::u8vec4(7, 7, 7, 255); })},
        {"a gradient (pixel-sized repeats)", make(257, 33, [](int x, int y) { return glm::u8vec4(x, y * 7, 255 - x, 255); })},
        {"stripes (rows that repeat the row above)",
         make(97, 64, [](int x, int y) { return (x / 3 + y / 8) % 2 ? glm::u8vec4(250, 0, 0, 255) : glm::u8vec4(0, 0, 250, 9); })},
        {"noise (nothing repeats)", make(61, 29, [&](int, int) { return glm::u8vec4(next(), next(), next(), next()); })},
        {"runs of every length (matches end anywhere within a word)",
         make(203, 17, [](int x, int y) { return x % (y + 2) ? glm::u8vec4(9, 9, 9, 255) : glm::u8vec4(x, y, 1, 255); })},
        {"a tall column", make(1, 700, [](int, int y) { return glm::u8vec4(y % 5, 0, 0, 255); })},
        {"rows compressed in several runs, matching rows before a run's start",
         make(33, 260, [](int x, int y) { return glm::u8vec4(x * 7, y / 3 * 5, y % 2 * 90, 255); })},
    };
    const auto dir = std::filesystem::temp_directory_path() / "bowhold_png_test";
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        const std::string file = (dir / "case.png").string();
        // Every case writes to the same file name, so after a failed save the load would read the
        // previous case's picture. The test therefore stops here.
        ASSERT_TRUE(eng::savePng(c.image, file)) << c.what;
        const Image back = eng::loadImage(file);
        EXPECT_EQ(back.width, c.image.width) << c.what;
        EXPECT_EQ(back.height, c.image.height) << c.what;
        EXPECT_TRUE(back.rgba == c.image.rgba) << c.what;
    }
    // Flat pictures are small: a frame of UI is mostly runs.
    const Image flat = make(1280, 720, [](int x, int) { return glm::u8vec4(x < 640 ? 30 : 200, 90, 40, 255); });
    // The raw picture takes 1280 * 720 * 4 = 3,686,400 bytes, so the encoded one has to stay below
    // 73,728.
    EXPECT_LT(eng::encodePng(flat).size(), flat.rgba.size() / 50);
    std::filesystem::remove_all(dir);
}

TEST(Png, AnEmptyOrMalformedImageIsNotWritten) {
    Image malformed = make(4, 4, [](int, int) { return glm::u8vec4(1); });
    // The size still says 4 by 4, which needs 64 bytes, but only 63 are left.
    malformed.rgba.pop_back();
    const auto file = (std::filesystem::temp_directory_path() / "bowhold_png_bad.png").string();
    // A file left by an earlier run would make the existence check below fail.
    std::filesystem::remove(file);
    for (const Image& bad : {Image{}, malformed}) {
        EXPECT_TRUE(eng::encodePng(bad).empty());
        EXPECT_FALSE(eng::savePng(bad, file));
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    // The picture is valid this time, so the missing directory alone must make the save fail.
    const auto nowhere = std::filesystem::temp_directory_path() / "bowhold_no_such_dir" / "x.png";
    EXPECT_FALSE(eng::savePng(make(2, 2, [](int, int) { return glm::u8vec4(1); }), nowhere.string()));
}

}  // namespace
