#pragma once
// Tweens: values that move from where they are to a target over a duration,
// shaped by an easing curve.
//
//   Tween::moveLocalY(panel.transform(), 0.0f, 0.5f).setEase(Ease::InBack);
//   Tween::scale(dialog, 1.0f, 0.5f).setEase(Ease::OutBack).setDelay(0.5f).onComplete(fn);
//   Tween::fade(dimImage, 0.7f, 0.5f);
//   Tween::shakeRotation(camera, 0.5f, 10.0f);
//
// Every tween lives in the TweenSystem of its target's scene, which advances
// them after LateUpdate (the frame's "tweens" phase). Tweens run on game time
// by default, so they stand still while the time scale is 0; setUnscaled() is
// for the few that must run while paused.
//
// A tween reads its start value when it starts (after its delay), then writes
// its target each frame until the end, where the value is exactly the target
// (or the start, for a yoyo with an even loop count). Several tweens may act on
// one target at once; each writes only its own channel (moveLocalY leaves x
// and z alone), and on a shared channel the one created last wins. A tween
// holds its target by Ref: once the target is destroyed the tween ends quietly,
// without calling its completion callback.
//
// A Tween is a small handle (system + id); it reads as inactive once the tween
// has ended or was killed, and its setters then do nothing. Keep it no longer
// than the scene lives.
#include <cstdint>
#include <functional>
#include <memory>
#include <concepts>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/tween/Ease.h"

namespace eng {

namespace ui {
class Image;
class RectTransform;
}  // namespace ui

class TweenSystem;
using TweenId = std::uint64_t;

enum class LoopType {
    Restart,  // every loop runs from the start value to the end value
    Yoyo,     // loops alternate forward and backward
};

// A component whose colour can be tweened: UI graphics (through Colored), and
// any other component with the same pair, such as a light.
template <class T>
concept ColoredComponent = std::derived_from<T, Component> && requires(T& c, const glm::vec4& rgba) {
    { c.color() } -> std::convertible_to<glm::vec4>;
    c.setColor(rgba);
};

// A component with a brightness that can be tweened (a light's intensity).
template <class T>
concept IntensityComponent = std::derived_from<T, Component> && requires(T& c, float v) {
    { c.intensity() } -> std::convertible_to<float>;
    c.setIntensity(v);
};

// An object a tween can hold by Ref and reach its scene through.
template <class T>
concept TweenTarget = std::derived_from<T, Component> || std::same_as<T, GameObject>;

namespace detail {
// What one kind of tween does to its target; the system owns the timing.
struct TweenDriver {
    virtual ~TweenDriver() = default;
    // The target still exists.
    [[nodiscard]] virtual bool alive() const = 0;
    // Reads the start value; called once, when the delay has passed.
    virtual void begin() = 0;
    // Writes the value at eased progress `k` (0 = start, 1 = end; may overshoot).
    virtual void apply(float k) = 0;
};

// Tweens any value with + and * (float, glm vectors) through a getter/setter pair.
template <class T, class V>
struct ValueDriver final : TweenDriver {
    ValueDriver(Ref<T> t, std::function<V(T&)> g, std::function<void(T&, V)> s, V end)
        : target(t), get(std::move(g)), set(std::move(s)), to(end) {}
    [[nodiscard]] bool alive() const override { return static_cast<bool>(target); }
    void begin() override { from = get(*target); }
    void apply(float k) override { set(*target, from + (to - from) * k); }

    Ref<T> target;
    std::function<V(T&)> get;
    std::function<void(T&, V)> set;
    V from{};
    V to{};
};

struct TweenState;

template <TweenTarget T>
ObjectId owningObject(T& target) {
    if constexpr (std::same_as<T, GameObject>)
        return target.id();
    else
        return target.gameObject().id();
}
}  // namespace detail

class Tween {
public:
    // An inert handle: every setter does nothing, active() is false.
    Tween() = default;

    // --- Settings (call right after creating; each returns this handle) ---
    // The easing curve (default Ease::OutQuad).
    Tween& setEase(Ease ease);
    // Seconds to wait before starting; the start value is read when it ends.
    Tween& setDelay(float seconds);
    // Plays `loops` times (-1 = for ever; a tween that loops for ever never completes).
    Tween& setLoops(int loops, LoopType type = LoopType::Restart);
    // Runs on unscaled time, so it moves while the game is paused.
    Tween& setUnscaled(bool unscaled = true);
    // Called once after the last loop ends (not when killed or when the target dies).
    // It runs inside the tween phase: capture Refs, never raw pointers.
    Tween& onComplete(std::function<void()> fn);

    // Stops the tween where it is; no completion callback.
    void kill();
    // The tween has neither ended nor been killed.
    [[nodiscard]] bool active() const;
    [[nodiscard]] TweenId id() const { return id_; }

    // --- Transforms (world position, local position, scale, rotation) ---
    static Tween move(Transform& t, const glm::vec3& to, float seconds);
    static Tween moveY(Transform& t, float y, float seconds);
    static Tween moveLocal(Transform& t, const glm::vec3& to, float seconds);
    static Tween moveLocalY(Transform& t, float y, float seconds);
    // Local scale to (s, s, s), or to a vector.
    static Tween scale(Transform& t, float s, float seconds);
    static Tween scale(Transform& t, const glm::vec3& to, float seconds);
    // World rotation to Euler degrees (z, x, y order), turning the shortest way.
    static Tween rotate(Transform& t, const glm::vec3& eulerDegrees, float seconds);
    // Local rotation to Euler degrees, turning the shortest way.
    static Tween rotateLocal(Transform& t, const glm::vec3& eulerDegrees, float seconds);

