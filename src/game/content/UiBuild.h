#pragma once
// Helpers for building UI in code: rects, panels, labels, images and buttons
// laid out on the 1920x1080 reference canvas.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

namespace game::content {

// A child rect pinned at `anchor` of its parent (fractions, (0,0) bottom-left),
// its centre `position` reference pixels from there, `size` big.
eng::GameObject& uiNode(eng::GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position,
                        glm::vec2 size);
// A child rect that fills its parent.
eng::GameObject& panel(eng::GameObject& parent, std::string name);
// A full-screen panel behind a dim veil that catches every tap: nothing under
// it can be pressed while it is shown. Starts hidden.
eng::GameObject& modal(eng::GameObject& parent, std::string name, float dim = 0.6f);
// A rounded card at the centre of `parent`.
eng::GameObject& card(eng::GameObject& parent, std::string name, glm::vec2 position, glm::vec2 size,
                      glm::vec4 color);
// A centred label.
eng::ui::Text& label(eng::GameObject& parent, std::string name, const std::string& text, glm::vec2 anchor,
                     glm::vec2 position, glm::vec2 size, float fontSize, glm::vec4 color = glm::vec4(1.0f));
// An image, plain or showing a sprite.
eng::ui::Image& image(eng::GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position,
                      glm::vec2 size, glm::vec4 color, std::string sprite = {});
// A rounded button with an optional caption and icon; `onClick` runs on a tap.
eng::ui::Button& button(eng::GameObject& parent, std::string name, const std::string& caption, glm::vec2 anchor,
                        glm::vec2 position, glm::vec2 size, glm::vec4 color, std::string icon = {},
                        std::function<void()> onClick = {});

}  // namespace game::content
