// Tweens: values over game time, pausing, rotation arcs, lifetime with the target.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using namespace eng;

namespace {

// Each test builds its own Engine, starts tweens through the static Tween functions, and advances
// the clock by whole frames before reading back the values the tweens wrote. At this step sixty
// frames make one second, so a duration of 0.5 s is thirty frames. Control runs from the frame
// loop through the tween system to the target's setters and then to any completion action. Handles
// returned by the builders outlive the tweens and report whether they still run. Time::timeScale
// is shared by all of this and has to be set before the frames it should affect.
constexpr float kFrame = 1.0f / 60.0f;

float yawOf(const Transform& t) {
    // The heading of forward in the xz-plane, in (-180, 180].
    const glm::vec3 f = t.forward();
    // The arguments are x then z, so heading 0 is +z and 90 is +x, matching yaw about the y axis:
    // a forward of (1, 0, 0) gives atan2(1, 0), or 90 degrees.
    return glm::degrees(std::atan2(f.x, f.z));
}

}  // namespace

TEST(Tween, ValuesAtKnownTimesFollowTheEase) {
    // (ease, seconds elapsed of a 1 s tween from 0 to 10, value then)
    struct Case {
        Ease ease;
        int frames;
        float expected;
    };
    // Half-way, t = 0.5: out-quad gives 1 - 0.5 * 0.5 = 0.75, so 7.5. Out-back passes the target
    // before settling, hence a value above 10. The last row runs half a second too long and must
    // hold at 10.
    const Case cases[] = {
        {Ease::Linear, 15, 2.5f}, {Ease::Linear, 30, 5.0f},   {Ease::OutQuad, 30, 7.5f},
        {Ease::InQuad, 30, 2.5f}, {Ease::InOutQuad, 15, 1.25f}, {Ease::OutBack, 30, 10.876975f},
        {Ease::OutBounce, 30, 7.65625f}, {Ease::InCubic, 60, 10.0f}, {Ease::InCubic, 90, 10.0f},
    };
    for (const auto& c : cases) {
        // A new engine per case starts the object at y = 0, which the expected values rely on.
        Engine engine;
        auto& t = engine.scene().createObject("panel").transform();
        Tween::moveLocalY(t, 10.0f, 1.0f).setEase(c.ease);
        engine.runFrames(c.frames, kFrame);
        // The tolerance absorbs the rounding from adding 1/60 many times over.
        EXPECT_NEAR(t.localPosition().y, c.expected, 1e-3f) << easeName(c.ease) << " after " << c.frames;
    }
}

TEST(Tween, DefaultEaseDelayAndCompletion) {
    Engine engine;
    auto& go = engine.scene().createObject("dialog");
    go.transform().setLocalPosition({3.0f, 0.0f, 7.0f});
    int completed = 0;
    // Thirty frames of delay are followed by thirty of movement, so the checks below fall at the
    // end of the delay, the middle of the move and its end.
    auto tw = Tween::moveLocalY(go.transform(), 4.0f, 0.5f).setDelay(0.5f).onComplete([&] { ++completed; });
    go.transform().setLocalPosition({3.0f, 2.0f, 7.0f});  // the start is read when the delay ends
    engine.runFrames(30, kFrame);
    EXPECT_FLOAT_EQ(go.transform().localPosition().y, 2.0f) << "nothing moves during the delay";
    engine.runFrames(15, kFrame);
    // A start read at creation would be 0 and give 3.0 here; a start of 2 gives 3.5. A linear ease
    // would give 3.0 as well, so this one number covers both the late start and the default ease.
    EXPECT_NEAR(go.transform().localPosition().y, 2.0f + 2.0f * 0.75f, 1e-4f) << "out-quad unless told";
    EXPECT_FLOAT_EQ(go.transform().localPosition().x, 3.0f) << "local y leaves x and z alone";
    EXPECT_FLOAT_EQ(go.transform().localPosition().z, 7.0f);
    EXPECT_TRUE(tw.active());
    engine.runFrames(15, kFrame);
    EXPECT_FLOAT_EQ(go.transform().localPosition().y, 4.0f) << "exactly the target at the end";
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tw.active());
    engine.runFrames(10, kFrame);
    EXPECT_EQ(completed, 1) << "completes once";
}

