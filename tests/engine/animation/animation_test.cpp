// Clips, controllers and the Animator through real engine frames.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Behaviour.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using namespace eng;

namespace {

// Samples clips directly, then lets an Animator play them through engine frames and reads the
// result back from the bones. Controllers are built in code or from JSON, and each state poses the
// spine at its own angle, so the angle tells which state is playing and how far it has come. A
// parameter set between frames takes effect in the next one, and that frame leaves the new state
// at time 0. Frame counts are therefore turned into clip time by counting from the frame after the
// switch.
constexpr float kDt = 1.0f / 60.0f;

// Angle in degrees of `q` about z, for rotations that only turn about z.
float zDegrees(const glm::quat& q) { return glm::degrees(2.0f * std::atan2(q.z, q.w)); }

// Two keys, at the start and at the end, make a steady turn; equal angles make a held pose. The
// keys set rotation alone, so the curve has no positions unless a test adds them.
std::shared_ptr<AnimationClip> turnClip(const std::string& name, float length, bool loop, float fromDeg, float toDeg) {
    auto clip = std::make_shared<AnimationClip>(name, length, loop);
    clip->addRotationDegrees("Spine", 0.0f, {0, 0, fromDeg});
    clip->addRotationDegrees("Spine", length, {0, 0, toDeg});
    return clip;
}

// The archer's controller: Idle <-> Aim on "Aiming"; Aim -> Reloading when released; Reloading
// plays once and returns to Idle at its end.
std::shared_ptr<const AnimatorController> archerController(float aimDuration = 0.0f) {
    AnimatorControllerDef def;
    def.parameters = {{"Aiming", false}, {"Shot", false}};
    AnimatorLayerDef base;
    base.name = "Base";
    base.defaultState = "Idle";
    // Spine angles are chosen to tell the states apart: Idle holds 0, Aim holds 30, Reloading
    // sweeps from 0 to 90. The extra 2.0 on Aim is its playback speed.
    base.states = {{"Idle", turnClip("idle", 2.0f, true, 0, 0)},
                   {"Aim", turnClip("aim", 1.0f, true, 30, 30), 2.0f},
                   {"Reloading", turnClip("reload", 0.5f, false, 0, 90)}};
    // Each entry gives source, target, conditions, exit time and fade length. Reloading has no
    // condition and leaves at exit time 1, the end of its clip measured in clip lengths.
    base.transitions = {
        {"Idle", "Aim", {{"Aiming", true}}, std::nullopt, aimDuration},
        {"Aim", "Reloading", {{"Aiming", false}}, std::nullopt, 0.0f},
        {"Reloading", "Idle", {}, 1.0f, 0.0f},
    };
    def.layers.push_back(base);
    std::string error;
    auto c = AnimatorController::create(def, error);
    EXPECT_TRUE(c) << error;
    return c;
}

// Builds Hero, Hips and Spine as a chain with the animator on Hero, so clips reach the spine by
// name through a bone in between. The engine has to be declared first: the other members are
// references to objects in its scene and are initialised in order.
class AnimationTest : public ::testing::Test {
protected:
    Engine engine;
    GameObject& hero = engine.scene().createObject("Hero");
    GameObject& spine = engine.scene().createObject("Spine", &engine.scene().createObject("Hips", &hero.transform()).transform());
    Animator& animator = hero.addComponent<Animator>();
};

}  // namespace

TEST(AnimationClipSampling, InterpolatesWrapsAndHolds) {
    auto looped = turnClip("l", 1.0f, true, 0, 90);
    looped->addPosition("Spine", 0.0f, {0, 0, 0});
    looped->addPosition("Spine", 1.0f, {0, 2, 0});
    auto once = turnClip("o", 1.0f, false, 0, 90);
    struct Case {
        std::shared_ptr<AnimationClip> clip;
        float seconds, degrees;
    };
    // A looping clip of one second read at 1.25 falls on 0.25, a quarter of 90 degrees. At exactly
    // 2.0 it is back at its first key, not on its last.
    const Case cases[] = {
        {looped, 0.5f, 45}, {looped, 1.25f, 22.5f}, {looped, 2.0f, 0},  // wraps
        {once, 0.25f, 22.5f}, {once, 3.0f, 90},                        // holds its last frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip->name() + " at " + std::to_string(c.seconds));
        glm::quat q;
        ASSERT_TRUE(AnimationClip::sampleRotation(c.clip->curves()[0], c.clip->clipTime(c.seconds), q));
        EXPECT_NEAR(zDegrees(q), c.degrees, 1e-3f);
    }
    glm::vec3 p;
    // Positions and rotations of one bone share a curve, so index 0 serves both. A quarter of the
    // way from 0 to 2 is 0.5.
    ASSERT_TRUE(AnimationClip::samplePosition(looped->curves()[0], looped->clipTime(0.25f), p));
    EXPECT_NEAR(p.y, 0.5f, 1e-5f);
    EXPECT_FALSE(AnimationClip::samplePosition(once->curves()[0], 0.5f, p)) << "a curve without positions sampled one";
}

