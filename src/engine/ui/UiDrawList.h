#pragma once
// What the UI asks the renderer to draw this frame, in screen pixels (origin at
// the bottom-left, y up), back to front. The UI module fills it from the
// canvases of the scene; a renderer draws it on top of the 3D view. Keeping the
// hand-over this small lets the null renderer, the GLES renderer and tests share it.
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace eng::ui {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct UiQuad {
    glm::vec2 min{0.0f};  // bottom-left corner of the rectangle, pixels
    glm::vec2 max{0.0f};  // top-right corner
    float rotationDegrees = 0.0f;  // about the rectangle's centre, counter-clockwise
    glm::vec4 color{1.0f};
    // Name of a sprite (an SVG icon of ours); empty draws a plain rectangle.
    std::string sprite;
    // Rounded corners in pixels (0 = square), for panels and buttons.
    float cornerRadius = 0.0f;
    FillMethod fill = FillMethod::None;
    float fillAmount = 1.0f;    // 0..1 of the rectangle shown
    bool fillFromEnd = false;   // horizontal: from the right; radial: clockwise
    glm::vec4 clipRect{-1e9f, -1e9f, 1e9f, 1e9f};  // min x, min y, max x, max y
};

// The smallest share of its size a shrink-to-fit text is set at.
inline constexpr float kSmallestFitFraction = 0.6f;

struct UiText {
    glm::vec2 min{0.0f};  // the text's rectangle, pixels
    glm::vec2 max{0.0f};
    std::string text;     // UTF-8; "\n" breaks lines
    float fontSizePixels = 32.0f;
    glm::vec4 color{1.0f};
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Middle;
    bool bold = false;
    // Shrink the font (to no less than kSmallestFitFraction of it) until the
    // wrapped text fits the rectangle, rather than spill over its edges.
    bool shrinkToFit = false;
    glm::vec4 clipRect{-1e9f, -1e9f, 1e9f, 1e9f};
};

struct UiItem {
    enum class Kind { Quad, Text } kind = Kind::Quad;
    UiQuad quad;
    UiText text;
};

struct UiDrawList {
    std::vector<UiItem> items;  // back to front
    void clear() { items.clear(); }
};

}  // namespace eng::ui