TEST(Tween, TweenAndWaitStandStillAtTimeScaleZeroAndEndTogether) {
    Engine engine;
    struct Screen : Behaviour {
        // Zero means not finished yet; otherwise each holds the frame in which its timer ended.
        int tweenDoneFrame = 0, waitDoneFrame = 0;
        void Start() override {
            // Both timers start within the same Start call, so they share a first frame and their
            // end frames can be compared.
            Tween::scale(transform(), 2.0f, 0.5f).onComplete([this] { tweenDoneFrame = static_cast<int>(Time::frameCount); });
            StartSequence(afterHalfASecond());
        }
        Sequence afterHalfASecond() {
            co_await WaitSeconds{0.5f};
            waitDoneFrame = static_cast<int>(Time::frameCount);
        }
    };
    auto& s = engine.scene().createObject("screen").addComponent<Screen>();
    // Ten frames leave the half-second tween part-way, so the pause catches it in motion.
    engine.runFrames(10, kFrame);
    const float before = s.transform().localScale().x;
    Time::timeScale = 0.0f;
    // Two seconds of real time, four times the duration: a tween that ignored the time scale would
    // have finished by now.
    engine.runFrames(120, kFrame);
    EXPECT_FLOAT_EQ(s.transform().localScale().x, before) << "a paused game freezes its tweens";
    EXPECT_EQ(s.tweenDoneFrame, 0);
    EXPECT_EQ(s.waitDoneFrame, 0);
    Time::timeScale = 1.0f;
    // With the ten frames before the pause this makes fifty, more than the thirty needed, so both
    // timers have room to end.
    engine.runFrames(40, kFrame);
    EXPECT_FLOAT_EQ(s.transform().localScale().x, 2.0f);
    // Without this check the comparison below would also pass if neither had finished, as 0 equals
    // 0.
    EXPECT_NE(s.tweenDoneFrame, 0);
    EXPECT_EQ(s.tweenDoneFrame, s.waitDoneFrame) << "a 0.5 s tween and a 0.5 s wait begun together end together";
}

TEST(Tween, UnscaledTweenRunsWhilePaused) {
    Engine engine;
    auto& t = engine.scene().createObject("countdown").transform();
    // The clock stops before the tween begins, so scaled time contributes nothing and the full
    // half second has to come from unscaled time.
    Time::timeScale = 0.0f;
    Tween::moveLocalY(t, 1.0f, 0.5f).setUnscaled();
    engine.runFrames(30, kFrame);
    EXPECT_FLOAT_EQ(t.localPosition().y, 1.0f);
}

TEST(Tween, RotationTurnsTheShortestWay) {
    // (start yaw, target yaw, yaw half-way, linear)
    struct Case {
        float from, to, midway;
    };
    // From 350 to 10 the short arc is 20 degrees through 0; averaging the angles would give 180
    // instead. From 0 to 270 it is 90 degrees backwards, so the middle is -45. The last case
    // crosses the ±180 seam.
    const Case cases[] = {{350.0f, 10.0f, 0.0f}, {10.0f, 350.0f, 0.0f}, {0.0f, 270.0f, -45.0f}, {170.0f, -170.0f, 180.0f}};
    for (const auto& c : cases) {
        Engine engine;
        auto& t = engine.scene().createObject("camera").transform();
        t.setEulerAngles({0.0f, c.from, 0.0f});
        // A linear ease makes half the time half the arc, which the midway column assumes.
        Tween::rotate(t, {0.0f, c.to, 0.0f}, 1.0f).setEase(Ease::Linear);
        engine.runFrames(30, kFrame);
        // Headings are compared modulo a full turn: -179.99 against 180 differs by -359.99, which
        // reduces to 0.01.
        const float d = std::remainder(yawOf(t) - c.midway, 360.0f);
        EXPECT_NEAR(d, 0.0f, 0.05f) << c.from << " -> " << c.to;
        engine.runFrames(30, kFrame);
        EXPECT_NEAR(std::remainder(yawOf(t) - c.to, 360.0f), 0.0f, 0.01f) << c.from << " -> " << c.to;
    }
}

