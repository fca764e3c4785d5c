// Shrink-to-fit text: a text that spills over its rectangle is set smaller
// until it fits, never below its floor; a text that fits is left as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/UiAtlas.h"

namespace {

struct Extent {
    // The box starts inside out, so the first glyph replaces both corners. With no glyphs it stays
    // that way, and inside() would accept it.
    glm::vec2 min{1e9f}, max{-1e9f};
    [[nodiscard]] glm::vec2 size() const { return max - min; }
};

Extent extentOf(const std::vector<eng::PlacedGlyph>& glyphs) {
    Extent e;
    for (const eng::PlacedGlyph& g : glyphs) {
        e.min = glm::min(e.min, g.min);
        e.max = glm::max(e.max, g.max);
    }
    return e;
}

// The rectangle starts at (100, 100), not at the origin, so a layout that ignored its corner would
// show up as spilling. A box of {150, 60} ends at (250, 160).
eng::ui::UiText text(std::string s, glm::vec2 box, float px, bool fit) {
    eng::ui::UiText t;
    t.text = std::move(s);
    t.min = {100.0f, 100.0f};
    t.max = t.min + box;
    t.fontSizePixels = px;
    t.shrinkToFit = fit;
    return t;
}

// Glyph edges may pass the rectangle by half a pixel sideways and a whole pixel up or down.
bool inside(const Extent& e, const eng::ui::UiText& t) {
    return e.min.x >= t.min.x - 0.5f && e.max.x <= t.max.x + 0.5f && e.min.y >= t.min.y - 1.0f &&
           e.max.y <= t.max.y + 1.0f;
}

TEST(TextFit, ASpillingTextShrinksIntoItsBoxAndAFittingOneStaysAsItIs) {
    eng::UiAtlas atlas;
    const struct {
        const char* name;
        const char* s;
        glm::vec2 box;
        bool spills;  // unfitted, it runs over the box
    } cases[] = {
        {"one word wider than the box", "Dragonbone", {150, 60}, true},
        {"wrapped to more lines than the box holds", "Composite Bow", {240, 50}, true},
        {"given line breaks taller than the box", "Normal Arrow\n40\nSpecial Arrow\n5", {240, 110}, true},
        {"a short word in a roomy box", "Bow", {240, 60}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const eng::ui::UiText plain = text(c.s, c.box, 32.0f, false);
        const eng::ui::UiText fitted = text(c.s, c.box, 32.0f, true);
        const std::vector<eng::PlacedGlyph> plainGlyphs = atlas.layoutText(plain);
        const std::vector<eng::PlacedGlyph> fittedGlyphs = atlas.layoutText(fitted);
        // An empty layout would count as inside, so the comparisons below need at least one glyph.
        ASSERT_FALSE(plainGlyphs.empty());
        // Whether a text spills depends on the font in use. If the unfitted text did not behave as
        // the table says, the fitted result would prove nothing.
        EXPECT_EQ(!inside(extentOf(plainGlyphs), plain), c.spills) << "the case's premise";
        EXPECT_TRUE(inside(extentOf(fittedGlyphs), fitted));
        if (!c.spills) {
            ASSERT_EQ(fittedGlyphs.size(), plainGlyphs.size());
            // Positions are compared exactly, since a text that already fits must be neither
            // scaled nor shifted.
            for (std::size_t i = 0; i < plainGlyphs.size(); ++i) {
                EXPECT_EQ(fittedGlyphs[i].min, plainGlyphs[i].min) << "glyph " << i;
                EXPECT_EQ(fittedGlyphs[i].max, plainGlyphs[i].max) << "glyph " << i;
            }
        } else {
            // The fitted text may not come out taller than the plain one, give or take half a
            // pixel.
            EXPECT_LT(extentOf(fittedGlyphs).size().y, extentOf(plainGlyphs).size().y + 0.5f);
        }
    }
}

TEST(TextFit, ATextThatCannotFitStopsShrinkingAtItsFloor) {
    eng::UiAtlas atlas;
    // Far too long for a 40-pixel box at any readable size.
    const eng::ui::UiText fitted = text("Supercalifragilistic", {40, 40}, 40.0f, true);
    const Extent e = extentOf(atlas.layoutText(fitted));
    // The reference sets the same word at the floor size in a box roomy enough for one line, with
    // fitting off. Taking the fraction from the constant keeps the test valid if the floor is
    // changed.
    const Extent floor = extentOf(atlas.layoutText(
        text("Supercalifragilistic", {2000, 400}, 40.0f * eng::ui::kSmallestFitFraction, false)));
    EXPECT_NEAR(e.size().x, floor.size().x, 2.0f) << "set at the floor's size, no smaller";
    EXPECT_GT(e.size().x, 40.0f) << "past the floor it overflows rather than shrink to nothing";
}

}  // namespace
