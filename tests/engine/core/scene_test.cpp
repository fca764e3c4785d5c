// Object lifecycle, destruction and scene loading, driven through real frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/runtime/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

using namespace eng;

namespace {

// Records every callback it receives, in order, into a shared journal.
struct Journal {
    // Each line is the tag, a dot and the callback's name, such as "a.Awake", in the order the
    // calls came.
    std::vector<std::string> lines;
    // Whole lines are compared, so "a.Update" does not count "a.LateUpdate" or "a.FixedUpdate".
    // Each match adds one, since the comparison yields 0 or 1.
    int count(const std::string& s) const {
        int n = 0;
        for (auto& l : lines) n += l == s;
        return n;
    }
};

// The tag keeps several recorders apart in one journal, as r0 to r7 do in the test with eight
// objects.
class Recorder : public Behaviour {
public:
    Recorder(Journal& j, std::string tag) : j_(j), tag_(std::move(tag)) {}
    void Awake() override { j_.lines.push_back(tag_ + ".Awake"); }
    void OnEnable() override { j_.lines.push_back(tag_ + ".OnEnable"); }
    void Start() override { j_.lines.push_back(tag_ + ".Start"); }
    void Update() override { j_.lines.push_back(tag_ + ".Update"); }
    void LateUpdate() override { j_.lines.push_back(tag_ + ".LateUpdate"); }
    void FixedUpdate() override { j_.lines.push_back(tag_ + ".FixedUpdate"); }
    void OnDisable() override { j_.lines.push_back(tag_ + ".OnDisable"); }
    void OnDestroy() override { j_.lines.push_back(tag_ + ".OnDestroy"); }

private:
    // Held by reference, so a test must declare its journal before its engine: locals are
    // destroyed in reverse order, and the engine's teardown still writes here.
    Journal& j_;
    std::string tag_;
};

}  // namespace

// Awake and OnEnable run inside addComponent, before any frame. Start waits for the first frame
// and is not repeated, so three frames give one Start and three Updates.
TEST(SceneLifecycle, StartRunsOnceBeforeTheFirstUpdate) {
    Journal j;  // outlives the engine, whose teardown still reports OnDisable/OnDestroy
    Engine engine;
    auto& go = engine.scene().createObject("a");
    go.addComponent<Recorder>(j, "a");
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    engine.runFrames(3);
    EXPECT_EQ(j.count("a.Start"), 1);
    EXPECT_EQ(j.count("a.Update"), 3);
    // Start precedes every per-frame callback, the physics step included.
    auto firstStart = std::find(j.lines.begin(), j.lines.end(), "a.Start");
    auto firstFixed = std::find(j.lines.begin(), j.lines.end(), "a.FixedUpdate");
    auto firstUpdate = std::find(j.lines.begin(), j.lines.end(), "a.Update");
    EXPECT_LT(firstStart, firstFixed);
    EXPECT_LT(firstStart, firstUpdate);
}

// Adding a component under an inactive parent puts off even its Awake, which comes once the parent
// is switched on. activeSelf is the object's own flag and stays true; activeInHierarchy also takes
// in the parents.
TEST(SceneLifecycle, InactiveObjectsGetNoCallbacks) {
    Journal j;  // outlives the engine, whose teardown still reports OnDisable/OnDestroy
    Engine engine;
    auto& parent = engine.scene().createObject("parent");
    auto& child = engine.scene().createObject("child", &parent.transform());
    parent.setActive(false);
    child.addComponent<Recorder>(j, "c");
    engine.runFrames(2);
    EXPECT_TRUE(j.lines.empty()) << "an object under an inactive parent was woken";
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());

    parent.setActive(true);
    engine.runFrames(1);
    EXPECT_EQ(j.count("c.Awake"), 1);
    EXPECT_EQ(j.count("c.Update"), 1);

    parent.setActive(false);
    // OnDisable is called inside setActive(false), with no frame in between.
    EXPECT_EQ(j.count("c.OnDisable"), 1);
    engine.runFrames(2);
    EXPECT_EQ(j.count("c.Update"), 1);
}