TEST(Tween, SeveralTweensOnOneTargetEachWriteTheirOwnChannel) {
    Engine engine;
    auto& go = engine.scene().createObject("xp");
    auto& image = go.addComponent<ui::Image>(glm::vec4(1.0f, 0.5f, 0.25f, 0.0f));
    int done = 0;
    Tween::moveLocalY(go.transform(), 5.0f, 0.5f).onComplete([&] { ++done; });
    // This one ends after fifteen frames, and its scale must then hold while the others go on.
    Tween::scale(go.transform(), 3.0f, 0.25f).onComplete([&] { ++done; });
    Tween::fade(image, 0.7f, 0.5f).onComplete([&] { ++done; });
    // The value is the target and comes before the duration, so the fill heads for 0 over a full
    // second. It is half-way at the check and has no completion action, which is why the count
    // stops at three.
    Tween::fill(image, 0.0f, 1.0f).setEase(Ease::Linear);
    engine.runFrames(30, kFrame);
    EXPECT_EQ(done, 3);
    EXPECT_FLOAT_EQ(go.transform().localPosition().y, 5.0f);
    EXPECT_EQ(go.transform().localScale(), glm::vec3(3.0f));
    EXPECT_EQ(image.color(), glm::vec4(1.0f, 0.5f, 0.25f, 0.7f)) << "a fade leaves red, green and blue alone";
    EXPECT_NEAR(image.fillAmount(), 0.5f, 1e-4f);
}

TEST(Tween, ChainedFromCompletionLikeALevelUpPulse) {
    Engine engine;
    auto& t = engine.scene().createObject("XplevelBG").transform();
    // The second tween is added from inside the first one's completion, while the tween system is
    // updating, so the system has to accept new tweens at that point. The reference to the
    // transform stays valid because the object lives as long as the scene.
    Tween::scale(t, 2.0f, 0.3f).setEase(Ease::OutBounce).onComplete([&t] {
        Tween::scale(t, 1.0f, 0.3f).setEase(Ease::InBounce);
    });
    // Eighteen frames are 0.3 s. The scale still reads exactly 2 because the chained tween takes
    // its first step in the following frame.
    engine.runFrames(18, kFrame);
    EXPECT_FLOAT_EQ(t.localScale().x, 2.0f);
    engine.runFrames(18, kFrame);
    EXPECT_FLOAT_EQ(t.localScale().x, 1.0f);
    EXPECT_EQ(engine.scene().system<TweenSystem>().activeCount(), 0u);
}

TEST(Tween, EndsQuietlyWithItsTarget) {
    Engine engine;
    auto& go = engine.scene().createObject("enemy");
    auto& image = go.addComponent<ui::Image>();
    int completed = 0;
    // Both tweens belong to one object but write to different components, so each can end without
    // the other.
    auto onTransform = Tween::moveLocalY(go.transform(), 1.0f, 1.0f).onComplete([&] { ++completed; });
    auto onImage = Tween::fill(image, 0.0f, 1.0f).onComplete([&] { ++completed; });
    engine.runFrames(10, kFrame);

    // Removing a component ends only the tweens that write to it.
    Destroy(image);
    engine.runFrames(2, kFrame);
    EXPECT_FALSE(onImage.active());
    EXPECT_TRUE(onTransform.active());

    Destroy(go);
    // Two seconds outlast the one-second duration, so a surviving tween would have completed and
    // been counted.
    engine.runFrames(120, kFrame);
    EXPECT_FALSE(onTransform.active());
    EXPECT_EQ(completed, 0) << "no completion for a tween whose target died";
    EXPECT_EQ(engine.scene().system<TweenSystem>().activeCount(), 0u);
    onTransform.setEase(Ease::Linear).onComplete([] {});  // an ended handle is inert, not dangling
}

TEST(Tween, KillStopsWhereItIs) {
    Engine engine;
    auto& go = engine.scene().createObject("bar");
    int completed = 0;
    Tween::moveLocalY(go.transform(), 1.0f, 1.0f).setEase(Ease::Linear).onComplete([&] { ++completed; });
    Tween::scale(go.transform(), 2.0f, 1.0f);
    engine.runFrames(30, kFrame);
    EXPECT_EQ(Tween::killTweensOf(go), 2) << "killing an object kills the tweens of its components";
    // Left alive, both tweens would have reached their ends in these frames; instead y stays at
    // the 0.5 it had when killed.
    engine.runFrames(60, kFrame);
    EXPECT_NEAR(go.transform().localPosition().y, 0.5f, 1e-4f);
    EXPECT_EQ(completed, 0);
}

TEST(Tween, YoyoLoopsComeBackToTheStart) {
    Engine engine;
    auto& t = engine.scene().createObject("arrow hint").transform();
    int completed = 0;
    // The duration is per leg, so two legs take one second. Frame 45 is half-way through the
    // second leg, and completion is counted once for the whole run, not once per leg.
    Tween::moveLocalY(t, 1.0f, 0.5f).setEase(Ease::Linear).setLoops(2, LoopType::Yoyo).onComplete([&] { ++completed; });
    engine.runFrames(45, kFrame);
    EXPECT_NEAR(t.localPosition().y, 0.5f, 1e-4f) << "half-way back";
    engine.runFrames(15, kFrame);
    // This separates yoyo from a restart, which would also read 0.5 at frame 45 but end at 1.
    EXPECT_FLOAT_EQ(t.localPosition().y, 0.0f);
    EXPECT_EQ(completed, 1);
}

