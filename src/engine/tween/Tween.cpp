/*
 * Runs tweens by splitting each into a driver, which reads and writes one value on the target, and
 * a TweenState, which holds timing, easing and looping. The factories build a driver and hand it
 * to the TweenSystem of the target's scene, which returns a handle holding an id. Setters look the
 * state up by that id, so they do nothing once the tween has finished. Each postLateUpdate
 * advances the clocks, calls begin() once after the delay and then apply() with the eased
 * progress. Ending or killing a tween just marks it finished; the states are freed together when
 * the phase ends.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace eng {

namespace detail {

// The system's record of one tween. Each one has its own heap allocation, so a pointer to it stays
// good when a completion callback adds tweens and the vector reallocates.
struct TweenState {
    TweenId id = 0;
    std::unique_ptr<TweenDriver> driver;
    ObjectId target;  // the component or object written to
    ObjectId object;  // its object, so killing an object kills its components' tweens
    float duration = 0.0f;
    float delay = 0.0f;
    Ease ease = kDefaultEase;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    std::function<void()> onComplete;
    double elapsed = 0.0;  // seconds since the tween was created, delay included
    // A tween created inside a frame starts counting in the next one, as a
    // WaitSeconds begun in that frame does, so "tween 0.5 s, wait 0.5 s" ends together.
    std::int64_t createdFrame = 0;
    // Set when the delay has passed and the driver has read its start value; from then on setDelay
    // is ignored.
    bool begun = false;
    // Marks a dead entry that stays in the list until the end of the next tween phase. Lookups and
    // counts must skip it.
    bool finished = false;
};

namespace {

// Turns a transform's world or local rotation along the shorter arc.
struct RotationDriver final : TweenDriver {
    RotationDriver(Transform& t, bool w, glm::quat end) : target(t), world(w), to(end) {}
    [[nodiscard]] bool alive() const override { return static_cast<bool>(target); }
    void begin() override {
        // Read here and not in the constructor, so a delayed turn starts from wherever the
        // transform points when the delay ends.
        from = world ? target->rotation() : target->localRotation();
        // q and -q are the same rotation; pick the end that is the shorter turn away.
        if (glm::dot(from, to) < 0.0f) to = -to;
    }
    void apply(float k) override {
        // Overshooting eases (k beyond 1) extrapolate along the same arc.
        const glm::quat q = glm::normalize(glm::slerp(from, to, k));
        if (world)
            target->setRotation(q);
        else
            target->setLocalRotation(q);
    }
    Ref<Transform> target;
    // Chooses the space for both begin and apply. The two must agree, or the start and end would
    // be rotations in different spaces.
    bool world;
    glm::quat from{1, 0, 0, 0};
    glm::quat to;
};

// A rotation shake: straight-line swings between random jolts, ending at rest.
struct ShakeDriver final : TweenDriver {
    ShakeDriver(Transform& t, float seconds, glm::vec3 s, int v, float r, bool f)
        : target(t), duration(seconds), strength(s), vibrato(v), randomness(r), fadeOut(f) {}
    [[nodiscard]] bool alive() const override { return static_cast<bool>(target); }
    void begin() override {
        start = target->localRotation();
        // Jolts are counted from the rate: 10 per second over 0.5 s gives 5 segments, so 6 keys
        // with the rest pose at both ends. The minimum of 2 leaves at least one real jolt and
        // keeps the fade's divisor, jolts - 1, above zero.
        const int jolts = std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));
        keys.assign(1, glm::vec3(0.0f));
        float heading = Random::range(0.0f, 360.0f);
        for (int i = 0; i + 1 < jolts; ++i) {
            // With 5 jolts the four random keys are scaled by 1, 0.75, 0.5 and 0.25, and the
            // closing zero key completes the line.
            const float fade = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(jolts - 1) : 1.0f;
            // Each jolt swings to the far side of the last one, give or take the randomness: from
            // a heading of 30 with randomness 90, the next lies between 120 and 300 degrees.
            if (i > 0) heading += 180.0f + Random::range(-randomness, randomness);
            // Tilt leans the direction out of the x-y plane by at most half the randomness, so 90
            // gives up to 45 degrees. The direction has unit length, so no axis exceeds its own
            // strength.
            const float tilt = glm::radians(Random::range(-randomness, randomness) * 0.5f);
            const float h = glm::radians(heading);
            const glm::vec3 dir{std::cos(tilt) * std::cos(h), std::cos(tilt) * std::sin(h), std::sin(tilt)};
            keys.push_back(strength * dir * fade);
        }
        // The closing zero key brings the transform back to its start rotation at k = 1.
        keys.emplace_back(0.0f);
    }
    void apply(float k) override {
        const float segments = static_cast<float>(keys.size() - 1);
        const float at = std::clamp(k, 0.0f, 1.0f) * segments;
        // At k = 1 the position equals the segment count, so the index is held at the
        // second-to-last key; otherwise keys[i + 1] would read past the end. The mix factor is
        // then 1, which gives the last key.
        const auto i = std::min(static_cast<std::size_t>(at), keys.size() - 2);
        const glm::vec3 offset = glm::mix(keys[i], keys[i + 1], at - static_cast<float>(i));
        // Built from the stored start each frame and not from the current rotation, so offsets
        // don't pile up.
        target->setLocalRotation(start * quatFromEuler(offset));
    }
    Ref<Transform> target;
    float duration;
    glm::vec3 strength;
    int vibrato;
    float randomness;
    bool fadeOut;
    glm::quat start{1, 0, 0, 0};
    std::vector<glm::vec3> keys;  // offsets in Euler degrees at evenly spaced times
};

// A scale punch: a decaying swing out and back.
struct PunchDriver final : TweenDriver {
    PunchDriver(Transform& t, glm::vec3 p, int v, float e) : target(t), punch(p), vibrato(v), elasticity(e) {}
    [[nodiscard]] bool alive() const override { return static_cast<bool>(target); }
    void begin() override { start = target->localScale(); }
    void apply(float k) override {
        // An overshooting ease would make 1 - k negative and flip the swing, so progress is held
        // in range.
        k = std::clamp(k, 0.0f, 1.0f);
        // The sine makes `vibrato` half-waves and 1 - k shrinks them to zero at the end. With
        // vibrato 10, k = 0.05 gives 0.95 outward and k = 0.15 gives -0.85, which an elasticity of
        // 0.5 reduces to -0.425.
        float swing = std::sin(std::numbers::pi_v<float> * static_cast<float>(std::max(1, vibrato)) * k) * (1.0f - k);
        if (swing < 0.0f) swing *= std::clamp(elasticity, 0.0f, 1.0f);
        target->setLocalScale(start + punch * swing);
    }
    Ref<Transform> target;
    glm::vec3 punch;
    int vibrato;
    float elasticity;
    glm::vec3 start{1.0f};
};

// A value tween on a transform through a getter/setter pair.
template <class V>
Tween transformTween(Transform& t, V (*get)(Transform&), void (*set)(Transform&, V), V to, float seconds) {
    return Tween::tweenValue<Transform, V>(Ref<Transform>(t), get, set, to, seconds);
}

}  // namespace
}  // namespace detail

// --- Tween handle ---

detail::TweenState* Tween::state() const {
    // A default handle has no system and is inert. A finished state may still be in the list until
    // the phase ends, so it is treated as gone too.
    detail::TweenState* s = system_ ? system_->find(id_) : nullptr;
    return s && !s->finished ? s : nullptr;
}

Tween& Tween::setEase(Ease ease) {
    if (auto* s = state()) s->ease = ease;
    return *this;
}
Tween& Tween::setDelay(float seconds) {
    // Changing the delay after the start would shift the running time and make the value jump.
    // Before that, the new delay still counts from the tween's creation, not from this call.
    if (auto* s = state(); s && !s->begun) s->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    return *this;
}
Tween& Tween::setLoops(int loops, LoopType type) {
    if (auto* s = state()) {
        // Any negative count means for ever and is stored as -1; 0 becomes 1, so a tween plays at
        // least once.
        s->loops = loops < 0 ? -1 : std::max(1, loops);
        s->loopType = type;
    }
    return *this;
}
Tween& Tween::setUnscaled(bool unscaled) {
    if (auto* s = state()) s->unscaled = unscaled;
    return *this;
}
Tween& Tween::onComplete(std::function<void()> fn) {
    // Replaces a callback set earlier; they are not chained.
    if (auto* s = state()) s->onComplete = std::move(fn);
    return *this;
}
void Tween::kill() {
    if (auto* s = state()) s->finished = true;
}
bool Tween::active() const { return state() != nullptr; }

// --- Factories ---

Tween Tween::move(Transform& t, const glm::vec3& to, float seconds) {
    return detail::transformTween<glm::vec3>(
        t, [](Transform& x) { return x.position(); }, [](Transform& x, glm::vec3 v) { x.setPosition(v); }, to,
        seconds);
}
Tween Tween::moveY(Transform& t, float y, float seconds) {
    return detail::transformTween<float>(
        t, [](Transform& x) { return x.position().y; },
        [](Transform& x, float v) {
            // Reads the position afresh on each write, so x and z changes made by other code or
            // tweens survive.
            glm::vec3 p = x.position();
            p.y = v;
            x.setPosition(p);
        },
        y, seconds);
}
Tween Tween::moveLocal(Transform& t, const glm::vec3& to, float seconds) {
    return detail::transformTween<glm::vec3>(
        t, [](Transform& x) { return x.localPosition(); },
        [](Transform& x, glm::vec3 v) { x.setLocalPosition(v); }, to, seconds);
}
Tween Tween::moveLocalY(Transform& t, float y, float seconds) {
    return detail::transformTween<float>(
        t, [](Transform& x) { return x.localPosition().y; },
        [](Transform& x, float v) {
            glm::vec3 p = x.localPosition();
            p.y = v;
            x.setLocalPosition(p);
        },
        y, seconds);
}
Tween Tween::scale(Transform& t, float s, float seconds) { return scale(t, glm::vec3(s), seconds); }
Tween Tween::scale(Transform& t, const glm::vec3& to, float seconds) {
    return detail::transformTween<glm::vec3>(
        t, [](Transform& x) { return x.localScale(); }, [](Transform& x, glm::vec3 v) { x.setLocalScale(v); }, to,
        seconds);
}
Tween Tween::rotate(Transform& t, const glm::vec3& eulerDegrees, float seconds) {
    auto& system = t.scene().system<TweenSystem>();
    return system.add(std::make_unique<detail::RotationDriver>(t, true, quatFromEuler(eulerDegrees)), t.id(),
                      t.gameObject().id(), seconds);
}
Tween Tween::rotateLocal(Transform& t, const glm::vec3& eulerDegrees, float seconds) {
    auto& system = t.scene().system<TweenSystem>();
    return system.add(std::make_unique<detail::RotationDriver>(t, false, quatFromEuler(eulerDegrees)), t.id(),
                      t.gameObject().id(), seconds);
}

Tween Tween::anchorPos(ui::RectTransform& r, const glm::vec2& to, float seconds) {
    return tweenValue<ui::RectTransform, glm::vec2>(
        Ref<ui::RectTransform>(r), [](ui::RectTransform& x) { return x.anchoredPosition(); },
        [](ui::RectTransform& x, glm::vec2 v) { x.setAnchoredPosition(v); }, to, seconds);
}
Tween Tween::anchorPosY(ui::RectTransform& r, float y, float seconds) {
    return tweenFloat<ui::RectTransform>(
        Ref<ui::RectTransform>(r), [](ui::RectTransform& x) { return x.anchoredPosition().y; },
        [](ui::RectTransform& x, float v) { x.setAnchoredPosition({x.anchoredPosition().x, v}); }, y, seconds);
}
Tween Tween::fill(ui::Image& image, float to, float seconds) {
    return tweenFloat<ui::Image>(
        Ref<ui::Image>(image), [](ui::Image& x) { return x.fillAmount(); },
        [](ui::Image& x, float v) { x.setFillAmount(v); }, to, seconds);
}

Tween Tween::shakeRotation(Transform& t, float seconds, const glm::vec3& strengthDegrees, int vibrato,
                           float randomnessDegrees, bool fadeOut) {
    auto& system = t.scene().system<TweenSystem>();
    // The duration goes to both the driver, which needs it to count jolts, and the system, which
    // does the timing.
    auto driver = std::make_unique<detail::ShakeDriver>(t, seconds, strengthDegrees, vibrato, randomnessDegrees, fadeOut);
    // Keys are evenly spaced in progress, so the default OutQuad would crowd the early jolts and
    // stretch the late ones.
    return system.add(std::move(driver), t.id(), t.gameObject().id(), seconds).setEase(Ease::Linear);
}
Tween Tween::shakeRotation(Transform& t, float seconds, float strengthDegrees, int vibrato, float randomnessDegrees,
                           bool fadeOut) {
    return shakeRotation(t, seconds, glm::vec3(strengthDegrees), vibrato, randomnessDegrees, fadeOut);
}
Tween Tween::punchScale(Transform& t, const glm::vec3& punch, float seconds, int vibrato, float elasticity) {
    auto& system = t.scene().system<TweenSystem>();
    return system.add(std::make_unique<detail::PunchDriver>(t, punch, vibrato, elasticity), t.id(),
                      t.gameObject().id(), seconds)
        .setEase(Ease::Linear);
}

int Tween::killTweensOf(const Component& target) {
    // A null system means there is nothing to kill here, so the answer is 0.
    auto* system = target.scene().findSystem<TweenSystem>();
    return system ? system->kill(target.id()) : 0;
}
int Tween::killTweensOf(const GameObject& target) {
    auto* system = target.scene().findSystem<TweenSystem>();
    return system ? system->kill(target.id()) : 0;
}

// --- System ---

TweenSystem::TweenSystem(Scene&) {}
TweenSystem::~TweenSystem() = default;

Tween TweenSystem::add(std::unique_ptr<detail::TweenDriver> driver, ObjectId target, ObjectId object, float seconds) {
    auto s = std::make_unique<detail::TweenState>();
    // Ids start at 1 and rise with each append, which keeps the list sorted for find() and leaves
    // 0 to inert handles.
    s->id = nextId_++;
    s->driver = std::move(driver);
    s->target = target;
    s->object = object;
    // A negative or NaN duration would never end (or divide by it); it jumps instead.
    s->duration = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    s->createdFrame = Time::frameCount;
    tweens_.push_back(std::move(s));
    return {this, tweens_.back()->id};
}

detail::TweenState* TweenSystem::find(TweenId id) const {
    // Ids grow with creation and tweens are kept in creation order.
    auto it = std::lower_bound(tweens_.begin(), tweens_.end(), id, [](const auto& s, TweenId v) { return s->id < v; });
    return it != tweens_.end() && (*it)->id == id ? it->get() : nullptr;
}

int TweenSystem::kill(ObjectId id) {
    int n = 0;
    for (auto& s : tweens_)
        if (!s->finished && (s->target == id || s->object == id)) {
            // Marks without erasing, because a completion callback may call this while
            // postLateUpdate is walking the list by index.
            s->finished = true;
            ++n;
        }
    return n;
}

std::size_t TweenSystem::activeCount() const {
    return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return !s->finished; }));
}

void TweenSystem::postLateUpdate(float dt) {
    // Completion callbacks may start tweens (appended, so indices stay valid and
    // each state lives on the heap) or kill them (marked finished); only the
    // tweens that existed when the phase began move now.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        detail::TweenState* s = tweens_[i].get();
        if (s->finished || s->createdFrame == Time::frameCount) continue;
        if (!s->driver->alive()) {
            s->finished = true;  // the target is gone: end quietly
            continue;
        }
        s->elapsed += s->unscaled ? Time::unscaledDeltaTime : dt;
        // Time beyond the delay is kept: with a delay of 0.5 s and 0.52 s elapsed, the first step
        // already shows 0.02 s of movement.
        if (s->elapsed < s->delay) continue;
        if (!s->begun) {
            s->begun = true;
            s->driver->begin();
        }
        const double run = s->elapsed - s->delay;
        // Completed loops come from the total running time, so a long frame can skip several: 1.2
        // s into 0.5 s loops gives loop 2, and p below is 0.4.
        const double loop = s->duration > 0.0f ? std::floor(run / s->duration) : static_cast<double>(s->loops);
        const bool yoyo = s->loopType == LoopType::Yoyo;
        if (s->loops >= 0 && loop >= s->loops) {
            // Exactly at the end value: an even number of yoyo loops is back at the start.
            s->driver->apply(yoyo && s->loops % 2 == 0 ? 0.0f : 1.0f);
            // Set before the callback runs, so inside it the handle reads as inactive and killing
            // by target doesn't count this tween.
            s->finished = true;
            if (s->onComplete) {
                auto fn = std::move(s->onComplete);
                fn();
            }
            continue;
        }
        const float p = static_cast<float>((run - loop * s->duration) / s->duration);
        // Odd loops of a yoyo run backward by mirroring progress before easing: p = 0.2 in loop 1
        // evaluates the curve at 0.8, retracing the forward path.
        const bool backward = yoyo && static_cast<long long>(loop) % 2 == 1;
        s->driver->apply(evaluate(s->ease, backward ? 1.0f - p : p));
    }
    // Safe for indices now that the walk is over; erase_if keeps the remaining order, which find()
    // relies on.
    std::erase_if(tweens_, [](const auto& s) { return s->finished; });
}

}  // namespace eng