    // --- UI ---
    // Anchored position in reference pixels.
    static Tween anchorPos(ui::RectTransform& r, const glm::vec2& to, float seconds);
    static Tween anchorPosY(ui::RectTransform& r, float y, float seconds);
    // Fill amount of an image, 0..1.
    static Tween fill(ui::Image& image, float to, float seconds);

    // --- Colour (UI images and texts, and any other Colored component) ---
    template <ColoredComponent T>
    static Tween color(T& target, const glm::vec4& to, float seconds) {
        return tweenColor<T>(
            Ref<T>(target), [](T& c) { return c.color(); }, [](T& c, glm::vec4 v) { c.setColor(v); }, to,
            seconds);
    }
    // Alpha only; red, green and blue stay as they are.
    template <ColoredComponent T>
    static Tween fade(T& target, float alpha, float seconds) {
        return tweenFloat<T>(
            Ref<T>(target), [](T& c) { return c.color().w; },
            [](T& c, float a) {
                glm::vec4 rgba = c.color();
                rgba.w = a;
                c.setColor(rgba);
            },
            alpha, seconds);
    }

    // Brightness of a light (or anything with intensity()/setIntensity()).
    template <IntensityComponent T>
    static Tween intensity(T& target, float to, float seconds) {
        return tweenFloat<T>(
            Ref<T>(target), [](T& c) { return static_cast<float>(c.intensity()); },
            [](T& c, float v) { c.setIntensity(v); }, to, seconds);
    }

    // --- Any value, through a getter/setter pair on a target held by Ref ---
    // (light intensity, material tint, a behaviour's field). An empty Ref gives an inert tween.
    template <TweenTarget T>
    static Tween tweenFloat(Ref<T> target, std::type_identity_t<std::function<float(T&)>> get,
                            std::type_identity_t<std::function<void(T&, float)>> set, float to, float seconds) {
        return tweenValue<T, float>(target, std::move(get), std::move(set), to, seconds);
    }
    template <TweenTarget T>
    static Tween tweenColor(Ref<T> target, std::type_identity_t<std::function<glm::vec4(T&)>> get,
                            std::type_identity_t<std::function<void(T&, glm::vec4)>> set, const glm::vec4& to,
                            float seconds) {
        return tweenValue<T, glm::vec4>(target, std::move(get), std::move(set), to, seconds);
    }
    // Any value with + and scalar * (float, glm vectors).
    template <TweenTarget T, class V>
    static Tween tweenValue(Ref<T> target, std::type_identity_t<std::function<V(T&)>> get,
                            std::type_identity_t<std::function<void(T&, V)>> set, V to, float seconds);

    // --- Shakes and punches (return to the start value at the end) ---
    // Shakes the local rotation: `vibrato` jolts per second, each up to `strengthDegrees`
    // per axis, each turning from the last one's opposite by up to `randomnessDegrees`;
    // with `fadeOut` the jolts die down to nothing. Drawn from the run's Random when
    // it starts, so a seed replays the same shake. Linear unless eased otherwise.
    static Tween shakeRotation(Transform& t, float seconds, const glm::vec3& strengthDegrees, int vibrato = 10,
                               float randomnessDegrees = 90.0f, bool fadeOut = true);
    static Tween shakeRotation(Transform& t, float seconds, float strengthDegrees, int vibrato = 10,
                               float randomnessDegrees = 90.0f, bool fadeOut = true);
    // Swings the local scale out by `punch` and back, `vibrato` swings in all, dying
    // down linearly; `elasticity` 0..1 is how far each swing back passes the start.
    static Tween punchScale(Transform& t, const glm::vec3& punch, float seconds, int vibrato = 10,
                            float elasticity = 1.0f);

    // --- Killing by target ---
    // Kills every tween acting on this component; returns how many.
    static int killTweensOf(const Component& target);
    // Kills every tween acting on the object or any of its components.
    static int killTweensOf(const GameObject& target);

private:
    friend class TweenSystem;
    Tween(TweenSystem* system, TweenId id) : system_(system), id_(id) {}
    [[nodiscard]] detail::TweenState* state() const;

    TweenSystem* system_ = nullptr;
    TweenId id_ = 0;
};

// The scene's running tweens. Created on first use by scene.system<TweenSystem>().
class TweenSystem final : public SceneSystem {
public:
    explicit TweenSystem(Scene& scene);
    ~TweenSystem() override;

    // Advances every tween; tweens created during the phase start moving next frame.
    void postLateUpdate(float dt) override;

    // Starts a tween of `driver` on `target` (whose object is `object`), now.
    Tween add(std::unique_ptr<detail::TweenDriver> driver, ObjectId target, ObjectId object, float seconds);
    // Kills every tween whose target, or whose target's object, is `id`; returns how many.
    int kill(ObjectId id);
    // Tweens neither ended nor killed.
    [[nodiscard]] std::size_t activeCount() const;

private:
    friend class Tween;
    [[nodiscard]] detail::TweenState* find(TweenId id) const;

    std::vector<std::unique_ptr<detail::TweenState>> tweens_;
    TweenId nextId_ = 1;
};

template <TweenTarget T, class V>
Tween Tween::tweenValue(Ref<T> target, std::type_identity_t<std::function<V(T&)>> get,
                        std::type_identity_t<std::function<void(T&, V)>> set, V to, float seconds) {
    T* t = target.get();
    if (!t || !get || !set) return {};
    auto driver = std::make_unique<detail::ValueDriver<T, V>>(target, std::move(get), std::move(set), to);
    return t->scene().template system<TweenSystem>().add(std::move(driver), t->id(), detail::owningObject(*t),
                                                         seconds);
}

}  // namespace eng
