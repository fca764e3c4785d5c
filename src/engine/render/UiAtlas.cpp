/*
 * Rasterises icons and glyphs on demand into one RGBA image and lays out text as rectangles that
 * point into it. Entries are packed left to right on shelves; the image starts low, grows
 * downwards up to a square, and is wiped and refilled when nothing more fits. Each wipe raises a
 * generation number, and cells or glyph pointers obtained before it are then stale. Writes widen a
 * range of dirty rows, which a consumer takes to learn what to copy. Even measuring text
 * rasterises its glyphs, so it too can grow or wipe the atlas.
 */
#include "engine/render/UiAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "engine/core/AssetFolder.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kPadding = 1;  // texels between entries, so filtering never bleeds
constexpr int kFirstHeight = 256;  // rows at the start: a menu's text and icons need one or two steps more

// Decodes UTF-8; malformed bytes read as U+FFFD, so bad text shows, never crashes.
std::vector<char32_t> decodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many continuation bytes follow, or -1 if it cannot start a
        // character. For C3 A9, 0xC3 >> 5 is 6, so one follows; the mask 0x1F keeps 3, and (3 <<
        // 6) | 0x29 gives U+00E9.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // Also catches a sequence cut off by the end of the string, before the loop below would
        // read past it.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((d & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (d & 0x3F);
        }
        out.push_back(ok ? cp : U'\uFFFD');
        // After a bad sequence only one byte is skipped, so an intact character right behind it is
        // still decoded.
        i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
    }
    return out;
}

}  // namespace

// One typeface weight opened at one raster size, with the glyphs drawn so far. It owns the
// TTF_Font, and its metrics are in raster pixels, not UI units.
struct UiAtlas::Font {
    TTF_Font* ttf = nullptr;
    int ascent = 0;
    int height = 0;
    int lineSkip = 0;
    std::unordered_map<char32_t, Glyph> glyphs;
    ~Font() {
        if (ttf) TTF_CloseFont(ttf);
    }
};

// The width is final from here on; only the height grows. A size of 1024 starts as 1024 x 256.
// height_ is computed from size_, so size_ must stay declared before it in the class.
UiAtlas::UiAtlas(int size) : size_(std::max(size, 64)), height_(std::min(size_, kFirstHeight)) {
    image_.width = size_;
    image_.height = height_;
    wipe();
}

// Fonts have to be closed while SDL_ttf is still running, hence the explicit clear before
// TTF_Quit.
UiAtlas::~UiAtlas() {
    fonts_.clear();
    if (ttfStarted_) TTF_Quit();
}

std::string UiAtlas::iconDirectory() {
    return (assetFolder() / "icons").string();
}

// Drops every cell but keeps the fonts open, the height already reached and the list of missing
// icons. All rows become dirty because the old contents are gone.
void UiAtlas::wipe() {
    image_.rgba.assign(static_cast<std::size_t>(size_) * height_ * 4, 0);
    // The white block at the corner serves every untextured rectangle.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) std::fill_n(&image_.rgba[(static_cast<std::size_t>(y) * size_ + x) * 4], 4, 255);
    for (auto& [key, f] : fonts_) f->glyphs.clear();
    sprites_.clear();
    // The white block counts as the first entry of the first shelf: 4 texels plus padding, so
    // packing resumes at x = 5.
    shelfX_ = 4 + kPadding;
    shelfY_ = 0;
    shelfH_ = 4;
    dirtyTop_ = 0;
    dirtyBottom_ = height_;
    ++generation_;
}

// Yields the first dirty row and a row count, and taking them resets the range. Writes to rows
// 0-19 and 30-44 come back as one span {0, 45}. The reset leaves top at the height and bottom at
// 0, so the next write sets both ends and a clean atlas reports a count of 0.
std::pair<int, int> UiAtlas::takeDirtyRows() {
    const std::pair<int, int> rows{dirtyTop_, std::max(dirtyBottom_ - dirtyTop_, 0)};
    dirtyTop_ = height_;
    dirtyBottom_ = 0;
    return rows;
}

