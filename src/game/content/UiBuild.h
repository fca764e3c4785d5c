#pragma once
// Helpers for building UI in code: rects, panels, labels, images and buttons
// laid out on the 1920x1080 reference canvas.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/content/Build.h"

namespace game::content {

// The colours the screens share.
namespace palette {
inline const glm::vec4 kCard{0.13f, 0.17f, 0.23f, 0.96f};   // dialogs and screens
inline const glm::vec4 kSlot{0.05f, 0.07f, 0.1f, 0.62f};    // wells, rows, switch backs
inline const glm::vec4 kOverField{0.05f, 0.07f, 0.1f, 0.72f};  // words laid over the battlefield
inline const glm::vec4 kGold = rgb(0xffd84a);  // titles and coins
inline const glm::vec4 kGreen = rgb(0x3aa84a);  // go, buy
inline const glm::vec4 kBlue = rgb(0x3d7bd9);  // navigation
inline const glm::vec4 kRed = rgb(0xd9623d);  // close, off
inline const glm::vec4 kGrey = rgb(0x5d6673);  // minor actions
inline const glm::vec4 kSoft{1.0f, 1.0f, 1.0f, 0.82f};      // secondary text
inline const glm::vec4 kTrack{1.0f, 1.0f, 1.0f, 0.16f};     // the empty part of every progress bar
inline constexpr glm::vec2 kCentre{0.5f, 0.5f};
}  // namespace palette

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

// A coin icon and a bold gold number beside it, centred at `at` of `parent`'s centre.
eng::ui::Text& coinAmount(eng::GameObject& parent, std::string name, glm::vec2 at, float fontSize);
// An ON/OFF switch with its caption to the left, at height `y` of `parent`'s
// centre: a button with children "ON", "OFF", "ONtext" and "OFFtext".
eng::Transform& toggleSwitch(eng::GameObject& parent, std::string name, const std::string& caption, float y,
                             std::function<void()> onClick);

}  // namespace game::content
