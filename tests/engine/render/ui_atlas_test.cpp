// The UI atlas's image: it starts short and grows as entries need room,
// without moving or losing what it handed out, and starts afresh only when
// a full square is full.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/UiAtlas.h"

using namespace eng;

namespace {

ui::UiText textOf(const std::string& s, float size) {
    ui::UiText t;
    t.text = s;
    t.fontSizePixels = size;
    t.min = {0.0f, 0.0f};
    t.max = {4000.0f, 1000.0f};
    return t;
}

std::vector<std::uint8_t> pixelsOf(const UiAtlas& atlas, const AtlasRect& r) {
    std::vector<std::uint8_t> out;
    const auto& rgba = atlas.image().rgba;
    for (int y = r.y; y < r.y + r.h; ++y) {
        const auto* row = &rgba[(static_cast<std::size_t>(y) * atlas.width() + r.x) * 4];
        out.insert(out.end(), row, row + static_cast<std::ptrdiff_t>(r.w) * 4);
    }
    return out;
}

bool inside(const UiAtlas& atlas, const AtlasRect& r) {
    return r.x >= 0 && r.y >= 0 && r.x + r.w <= atlas.width() && r.y + r.h <= atlas.height();
}

}  // namespace

TEST(UiAtlas, GrowsTallerForNewEntriesAndKeepsTheCellsItHandedOut) {
    UiAtlas atlas(1024);
    const int first = atlas.height();
    ASSERT_LT(first, atlas.width()) << "it starts short";
    const auto small = atlas.layoutText(textOf("Ag", 24));
    ASSERT_FALSE(small.empty()) << "no UI font here";
    const AtlasRect cell = small.front().cell;
    const auto before = pixelsOf(atlas, cell);
    const int generation = atlas.generation();
    (void)atlas.takeDirtyRows();

    // Big glyphs take shelf after shelf until the first rows are not enough.
    const auto big = atlas.layoutText(textOf("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 140));
    ASSERT_GT(atlas.height(), first);
    EXPECT_LE(atlas.height(), atlas.width());
    EXPECT_EQ(atlas.image().height, atlas.height());
    EXPECT_EQ(atlas.image().rgba.size(), static_cast<std::size_t>(atlas.width()) * atlas.height() * 4);
    EXPECT_EQ(atlas.generation(), generation) << "growing is not starting afresh";
    for (const PlacedGlyph& g : big) EXPECT_TRUE(inside(atlas, g.cell)) << g.cell.y << "+" << g.cell.h;
    const auto [top, rows] = atlas.takeDirtyRows();
    EXPECT_LE(top + rows, atlas.height());

    EXPECT_EQ(pixelsOf(atlas, cell), before) << "the early glyph kept its texels";
    const auto again = atlas.layoutText(textOf("Ag", 24));
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.front().cell.x, cell.x);
    EXPECT_EQ(again.front().cell.y, cell.y);
}

TEST(UiAtlas, StopsGrowingAtASquareAndStartsAfreshWhenThatIsFull) {
    UiAtlas atlas(512);
    const int generation = atlas.generation();
    for (int size = 60; size <= 400 && atlas.generation() == generation; size += 20)
        (void)atlas.layoutText(textOf("ABCDEFGHIJKLMNOPQRSTUVWXYZ", static_cast<float>(size)));
    EXPECT_GT(atlas.generation(), generation) << "the square filled up";
    EXPECT_EQ(atlas.height(), atlas.width());
    // What is laid out after the fresh start lies in the image, and the next
    // upload covers all of it.
    const auto [top, rows] = atlas.takeDirtyRows();
    EXPECT_EQ(top, 0);
    EXPECT_EQ(rows, atlas.height());
    for (const PlacedGlyph& g : atlas.layoutText(textOf("Bowhold", 48))) EXPECT_TRUE(inside(atlas, g.cell));
}