// Switching the component off and on again calls OnEnable a second time but neither repeats Start
// nor makes up for missed frames: Update runs once before, not at all during the two disabled
// frames, and once after.
TEST(SceneLifecycle, DisabledBehaviourIsSkippedButKeepsItsState) {
    Journal j;  // outlives the engine, whose teardown still reports OnDisable/OnDestroy
    Engine engine;
    auto& r = engine.scene().createObject("a").addComponent<Recorder>(j, "a");
    engine.runFrames(1);
    r.setEnabled(false);
    engine.runFrames(2);
    EXPECT_EQ(j.count("a.Update"), 1);
    r.setEnabled(true);
    engine.runFrames(1);
    EXPECT_EQ(j.count("a.Update"), 2);
    EXPECT_EQ(j.count("a.Start"), 1);
    EXPECT_EQ(j.count("a.OnEnable"), 2);
}

// Destroy() marks the object, and removal comes when the frame is over. Until then both the ref
// and the object can be used, which lets other behaviours finish their Update without holding a
// dead reference.
TEST(SceneLifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
    Journal j;  // outlives the engine, whose teardown still reports OnDisable/OnDestroy
    Engine engine;
    auto& victim = engine.scene().createObject("victim");
    victim.addComponent<Recorder>(j, "v");
    auto& child = engine.scene().createObject("child", &victim.transform());
    Ref<GameObject> ref(victim);
    Ref<GameObject> childRef(child);

    // A behaviour that destroys the victim in its Update, then checks it can still see it.
    struct Killer : Behaviour {
        Ref<GameObject> target;
        bool sawAfterDestroy = false;
        void Update() override {
            // get() returns null once the target is gone, so a later Update would do nothing.
            if (GameObject* t = target.get()) {
                Destroy(*t);
                // Both halves are needed: the ref must still lead to the object, and the object
                // must already know that it is going.
                sawAfterDestroy = target.get() != nullptr && t->destroyPending();
            }
        }
    };
    auto& killer = engine.scene().createObject("killer").addComponent<Killer>();
    killer.target = ref;
    engine.runFrames(1);
    EXPECT_TRUE(killer.sawAfterDestroy) << "the rest of the frame must still see the object";
    EXPECT_FALSE(ref) << "the ref must read empty after the frame";
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_EQ(j.count("v.OnDestroy"), 1);
    EXPECT_EQ(engine.scene().find("victim"), nullptr);
}

TEST(SceneLifecycle, DestructionsOverSeveralFramesTakeExactlyTheirTargets) {
    // Each object knows its place in the scene's lists, and the lists close up
    // at the end of a frame: the second and third rounds of destruction find
    // their targets in lists the first round reshaped.
    Journal j;
    Engine engine;
    std::vector<Ref<GameObject>> refs;
    std::vector<Ref<Recorder>> recorders;
    for (int i = 0; i < 8; ++i) {
        auto& go = engine.scene().createObject("o" + std::to_string(i));
        recorders.emplace_back(go.addComponent<Recorder>(j, "r" + std::to_string(i)));
        refs.emplace_back(go);
    }
    // The count is taken from the scene and not assumed to be eight, so only the differences
    // between rounds matter.
    const std::size_t before = engine.scene().objectCount();
    struct Round {
        std::vector<int> objects, behaviours;  // destroyed whole, or only their recorder
    };
    // Round one takes objects 1 and 3. Round two takes 7 and 0, the last and the first, and only
    // the recorder of 5. Round three takes 6 and the recorder of 4. Objects 2, 4 and 5 are left,
    // and of the recorders only r2.
    const Round rounds[] = {{{1, 3}, {}}, {{7, 0}, {5}}, {{6}, {4}}};
    // Two flags are kept because an object can outlive its recorder: after round two, object 5 is
    // there but r5 is not.
    std::vector<bool> objectGone(8, false), recorderGone(8, false);
    std::size_t objectsLeft = before;
    for (const Round& round : rounds) {
        for (int i : round.objects) Destroy(*refs[static_cast<std::size_t>(i)]);
        for (int i : round.behaviours) Destroy(*recorders[static_cast<std::size_t>(i)]);
        engine.runFrames(1);
        for (int i : round.objects) objectGone[static_cast<std::size_t>(i)] = recorderGone[static_cast<std::size_t>(i)] = true;
        for (int i : round.behaviours) recorderGone[static_cast<std::size_t>(i)] = true;
        // Only whole objects lower the count; losing a recorder leaves its object in the scene.
        objectsLeft -= round.objects.size();
        EXPECT_EQ(engine.scene().objectCount(), objectsLeft);
        // Lines from the frame that carried out the destruction are dropped. The next frame must
        // then show exactly one Update from each recorder left and none from the others, so a
        // behaviour skipped or run twice by a badly closed list would show.
        j.lines.clear();
        engine.runFrames(1);
        for (std::size_t i = 0; i < 8; ++i) {
            const std::string r = "r" + std::to_string(i);
            EXPECT_EQ(static_cast<bool>(refs[i]), !objectGone[i]) << "object " << i;
            EXPECT_EQ(static_cast<bool>(recorders[i]), !recorderGone[i]) << r;
            EXPECT_EQ(j.count(r + ".Update"), recorderGone[i] ? 0 : 1) << r;
        }
    }
}

