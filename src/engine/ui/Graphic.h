#pragma once
// Graphics: the UI components that draw something (Image, Text).
//
// A graphic with `raycastTarget` on catches the pointer: the event system hits
// it where its rect is, whatever its colour or alpha (an invisible full-screen
// image blocks taps on purpose). Images catch by default, texts do not, so that
// labels laid over the battlefield never swallow an aiming press.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Colored.h"
#include "engine/core/Component.h"
#include "engine/ui/UiDrawList.h"

namespace eng::ui {

class Graphic : public Component, public Colored {
public:
    [[nodiscard]] glm::vec4 color() const override { return color_; }
    void setColor(const glm::vec4& rgba) override { color_ = rgba; }
    [[nodiscard]] bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

protected:
    explicit Graphic(bool raycastTarget) : raycastTarget_(raycastTarget) {}

private:
    glm::vec4 color_{1.0f};
    bool raycastTarget_;
};

class Image final : public Graphic {
public:
    Image() : Graphic(true) {}
    explicit Image(glm::vec4 rgba, std::string sprite = {}) : Graphic(true), sprite_(std::move(sprite)) {
        setColor(rgba);
    }

    // Name of the sprite (one of our SVG icons); empty draws a plain rectangle.
    [[nodiscard]] const std::string& sprite() const { return sprite_; }
    void setSprite(std::string name) { sprite_ = std::move(name); }

    // How much of the image shows, 0..1 (kept within that range), and how.
    [[nodiscard]] float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);
    [[nodiscard]] FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod m) { fillMethod_ = m; }
    // Horizontal fills grow from the right, radial fills turn clockwise.
    [[nodiscard]] bool fillFromEnd() const { return fillFromEnd_; }
    void setFillFromEnd(bool on) { fillFromEnd_ = on; }

    // Rounded corners, reference pixels.
    [[nodiscard]] float cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(float r) { cornerRadius_ = r; }
    // A casing: the image is drawn `lip` reference pixels higher and shorter,
    // over a darker copy of its whole rect that shows as a lip along the bottom
    // (a raised button). 0, the default, draws the image alone. Plain
    // rectangles only: a sprite or a fill draws without it.
    [[nodiscard]] float lip() const { return lip_; }
    void setLip(float referencePixels) { lip_ = referencePixels > 0.0f ? referencePixels : 0.0f; }

private:
    std::string sprite_;
    float fillAmount_ = 1.0f;
    FillMethod fillMethod_ = FillMethod::None;
    bool fillFromEnd_ = false;
    float cornerRadius_ = 0.0f;
    float lip_ = 0.0f;
};

class Text final : public Graphic {
public:
    Text() : Graphic(false) {}
    explicit Text(std::string text, float fontSize = 32.0f) : Graphic(false), text_(std::move(text)), fontSize_(fontSize) {}

    // UTF-8; "\n" breaks lines.
    [[nodiscard]] const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); }
    // Reference pixels; the canvas scales it with everything else.
    [[nodiscard]] float fontSize() const { return fontSize_; }
    void setFontSize(float size) { fontSize_ = size; }
    [[nodiscard]] TextAlign align() const { return align_; }
    void setAlign(TextAlign a) { align_ = a; }
    [[nodiscard]] TextVAlign valign() const { return valign_; }
    void setVAlign(TextVAlign a) { valign_ = a; }
    [[nodiscard]] bool bold() const { return bold_; }
    void setBold(bool on) { bold_ = on; }
    // Set smaller (down to kSmallestFitFraction of fontSize) where the wrapped
    // text would spill over its rect; a text that fits is drawn as it is.
    [[nodiscard]] bool shrinkToFit() const { return shrinkToFit_; }
    void setShrinkToFit(bool on) { shrinkToFit_ = on; }

private:
    std::string text_;
    float fontSize_ = 32.0f;
    TextAlign align_ = TextAlign::Center;
    TextVAlign valign_ = TextVAlign::Middle;
    bool bold_ = false;
    bool shrinkToFit_ = false;
};

}  // namespace eng::ui
