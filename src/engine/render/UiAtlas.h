#pragma once
// UiAtlas: one RGBA texture image holding every UI picture of a frame: a white
// texel for plain rectangles, text glyphs (DejaVu Sans through SDL2_ttf) and
// icons (our SVG files in assets/icons, rasterised by SDL2_image at the size
// they are drawn). The UI renderer uploads the changed part and draws the
// whole UI in one call. Main thread only.
//
// Entries are made on first use and kept. The image starts a few shelves tall
// and doubles in height as entries need room, up to a square (cells keep their
// places); when the square is full it is wiped and refilled from what the next
// frame asks for (logged, never fatal). Starting small keeps a first frame from
// clearing and uploading megabytes of empty texels.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Image.h"
#include "engine/ui/UiDrawList.h"

struct _TTF_Font;

namespace eng {

// A rectangle of the atlas, in texels, top-left origin.
struct AtlasRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// One glyph placed by layoutText: its atlas cell and where the cell goes on screen.
struct PlacedGlyph {
    AtlasRect cell;
    glm::vec2 min{0.0f};  // bottom-left on screen, pixels (y up)
    glm::vec2 max{0.0f};
};

class UiAtlas {
public:
    // `size` texels wide, and at most that tall.
    explicit UiAtlas(int size = 2048);
    ~UiAtlas();
    UiAtlas(const UiAtlas&) = delete;
    UiAtlas& operator=(const UiAtlas&) = delete;

    [[nodiscard]] int width() const { return size_; }
    // Rows the image has now: grows (never shrinks) as entries are added.
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] const Image& image() const { return image_; }
    // The rows changed since the last call (top row, row count); count 0 when none.
    // Rows added by growing are zero and not reported: a texture of the new
    // height is made from the whole image.
    [[nodiscard]] std::pair<int, int> takeDirtyRows();
    // Bumped each time the atlas is wiped: cells handed out before are stale.
    [[nodiscard]] int generation() const { return generation_; }

    // A white texel, for untextured rectangles.
    [[nodiscard]] AtlasRect white() const { return {0, 0, 2, 2}; }
    // The icon `name` (assets/icons/NAME.svg) rasterised at about w x h pixels;
    // nullptr (logged once per name) when the file is missing or unreadable.
    [[nodiscard]] const AtlasRect* sprite(const std::string& name, int w, int h);
    // Lays out `text` inside its rectangle at `scale` raster pixels per screen
    // pixel; the placed rectangles are in screen pixels.
    [[nodiscard]] std::vector<PlacedGlyph> layoutText(const ui::UiText& text, float scale = 1.0f,
                                                      bool retried = false);
    // Width and height in screen pixels that `text` takes at `fontSizePixels`.
    [[nodiscard]] glm::vec2 measureText(const std::string& text, float fontSizePixels, bool bold = false);

    // The folder icons are read from: icons/ in the asset folder (see core/AssetFolder.h).
    [[nodiscard]] static std::string iconDirectory();

private:
    struct Glyph {
        AtlasRect cell;
        int offsetX = 0;  // cell's left edge relative to the pen
        int advance = 0;
    };
    struct Font;
    Font* font(int pixelSize, bool bold);
    const Glyph* glyph(Font& f, char32_t codepoint);
    // Room for a w x h block; false when the atlas is full.
    bool allocate(int w, int h, AtlasRect& out);
    // Makes the image at least `rows` tall, doubling, but never taller than wide.
    void growTo(int rows);
    void wipe();
    void blit(const AtlasRect& at, const std::uint8_t* rgba, int pitchBytes, bool alphaOnly);

    int size_;
    int height_;
    Image image_;
    int generation_ = 0;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    int dirtyTop_ = 0, dirtyBottom_ = 0;  // [top, bottom) rows changed
    bool ttfStarted_ = false;
    // Each font file's bytes, read once: every size opens from memory, where
    // FreeType's many small reads of a file cost a system call each.
    std::map<bool, std::vector<std::uint8_t>> fontFiles_;
    std::map<std::tuple<int, bool>, std::unique_ptr<Font>> fonts_;
    std::map<std::tuple<std::string, int, int>, AtlasRect> sprites_;
    std::map<std::string, bool> missingSprites_;
};

}  // namespace eng