TEST(AnimationClipSampling, KeysAddedInAnyOrderOrReplacedBlendWithTheirNewNeighbours) {
    // What sampling keeps of each pair of neighbouring keys must follow a key
    // put in between them or a key replaced.
    AnimationClip clip("turn", 1.0f, false);
    clip.addRotationDegrees("Spine", 1.0f, {0, 0, 90});
    clip.addRotationDegrees("Spine", 0.0f, {0, 0, 0});
    clip.addRotationDegrees("Spine", 0.5f, {0, 0, 10});   // between the two
    clip.addRotationDegrees("Spine", 1.0f, {0, 0, 200});  // replaces 90
    struct Case {
        float t, degrees;
    };
    // From 10 to 200 the short way round goes down through -75.
    const Case cases[] = {{0.25f, 5}, {0.5f, 10}, {0.75f, -75}, {1.0f, 200}};
    for (const Case& c : cases) {
        glm::quat q;
        ASSERT_TRUE(AnimationClip::sampleRotation(clip.curves()[0], c.t, q));
        // One rotation can read as 200 or as -160. Their difference is 360, which the remainder
        // turns into 0; the minimum below also accepts a remainder just short of 360.
        float d = std::fmod(std::abs(zDegrees(q) - c.degrees), 360.0f);
        EXPECT_LT(std::min(d, 360.0f - d), 1e-3f) << "at " << c.t << ": " << zDegrees(q);
    }
}

TEST_F(AnimationTest, BoolParameterSwitchesStateAndNormalisedTimeFollowsTheClip) {
    animator.setController(archerController());
    engine.runFrames(30);
    EXPECT_EQ(animator.currentStateName(), "Idle");
    // Thirty frames are half a second, a quarter of Idle's two-second clip.
    EXPECT_NEAR(animator.normalizedTime(), 30 * kDt / 2.0f, 1e-4f);

    animator.setBool("Aiming", true);
    EXPECT_TRUE(animator.getBool("Aiming"));
    engine.frame(kDt);
    EXPECT_EQ(animator.currentStateName(), "Aim");
    EXPECT_NEAR(zDegrees(spine.transform().localRotation()), 30.0f, 1e-3f) << "the new state's pose was not written";
    // Aim has speed 2 and the animator 0.5: one clip second per game second.
    animator.setSpeed(0.5f);
    engine.runFrames(90);
    // Ninety frames are 1.5 seconds at an effective speed of 1 on a one-second clip, so 1.5 is
    // expected: the count of loops is kept, not wrapped away.
    EXPECT_NEAR(animator.normalizedTime(), 90 * kDt * 2.0f * 0.5f / 1.0f, 1e-3f) << "looping time must pass 1";

    // Released: Reloading plays once (0.5 s at the animator's speed 1) and returns to Idle.
    animator.setSpeed(1.0f);
    animator.setBool("Aiming", false);
    engine.frame(kDt);
    EXPECT_EQ(animator.currentStateName(), "Reloading");
    // Fifteen frames are 0.25 seconds, half of the reload clip, hence 45 degrees below.
    engine.runFrames(15);
    EXPECT_EQ(animator.currentStateName(), "Reloading");
    EXPECT_NEAR(zDegrees(spine.transform().localRotation()), 45.0f, 0.1f) << "halfway through the reload";
    // Brings the total to 31 frames, one more than the 30 that fill the half-second clip, so the
    // exit has a frame in which to happen.
    engine.runFrames(16);
    EXPECT_EQ(animator.currentStateName(), "Idle") << "the clip's end did not end the state";
}

TEST_F(AnimationTest, CrossFadeBlendsFromTheOldPoseToTheNew) {
    animator.setController(archerController(0.5f));
    engine.frame(kDt);
    animator.setBool("Aiming", true);
    engine.frame(kDt);
    EXPECT_EQ(animator.currentStateName(), "Aim");
    EXPECT_TRUE(animator.isInTransition());
    engine.runFrames(15);  // a quarter second into the half-second fade
    // The fade lasts 30 frames and covers 30 degrees, so the tolerance of 1 allows for one frame
    // either way.
    EXPECT_NEAR(zDegrees(spine.transform().localRotation()), 15.0f, 1.0f);
    // Thirty-five frames in all, past the end of the fade.
    engine.runFrames(20);
    EXPECT_FALSE(animator.isInTransition());
    EXPECT_NEAR(zDegrees(spine.transform().localRotation()), 30.0f, 1e-3f);
}

