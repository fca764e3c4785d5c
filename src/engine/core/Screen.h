#pragma once
// The screen the game draws to, in pixels. The platform layer (or a test) sets
// it; the UI lays out against it. Pixel coordinates have their origin at the
// bottom-left corner with y up, as input positions do.
namespace eng {

struct SafeArea {
    // Insets in pixels from each edge that system UI or a notch may cover.
    float left = 0, right = 0, top = 0, bottom = 0;
};

struct Screen {
    static inline int width = 1280;
    static inline int height = 720;
    // Pixels per inch; used to pick glyph and icon raster sizes.
    static inline float dpi = 96.0f;
    static inline SafeArea safeArea{};

    static void reset() {
        width = 1280;
        height = 720;
        dpi = 96.0f;
        safeArea = {};
    }
};

}  // namespace eng