// The delay has to run out after frame 29 and by frame 31, a margin that keeps rounding in the
// summed frame times from deciding the result.
TEST(SceneLifecycle, DelayedDestroyWaitsForGameTime) {
    Engine engine;
    auto& go = engine.scene().createObject("timed");
    Ref<GameObject> ref(go);
    Destroy(go, 0.5f);
    engine.runFrames(29);
    EXPECT_TRUE(ref);
    engine.runFrames(2);
    EXPECT_FALSE(ref);
}

// Both calls come before the frame ends, while the object still exists, so using the reference
// twice is valid. The second call finds it already marked and must not lead to a second OnDestroy.
TEST(SceneLifecycle, DestroyingTwiceIsHarmless) {
    Journal j;  // outlives the engine, whose teardown still reports OnDisable/OnDestroy
    Engine engine;
    auto& go = engine.scene().createObject("twice");
    go.addComponent<Recorder>(j, "t");
    Destroy(go);
    Destroy(go);
    engine.runFrames(1);
    EXPECT_EQ(j.count("t.OnDestroy"), 1);
}

TEST(SceneLifecycle, ComponentsOfATemplateWakeAfterTheWholeTreeIsBuilt) {
    Engine engine;
    // Awake looks for a sibling child that the builder adds after this component.
    struct Finder : Behaviour {
        bool found = false;
        // The answer is recorded once, in Awake. If the component woke inside addComponent, as it
        // does on a plain active object, Bone would not exist yet and found would stay false.
        void Awake() override { found = transform().find("Bone") != nullptr; }
    };
    ObjectTemplate t{.name = "Rig", .position = {1, 2, 3}, .rotation = {1, 0, 0, 0}, .build = [](GameObject& root) {
                         root.addComponent<Finder>();
                         root.scene().createObject("Bone", &root.transform());
                     }};
    // With no position given, the instance takes the template's; the call further down passes one,
    // which replaces it.
    auto& a = engine.scene().instantiate(t);
    EXPECT_TRUE(a.getComponent<Finder>()->found);
    EXPECT_EQ(a.transform().position(), glm::vec3(1, 2, 3));
    auto& b = engine.scene().instantiate(t, glm::vec3(5, 0, 0));
    EXPECT_EQ(b.transform().position(), glm::vec3(5, 0, 0));
}

// The last step of a path names the object, and the steps before it must match its parents going
// up. The path need not begin at a root: "PauseScreen/Btn" leaves out Canvas.
TEST(SceneLifecycle, FindMatchesTheEndOfTheNameChain) {
    Engine engine;
    auto& s = engine.scene();
    auto& canvasA = s.createObject("Canvas");
    auto& pause = s.createObject("PauseScreen", &canvasA.transform());
    auto& btnA = s.createObject("Btn", &pause.transform());
    auto& canvasB = s.createObject("Other");
    s.createObject("Btn", &canvasB.transform());
    pause.setActive(false);
    EXPECT_EQ(s.find("Btn"), &btnA) << "first in scene order";
    EXPECT_EQ(s.find("PauseScreen/Btn"), &btnA) << "inactive objects are found";
    // No reference was kept to the second Btn, so it is recognised by its parent.
    EXPECT_EQ(s.find("Other/Btn")->transform().parent(), &canvasB.transform());
    EXPECT_EQ(s.find("Canvas/Btn"), nullptr) << "each step is a direct parent";
    EXPECT_EQ(s.find("Nope"), nullptr);
}