TEST_F(AnimationTest, BoneBentInLateUpdateDoesNotAccumulate) {
    struct Bender : Behaviour {
        Transform* bone = nullptr;
        // Adds to whatever rotation the bone has. The result stays at 40 only because the animator
        // writes 30 again before each LateUpdate; otherwise the frames would give 40, 50, 60.
        void LateUpdate() override { bone->rotate({0, 0, 10}); }
    };
    animator.setController(archerController());
    hero.addComponent<Bender>().bone = &spine.transform();
    animator.setBool("Aiming", true);  // Aim holds the spine at 30 degrees
    for (int i = 0; i < 10; ++i) {
        engine.frame(kDt);
        EXPECT_NEAR(zDegrees(spine.transform().localRotation()), 40.0f, 1e-3f) << "frame " << i;
    }
    // Paused, the pose is still written every frame.
    Time::timeScale = 0.0f;
    engine.runFrames(5);
    EXPECT_NEAR(zDegrees(spine.transform().localRotation()), 40.0f, 1e-3f);
    EXPECT_EQ(animator.currentStateName(), "Aim");
    // The time scale is static and outlives this test's engine, so it has to be put back.
    Time::timeScale = 1.0f;
}

TEST_F(AnimationTest, TimeStandsStillAtTimeScaleZero) {
    animator.setController(archerController());
    engine.runFrames(6);
    const float before = animator.normalizedTime();
    Time::timeScale = 0.0f;
    engine.runFrames(20);
    EXPECT_FLOAT_EQ(animator.normalizedTime(), before);
    // Transitions on parameters still happen while paused; the new state waits at 0.
    animator.setBool("Aiming", true);
    // Twenty frames, so that a state which crept forward while paused would show it.
    engine.runFrames(20);
    EXPECT_EQ(animator.currentStateName(), "Aim");
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.0f);
    Time::timeScale = 1.0f;
    engine.frame(kDt);
    EXPECT_GT(animator.normalizedTime(), 0.0f);
}

TEST_F(AnimationTest, UpperLayerOverridesTheBonesItAnimatesByItsWeight) {
    auto walk = std::make_shared<AnimationClip>("walk", 1.0f, true);
    walk->addPosition("Hips", 0.0f, {0, 1, 0});
    walk->addRotationDegrees("Spine", 0.0f, {0, 0, 20});
    AnimatorControllerDef def;
    def.layers = {
        {"Base", 1.0f, "", {{"Walk", walk}}, {}},
        {"Upper", 0.5f, "", {{"Bend", turnClip("bend", 1, true, 80, 80)}}, {}},
    };
    std::string error;
    animator.setController(AnimatorController::create(def, error));
    ASSERT_TRUE(animator.controller()) << error;
    engine.frame(kDt);
    // Weight 0.5 moves the spine half of the 60 degrees between the layers: 20 plus 30.
    EXPECT_NEAR(zDegrees(spine.transform().localRotation()), 50.0f, 1e-3f) << "half way from the base's 20 to 80";
    // The upper clip has no curve for Hips, so the base position must come through at full
    // strength despite the layer above.
    EXPECT_NEAR(hero.transform().find("Hips")->localPosition().y, 1.0f, 1e-6f) << "a bone only the base moves";
    EXPECT_EQ(animator.currentStateName(1), "Bend");
}

TEST_F(AnimationTest, PlayJumpsAndUnknownNamesChangeNothing) {
    animator.setController(archerController());
    // Arguments are state, layer and normalised start time. The jump is visible at once, with no
    // frame run in between.
    animator.play("Reloading", 0, 0.5f);
    EXPECT_EQ(animator.currentStateName(), "Reloading");
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.5f);
    // Must exist before the two bad calls, as it is what catches their log messages.
    eng::log::LogCapture capture;
    animator.play("Dance");
    animator.setBool("Jump", true);
    EXPECT_FALSE(animator.getBool("Jump"));
    EXPECT_EQ(animator.currentStateName(), "Reloading");
    EXPECT_TRUE(capture.contains("Dance"));
    EXPECT_TRUE(capture.contains("Jump"));
}