// Doubles until the rows fit, capped at the width: 300 rows turn 256 into 512. The new rows are
// not marked dirty; growth itself shows only in the image height.
void UiAtlas::growTo(int rows) {
    rows = std::min(rows, size_);
    if (rows <= height_) return;
    int grown = height_;
    while (grown < rows) grown = std::min(grown * 2, size_);
    // Rows are whole lines of the image: growing appends zeroed rows and moves no cell.
    height_ = grown;
    image_.height = grown;
    // This may move the pixel buffer, so pointers into it must be taken after allocation, as
    // blit() does.
    image_.rgba.resize(static_cast<std::size_t>(size_) * height_ * 4, 0);
}

// Fails both for an entry too large for the atlas and for a full one; callers tell them apart by
// wiping and trying again.
bool UiAtlas::allocate(int w, int h, AtlasRect& out) {
    if (w + kPadding > size_ || h + kPadding > size_) return false;
    // With a width of 512 and the shelf filled to 500, an entry 20 wide would end at 521, so it
    // opens a new shelf below the tallest entry of this one.
    if (shelfX_ + w + kPadding > size_) {  // next shelf
        shelfY_ += shelfH_ + kPadding;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (shelfY_ + h > size_) return false;
    // With the padding row under the entry, where the image has room for it.
    growTo(shelfY_ + h + kPadding);
    out = {shelfX_, shelfY_, w, h};
    shelfX_ += w + kPadding;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

// Expects four bytes per pixel in R, G, B, A order. The pitch is the source's own row length in
// bytes, which may be more than its width times 4.
void UiAtlas::blit(const AtlasRect& at, const std::uint8_t* src, int pitch, bool alphaOnly) {
    for (int y = 0; y < at.h; ++y) {
        const std::uint8_t* row = src + static_cast<std::ptrdiff_t>(y) * pitch;
        std::uint8_t* dst = &image_.rgba[(static_cast<std::size_t>(at.y + y) * size_ + at.x) * 4];
        // Glyphs keep only their coverage, over pure white, so one cached glyph can be tinted to
        // any text colour.
        if (alphaOnly) {
            for (int x = 0; x < at.w; ++x) {
                dst[x * 4 + 0] = dst[x * 4 + 1] = dst[x * 4 + 2] = 255;
                dst[x * 4 + 3] = row[x * 4 + 3];
            }
        } else {
            std::copy_n(row, static_cast<std::size_t>(at.w) * 4, dst);
        }
    }
    dirtyTop_ = std::min(dirtyTop_, at.y);
    dirtyBottom_ = std::max(dirtyBottom_, at.y + at.h);
}

// Finds or rasterises an icon, cached by name and stepped size. The pointer leads into sprites_,
// so it must not be kept across a wipe. Null means that the icon could not be loaded or does not
// fit even in an empty atlas.
const AtlasRect* UiAtlas::sprite(const std::string& name, int w, int h) {
    // Sizes step by 8 pixels, so a tweened icon does not make a raster per frame.
    auto step = [](int v) { return std::clamp((v + 7) / 8 * 8, 8, 512); };
    // A request for 33 becomes 40, 0 becomes 8 and 600 becomes 512.
    w = step(w);
    h = step(h);
    const auto key = std::make_tuple(name, w, h);
    if (auto it = sprites_.find(key); it != sprites_.end()) return &it->second;
    // Failures are remembered by name alone, so a missing icon is looked for and logged once,
    // whatever sizes are asked for.
    if (missingSprites_.count(name)) return nullptr;

    const std::string path = (std::filesystem::path(iconDirectory()) / (name + ".svg")).string();
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    SDL_Surface* raster = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    // The SVG loader does not close the stream, so it is closed here whether or not loading
    // worked.
    if (rw) SDL_RWclose(rw);
    SDL_Surface* rgba = raster ? SDL_ConvertSurfaceFormat(raster, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (raster) SDL_FreeSurface(raster);
    if (!rgba) {
        log::warn("icon '{}' cannot be drawn: {}", name, rw ? IMG_GetError() : "no file " + path);
        missingSprites_[name] = true;
        return nullptr;
    }
    AtlasRect at;
    // The cell takes the size of the raster that came back, which need not be the size asked for.
    if (!allocate(rgba->w, rgba->h, at)) {
        log::warn("UI atlas full: starting it afresh");
        // The raster lives outside the atlas and survives the wipe, so it can go straight into the
        // emptied image.
        wipe();
        if (!allocate(rgba->w, rgba->h, at)) {
            SDL_FreeSurface(rgba);
            return nullptr;
        }
    }
    blit(at, static_cast<const std::uint8_t*>(rgba->pixels), rgba->pitch, false);
    SDL_FreeSurface(rgba);
    return &sprites_.emplace(key, at).first->second;
}

// Opens each size and weight once and keeps it until the atlas is destroyed, so the pointer
// outlives wipes. Null means SDL_ttf, the file or the font could not be opened; nothing is stored
// then, and a later call tries again.
UiAtlas::Font* UiAtlas::font(int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 4, 400);
    const auto key = std::make_tuple(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
    if (!ttfStarted_) {
        if (TTF_Init() != 0) {
            log::error("SDL_ttf cannot start: {}", TTF_GetError());
            return nullptr;
        }
        ttfStarted_ = true;
    }
    const char* path = bold ? kBoldFont : kRegularFont;
    auto file = fontFiles_.find(bold);
    if (file == fontFiles_.end()) {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (bytes.empty()) {
            log::error("cannot open the UI font: no file {} (install fonts-dejavu-core)", path);
            return nullptr;
        }
        file = fontFiles_.emplace(bold, std::move(bytes)).first;
    }
    auto f = std::make_unique<Font>();
    // The stream reads the cached bytes in place instead of copying them, so they must stay
    // unchanged while any font opened from them is in use. All sizes of one weight share a single
    // copy.
    SDL_RWops* rw = SDL_RWFromConstMem(file->second.data(), static_cast<int>(file->second.size()));
    f->ttf = rw ? TTF_OpenFontRW(rw, /*freesrc=*/1, pixelSize) : nullptr;
    if (!f->ttf) {
        log::error("cannot open the UI font {}: {}", path, TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(f->ttf, TTF_HINTING_LIGHT);
    f->ascent = TTF_FontAscent(f->ttf);
    f->height = TTF_FontHeight(f->ttf);
    f->lineSkip = TTF_FontLineSkip(f->ttf);
    return fonts_.emplace(key, std::move(f)).first->second.get();
}

// Null means either that the font lacks the character and '?' as well, or that the atlas was just
// wiped; only the generation number tells the two apart.
const UiAtlas::Glyph* UiAtlas::glyph(Font& f, char32_t cp) {
    if (auto it = f.glyphs.find(cp); it != f.glyphs.end()) return &it->second;
    const auto c = static_cast<Uint32>(cp);
    // An unknown character borrows the '?' glyph. The test on '?' itself ends the recursion.
    if (!TTF_GlyphIsProvided32(f.ttf, c)) return cp == U'?' ? nullptr : glyph(f, U'?');
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics32(f.ttf, c, &minx, &maxx, &miny, &maxy, &advance);
    Glyph g;
    g.advance = advance;
    // The rendered cell starts left of the pen when the glyph overhangs it; its top is the line's top.
    g.offsetX = std::min(minx, 0);
    if (SDL_Surface* s = TTF_RenderGlyph32_Blended(f.ttf, c, SDL_Color{255, 255, 255, 255})) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (rgba && rgba->w > 0 && rgba->h > 0) {
            if (!allocate(rgba->w, rgba->h, g.cell)) {
                // Wiping drops the glyphs of this very layout too; the caller
                // sees the generation change and lays out again.
                log::warn("UI atlas full: starting it afresh");
                wipe();
                SDL_FreeSurface(rgba);
                return nullptr;
            }
            blit(g.cell, static_cast<const std::uint8_t*>(rgba->pixels), rgba->pitch, true);
        }
        if (rgba) SDL_FreeSurface(rgba);
    }
    return &f.glyphs.emplace(cp, g).first->second;
}

// Works in UI units but rasterises at units times scale, then multiplies the metrics by inv: size
// 24 at scale 1.5 uses a 36 pixel font, and a cell 18 texels wide covers 12 units. Text is split,
// wrapped, shrunk if asked, then aligned and placed. The retried flag limits the restart after a
// wipe to one.
std::vector<PlacedGlyph> UiAtlas::layoutText(const ui::UiText& text, float scale, bool retried) {
    std::vector<PlacedGlyph> placed;
    if (text.text.empty()) return placed;
    scale = scale > 0.0f ? scale : 1.0f;
    // Recorded before the first glyph lookup, because measuring for the wrap can already wipe the
    // atlas.
    const int generation = generation_;
    float fontPixels = text.fontSizePixels;
    Font* f = font(static_cast<int>(std::lround(fontPixels * scale)), text.bold);
    if (!f) return placed;
    const float inv = 1.0f / scale;
    const float boxWidth = text.max.x - text.min.x;
    const float boxHeight = text.max.y - text.min.y;

    // Lines: the given breaks, then word wrap where a line is wider than the box.
    const std::vector<char32_t> chars = decodeUtf8(text.text);
    auto advanceOf = [&](char32_t a, char32_t next) {
        const Glyph* g = glyph(*f, a);
        float adv = g ? static_cast<float>(g->advance) : 0.0f;
        if (next) adv += static_cast<float>(TTF_GetFontKerningSizeGlyphs32(f->ttf, a, next));
        return adv * inv;
    };
    std::vector<std::vector<char32_t>> lines(1);
    // Dropping the carriage return makes CRLF a single break. Consecutive breaks leave empty
    // lines, which still take up height.
    for (char32_t c : chars) {
        if (c == U'\n')
            lines.emplace_back();
        else if (c != U'\r')
            lines.back().push_back(c);
    }
    auto widthOf = [&](const std::vector<char32_t>& line) {
        float w = 0.0f;
        for (std::size_t i = 0; i < line.size(); ++i) w += advanceOf(line[i], i + 1 < line.size() ? line[i + 1] : 0);
        return w;
    };
    // Whether a wrapped line is still wider than the box: only a line that
    // cannot be broken (one long word, or a single glyph) can be.
    bool overflows = false;
    auto wrap = [&] {
        std::vector<std::vector<char32_t>> out;
        overflows = false;
        for (const std::vector<char32_t>& source : lines) {
            std::vector<char32_t> line = source;
            // If only "ab cd" of "ab cd ef" fits, the cut is 5: that part is emitted, the space is
            // dropped and "ef" goes round again. The search starts at index 1, so a cut of 0 can
            // only mean no usable space, and each pass removes at least two characters. The half
            // unit absorbs rounding.
            while (boxWidth > 0.0f && line.size() > 1 && widthOf(line) > boxWidth + 0.5f) {
                // Break at the last space that fits; a single long word stays whole.
                std::size_t cut = 0;
                for (std::size_t i = 1; i < line.size(); ++i)
                    if (line[i] == U' ' &&
                        widthOf({line.begin(), line.begin() + static_cast<std::ptrdiff_t>(i)}) <= boxWidth)
                        cut = i;
                if (cut == 0) {
                    overflows = true;
                    break;
                }
                out.emplace_back(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(cut));
                line.erase(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(cut) + 1);
            }
            if (line.size() == 1 && widthOf(line) > boxWidth + 0.5f) overflows = true;
            out.push_back(std::move(line));
        }
        return out;
    };
    std::vector<std::vector<char32_t>> wrapped = wrap();
    if (text.shrinkToFit && boxWidth > 0.0f && boxHeight > 0.0f) {
        // Smaller steps until the wrapped text fits its box, down to a floor
        // that keeps it readable (past that it overflows as it would unfitted).
        auto fits = [&] {
            // With a line skip of 28 at scale 1, two lines need 56 and fit a box 60 high; three
            // need 84 and do not.
            if (static_cast<float>(f->lineSkip) * inv * static_cast<float>(wrapped.size()) > boxHeight + 0.5f)
                return false;
            return !overflows;
        };
        const float floor = text.fontSizePixels * ui::kSmallestFitFraction;
        while (!fits() && fontPixels > floor) {
            // Each step takes off 8%: 32, 29.44, 27.08 and so on, with the raster size rounded
            // each time. The clamp lands exactly on the floor, which ends the loop.
            fontPixels = std::max(floor, fontPixels * 0.92f);
            Font* smaller = font(static_cast<int>(std::lround(fontPixels * scale)), text.bold);
            if (!smaller) break;
            f = smaller;
            // Wraps again from the given breaks, not from the last result, since smaller text may
            // need fewer lines. The helpers measure through f, so it has to be replaced first.
            wrapped = wrap();
        }
    }

    const float lineHeight = static_cast<float>(f->lineSkip) * inv;
    const float total = lineHeight * static_cast<float>(wrapped.size());
    float top = text.max.y;  // TextVAlign::Top
    // Heights count upwards, so top is the upper edge of the first line. Text 56 high in a box
    // from 0 to 100 starts at 78 and ends at 22.
    if (text.valign == ui::TextVAlign::Middle) top = (text.min.y + text.max.y + total) * 0.5f;
    if (text.valign == ui::TextVAlign::Bottom) top = text.min.y + total;
    // Whole raster pixels keep glyph edges sharp.
    auto snap = [&](float v) { return std::round(v * scale) * inv; };
    for (const auto& line : wrapped) {
        const float w = widthOf(line);
        float x = text.min.x;
        if (text.align == ui::TextAlign::Center) x = (text.min.x + text.max.x - w) * 0.5f;
        if (text.align == ui::TextAlign::Right) x = text.max.x - w;
        // Advances and kerning are whole raster pixels, so snapping the start of the line keeps
        // all its glyphs on the pixel grid.
        x = snap(x);
        const float lineTop = snap(top);
        for (std::size_t i = 0; i < line.size(); ++i) {
            const Glyph* g = glyph(*f, line[i]);
            // The atlas was wiped under us: the cells placed so far are stale.
            if (generation != generation_) return retried ? placed : layoutText(text, scale, true);
            if (g && g->cell.w > 0) {
                PlacedGlyph p;
                p.cell = g->cell;
                p.min = {x + static_cast<float>(g->offsetX) * inv, lineTop - static_cast<float>(g->cell.h) * inv};
                p.max = {p.min.x + static_cast<float>(g->cell.w) * inv, lineTop};
                placed.push_back(p);
            }
            // The pen moves even when nothing was drawn, by the same measure as the wrap used, so
            // wrapped and placed widths agree.
            x += advanceOf(line[i], i + 1 < line.size() ? line[i + 1] : 0);
        }
        top -= lineHeight;
    }
    return placed;
}

// Lays the text out at scale 1 from x = 0 and takes the rightmost cell edge as its width. The
// height counts line breaks, so "a\nb" is two line skips and an empty string still measures one.
glm::vec2 UiAtlas::measureText(const std::string& text, float fontSizePixels, bool bold) {
    ui::UiText t;
    t.text = text;
    t.fontSizePixels = fontSizePixels;
    t.bold = bold;
    t.align = ui::TextAlign::Left;
    t.valign = ui::TextVAlign::Top;
    t.min = {0.0f, -1e6f};
    t.max = {0.0f, 0.0f};  // no width: no wrapping
    Font* f = font(static_cast<int>(std::lround(fontSizePixels)), bold);
    if (!f) return {0.0f, 0.0f};
    const auto glyphs = layoutText(t, 1.0f);
    float w = 0.0f;
    for (const auto& g : glyphs) w = std::max(w, g.max.x);
    int lines = 1;
    for (char c : text) lines += c == '\n';
    return {w, static_cast<float>(f->lineSkip * lines)};
}

}  // namespace eng