TEST(SceneLoading, OnlySurvivorsAreKept) {
    Engine engine;
    int built = 0;
    SceneManager::registerScene("A", [&](Scene& s) {
        ++built;
        s.createObject("fromA");
    });
    SceneManager::registerScene("B", [](Scene& s) { s.createObject("fromB"); });
    // loadNow() switches at once, with no frame needed, where loadScene() further down only asks
    // for a change.
    ASSERT_TRUE(SceneManager::loadNow("A"));
    auto& keeper = engine.scene().createObject("keeper");
    engine.scene().createObject("keeperChild", &keeper.transform());
    // Only the parent is marked. Its child is not, and must come along as part of the tree.
    engine.scene().markSurvivor(keeper);
    // A ref can still be asked after the object is gone, which a plain pointer could not.
    Ref<GameObject> fromA(engine.scene().find("fromA"));

    ASSERT_TRUE(SceneManager::loadScene("B"));
    EXPECT_EQ(SceneManager::activeSceneName(), "A") << "a load waits for the end of the frame";
    engine.runFrames(1);
    EXPECT_EQ(SceneManager::activeSceneName(), "B");
    EXPECT_FALSE(fromA);
    EXPECT_NE(engine.scene().find("keeper/keeperChild"), nullptr);
    EXPECT_NE(engine.scene().find("fromB"), nullptr);
    // An unknown name is refused with false and leaves no load waiting, so B is still active after
    // another frame.
    EXPECT_FALSE(SceneManager::loadScene("NoSuchScene"));
    engine.runFrames(1);
    EXPECT_EQ(SceneManager::activeSceneName(), "B");
    EXPECT_EQ(built, 1);
}

// The parent's yaw turns the child's offset (0, 0, 1) into (1, 0, 0); added to the parent's (10,
// 0, 0), that puts the child at x = 11.
TEST(Transforms, WorldPoseFollowsTheParentChain) {
    Engine engine;
    auto& parent = engine.scene().createObject("p");
    auto& child = engine.scene().createObject("c", &parent.transform());
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    child.transform().setLocalPosition({0, 0, 1});  // one unit forward of the parent
    // Yaw 90 turns +z toward +x.
    EXPECT_NEAR(child.transform().position().x, 11.0f, 1e-5f);
    EXPECT_NEAR(child.transform().position().z, 0.0f, 1e-5f);
    EXPECT_NEAR(child.transform().forward().x, 1.0f, 1e-5f);

    // Reparenting keeps the world pose.
    child.transform().setParent(nullptr);
    // With no parent left, the local values have to take over what the parent gave: x = 11 and the
    // yaw of 90 are now the child's own.
    EXPECT_NEAR(child.transform().position().x, 11.0f, 1e-5f);
    EXPECT_NEAR(child.transform().eulerAngles().y, 90.0f, 1e-3f);
}

TEST(Transforms, WorldRotationFollowsEveryChangeAboveIt) {
    // World values are kept between reads; each change here comes after the
    // leaf's were read, and must show in the next read. The chain: root at the
    // origin, mid one unit forward of it, leaf one unit forward of mid.
    struct Chain {
        // References to live transforms, so that each change function, which captures nothing, can
        // reach the whole chain through one argument.
        Transform &root, &mid, &leaf, &other;  // other: a root at (5, 0, 0), turned 180
    };
    struct Case {
        const char* what;
        void (*change)(Chain&);
        // What the leaf must read after the change, both in world space.
        glm::vec3 forward, position;
    };
    // Turning the root by 90 lays the chain along +x, with the leaf at (2, 0, 0). Turning mid by
    // -90 leaves it at (0, 0, 1) and swings the leaf to (-1, 0, 1). Under other, which faces -z,
    // kept local offsets lead from (5, 0, 0) to (5, 0, -2). In the last case the leaf stands at
    // (-5, 0, 2) from other; a yaw of 90 makes that (2, 0, 5), which gives (7, 0, 5).
    const Case cases[] = {
        {"the leaf turns itself", [](Chain& c) { c.leaf.setLocalEulerAngles({0, 90, 0}); }, {1, 0, 0}, {0, 0, 2}},
        {"the root turns", [](Chain& c) { c.root.setEulerAngles({0, 90, 0}); }, {1, 0, 0}, {2, 0, 0}},
        {"mid turns about the world's axes", [](Chain& c) { c.mid.rotate({0, -90, 0}, true); }, {-1, 0, 0},
         {-1, 0, 1}},
        {"mid moves under a turned root, keeping its local pose",
         [](Chain& c) { c.mid.setParent(&c.other, false); }, {0, 0, -1}, {5, 0, -2}},
        {"mid moves under a turned root, keeping its world pose",
         [](Chain& c) { c.mid.setParent(&c.other, true); }, {0, 0, 1}, {0, 0, 2}},
        {"the new root turns after the move",
         [](Chain& c) {
             // The leaf is read again between the move and the turn. That fills its kept rotation
             // under the new parent, so the turn that follows has to reach it through the new
             // chain.
             c.mid.setParent(&c.other, true);
             (void)c.leaf.rotation();
             c.other.rotate({0, 90, 0});
         },
         {1, 0, 0}, {7, 0, 5}},
    };
    Engine engine;
    // The cases share one engine and the earlier objects stay in the scene. That does no harm,
    // because each case works through its own references and never looks anything up by name.
    for (const Case& k : cases) {
        Scene& scene = engine.scene();
        auto& root = scene.createObject("root").transform();
        auto& mid = scene.createObject("mid", &root).transform();
        auto& leaf = scene.createObject("leaf", &mid).transform();
        auto& other = scene.createObject("other").transform();
        mid.setLocalPosition({0, 0, 1});
        leaf.setLocalPosition({0, 0, 1});
        other.setPosition({5, 0, 0});
        other.setEulerAngles({0, 180, 0});
        Chain chain{root, mid, leaf, other};
        // These reads check the starting pose and also fill the kept world values that the change
        // must then replace. They are asserts because the expected results mean nothing from a
        // wrong start.
        ASSERT_LT(glm::length(leaf.forward() - glm::vec3(0, 0, 1)), 1e-5f) << k.what;
        ASSERT_LT(glm::length(leaf.position() - glm::vec3(0, 0, 2)), 1e-5f) << k.what;
        k.change(chain);
        EXPECT_LT(glm::length(leaf.forward() - k.forward), 1e-5f) << k.what;
        EXPECT_LT(glm::length(leaf.position() - k.position), 1e-5f) << k.what;
        // The direction helpers use the same world rotation.
        EXPECT_LT(glm::length(leaf.inverseTransformDirection(k.forward) - glm::vec3(0, 0, 1)), 1e-5f) << k.what;
    }
}