TEST(AnimatorControllerData, DataControllerRunsLikeOneBuiltInCode) {
    // The second transition has no source, so it can fire from any state. It is what brings Walk
    // back to Run at the end of the test.
    const auto doc = nlohmann::json::parse(R"({
        "parameters": {"Walking": false},
        "layers": [{"name": "Base", "default": "Run",
                    "states": [{"name": "Run", "clip": "run"}, {"name": "Walk", "clip": "walk", "speed": 0.5}],
                    "transitions": [{"from": "Run", "to": "Walk", "when": {"Walking": true}},
                                    {"to": "Run", "when": {"Walking": false}}]}]})");
    // Each rotation key is the time followed by three angles, so the spine turns from 0 to 90
    // degrees over one second.
    const auto clipDoc = nlohmann::json::parse(
        R"({"name": "walk", "length": 1, "loop": true, "bones": {"Spine": {"rotation": [[0, 0, 0, 0], [1, 0, 0, 90]]}}})");
    std::string error;
    auto walk = AnimationClip::fromJson(clipDoc, error);
    ASSERT_TRUE(walk) << error;
    std::map<std::string, std::shared_ptr<const AnimationClip>> clips{{"run", turnClip("run", 1, true, 5, 5)},
                                                                      {"walk", walk}};
    auto lookup = [&](std::string_view n) -> std::shared_ptr<const AnimationClip> {
        auto it = clips.find(std::string(n));
        return it == clips.end() ? nullptr : it->second;
    };
    auto controller = AnimatorController::fromJson(doc, lookup, error);
    ASSERT_TRUE(controller) << error;

    Engine engine;
    auto& enemy = engine.scene().createObject("Enemy");
    auto& spine = engine.scene().createObject("Spine", &enemy.transform());
    auto& a = enemy.addComponent<Animator>();
    a.setController(controller);
    engine.frame(kDt);
    EXPECT_EQ(a.currentStateName(), "Run");
    a.setBool("Walking", true);
    engine.runFrames(31);  // one frame to switch, then 30 frames at half speed: a quarter clip
    EXPECT_EQ(a.currentStateName(), "Walk");
    // Thirty frames at speed 0.5 give 0.25 seconds of a one-second clip, and a quarter of 90 is
    // 22.5 degrees.
    EXPECT_NEAR(a.normalizedTime(), 0.25f, 1e-3f);
    EXPECT_NEAR(zDegrees(spine.transform().localRotation()), 22.5f, 0.01f);
    a.setBool("Walking", false);
    engine.frame(kDt);
    EXPECT_EQ(a.currentStateName(), "Run") << "the any-state transition did not fire";
}

TEST(AnimatorControllerData, MalformedDataIsRefusedWithThePlaceNamed) {
    // Knows a single clip and returns null for other names, which is how the case with a missing
    // clip fails.
    auto lookup = [](std::string_view n) -> std::shared_ptr<const AnimationClip> {
        return n == "idle" ? std::make_shared<AnimationClip>("idle", 1.0f, true) : nullptr;
    };
    struct Case {
        const char* doc;
        const char* expected;
    };
    // Each document breaks one rule, and the expected text is a piece of the message naming the
    // place or the name at fault. Most states here have no clip at all; that is allowed, or those
    // cases would report the clip instead.
    const Case cases[] = {
        {R"({"layers": []})", "at least one layer"},
        {R"({"layers": [{"states": [{"name": "A", "clip": "missing"}]}]})", "layers[0].states[0].clip"},
        {R"({"layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})", "declared twice"},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"to": "B"}]}]})", "'B' is not a state"},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"to": "A", "when": {"Go": true}}]}]})",
         "unknown parameter \"Go\""},
        {R"({"layers": [{"states": [{"name": "A", "speed": "fast"}]}]})", "layers[0].states[0].speed"},
        {R"({"layers": [{"default": "B", "states": [{"name": "A"}]}]})", "default state 'B'"},
        {R"({"parameters": {"Go": 1}, "layers": [{"states": [{"name": "A"}]}]})", "parameters.Go"},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"to": "A", "exitTime": -1}]}]})",
         "exit time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        std::string error;
        EXPECT_FALSE(AnimatorController::fromJson(nlohmann::json::parse(c.doc), lookup, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    std::string error;
    // The key sits at 2 seconds in a clip one second long. The message must lead to the bone, the
    // track and the index of the key.
    EXPECT_FALSE(AnimationClip::fromJson(nlohmann::json::parse(R"({"name": "x", "length": 1,
        "bones": {"Arm": {"rotation": [[2, 0, 0, 0]]}}})"), error));
    EXPECT_NE(error.find("bones.Arm.rotation[0]"), std::string::npos) << error;
}