TEST(Tween, CameraShakeStaysWithinItsStrengthFadesAndEndsAtRest) {
    // Runs one whole shake in an engine built from the seed and records the rotation after each
    // frame, so that runs can be compared step by step.
    auto run = [](std::uint64_t seed, std::vector<glm::quat>& path) {
        Engine engine({.seed = seed});
        auto& cam = engine.scene().createObject("Main Camera").transform();
        cam.setLocalEulerAngles({10.0f, 30.0f, 0.0f});
        // The resting rotation is deliberately not the identity, so a shake that ended at zero
        // rotation instead of the starting pose would fail.
        const glm::quat rest = cam.localRotation();
        Tween::shakeRotation(cam, 0.5f, 10.0f, 20, 90.0f, true);
        float early = 0.0f, late = 0.0f;  // largest swing in the first and the last third
        for (int i = 0; i < 30; ++i) {
            engine.frame(kFrame);
            path.push_back(cam.localRotation());
            // Angle away from rest, degrees; the strength is per axis, so at most 10 * sqrt(3).
            const float angle = glm::degrees(glm::angle(glm::inverse(rest) * cam.localRotation()));
            EXPECT_LE(angle, 10.0f * std::sqrt(3.0f) + 0.01f);
            // Frames 10 to 19 count towards neither peak, which keeps the comparison between
            // clearly separate thirds.
            if (i < 10) early = std::max(early, angle);
            if (i >= 20) late = std::max(late, angle);
        }
        // A shake that did nothing would pass the upper bound and the check for rest; this lower
        // bound rules it out.
        EXPECT_GT(early, 3.0f) << "it shakes";
        EXPECT_LT(late, early) << "and dies down";
        // This angle is in radians, unlike the ones above; 1e-3 is about 0.06 degrees.
        EXPECT_LT(glm::angle(glm::inverse(rest) * cam.localRotation()), 1e-3f) << "ending where it began";
    };
    std::vector<glm::quat> a, b, c;
    run(7, a);
    run(7, b);
    run(8, c);
    EXPECT_EQ(a, b) << "the run's seed replays the same shake";
    // Guards against a shake that ignores the seed, which would pass the equality above.
    EXPECT_NE(a, c);
}

TEST(Tween, LightsAndRectsThroughTheirOwnAccessors) {
    // Anything with color()/setColor() and intensity()/setIntensity() tweens like a
    // UI graphic: the renderer's lights need nothing more.
    struct Lamp : Component {
        // White and an intensity of 1 are the starting values: half-way, red falls from 1 to 0.5,
        // blue stays at 1, and intensity climbs from 1 towards 3 and reads 2.
        glm::vec4 rgba{1.0f};
        float lux = 1.0f;
        [[nodiscard]] glm::vec4 color() const { return rgba; }
        void setColor(const glm::vec4& c) { rgba = c; }
        [[nodiscard]] float intensity() const { return lux; }
        void setIntensity(float v) { lux = v; }
    };
    Engine engine;
    auto& go = engine.scene().createObject("Directional Light");
    auto& lamp = go.addComponent<Lamp>();
    auto& rect = engine.scene().createObject("VictoryBg").addComponent<ui::RectTransform>();
    rect.setAnchoredPosition({30.0f, 950.0f});
    Tween::color(lamp, {0.0f, 0.0f, 1.0f, 1.0f}, 1.0f).setEase(Ease::Linear);
    Tween::intensity(lamp, 3.0f, 1.0f).setEase(Ease::Linear);
    // At half a second this tween has finished while the lamp's two are half-way, so the position
    // can be compared exactly.
    Tween::anchorPosY(rect, 215.0f, 0.5f);
    engine.runFrames(30, kFrame);
    EXPECT_NEAR(lamp.rgba.x, 0.5f, 1e-4f);
    EXPECT_NEAR(lamp.rgba.z, 1.0f, 1e-4f);
    EXPECT_NEAR(lamp.lux, 2.0f, 1e-4f);
    EXPECT_EQ(rect.anchoredPosition(), glm::vec2(30.0f, 215.0f)) << "anchored y only";
}