namespace {
// Hears of every change of parent in its scene.
struct ParentWatch final : SceneSystem {
    explicit ParentWatch(Scene&) {}
    std::vector<std::string> heard;
    // The transform passed in is the one that was moved, so the name recorded is the child's and
    // not the new parent's.
    void onParentChanged(Transform& t) override { heard.push_back(t.gameObject().name()); }
};
}  // namespace

// Five calls give three notices: a refused change and one that changes nothing are not reported.
// Detaching is a change like the others, which is why Mid appears twice.
TEST(Transforms, TheScenesSystemsHearOfEachChangeOfParent) {
    Engine engine;
    Scene& scene = engine.scene();
    auto& watch = scene.system<ParentWatch>();
    Transform& root = scene.createObject("Root").transform();
    Transform& mid = scene.createObject("Mid").transform();
    Transform& leaf = scene.createObject("Leaf").transform();
    mid.setParent(&root);
    leaf.setParent(&mid);
    root.setParent(&leaf);  // refused: its own descendant
    leaf.setParent(&mid);   // already its parent
    mid.setParent(nullptr, false);
    EXPECT_EQ(watch.heard, (std::vector<std::string>{"Mid", "Leaf", "Mid"}));
    // The refused call must leave no trace; had it gone through, root, mid and leaf would have
    // formed a ring.
    EXPECT_EQ(root.parent(), nullptr);
}

TEST(Transforms, EulerAnglesReadBackInRange) {
    struct Case {
        glm::vec3 in, out;
    };
    const Case cases[] = {
        {{0, -90, 0}, {0, 270, 0}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{0, 370, 0}, {0, 10, 0}},
        {{0, 0, -5}, {0, 0, 355}},
    };
    for (const auto& c : cases) {
        // The angles go through a quaternion and back, in degrees. What returns is the same
        // rotation written within 0 to 360, so 370 reads as 10 and -90 as 270.
        glm::vec3 e = eulerFromQuat(quatFromEuler(c.in));
        for (int i = 0; i < 3; ++i) {
            // The range is checked apart from the value, because the comparison as angles below
            // would accept -90 in place of 270.
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
            // Compare as angles, so 359.9999 and 0 agree.
            float d = std::fmod(std::abs(e[i] - c.out[i]), 360.0f);
            // The shorter way round counts: 359.9999 against 0 gives d = 359.9999, and 360 - d
            // leaves about 0.0001.
            EXPECT_LT(std::min(d, 360.0f - d), 1e-3f) << "axis " << i << " of case " << c.in.x << "," << c.in.y << "," << c.in.z;
        }
    }
}
