// The order of one frame's phases, read from a journal of callbacks: each case
// builds a small scene, runs a few frames (each opened by a "frame N" line) and
// compares the whole journal with the order the runtime promises (Engine::frame).
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Engine.h"
#include "engine/tween/Tween.h"

using namespace eng;

namespace {

using Journal = std::vector<std::string>;

// Journals the callbacks that mark the frame's phases, as "<tag>.<callback>".
// What it does besides is given per case.
struct Recorder : Behaviour {
    Journal* journal;
    std::string tag;
    std::function<void(Recorder&)> onUpdate;
    std::function<void(Recorder&, Collider&)> onTrigger;
    Recorder(Journal& j, std::string t) : journal(&j), tag(std::move(t)) {}
    void note(const std::string& what) { journal->push_back(tag + "." + what); }
    void Awake() override { note("Awake"); }
    void FixedUpdate() override { note("FixedUpdate"); }
    void OnTriggerEnter(Collider& other) override {
        note("OnTriggerEnter");
        if (onTrigger) onTrigger(*this, other);
    }
    void Update() override {
        note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { note("LateUpdate"); }
    void OnDestroy() override { note("OnDestroy"); }
};

// The input phase, seen as a system: journals "input" in a frame with a press.
struct InputProbe : SceneSystem {
    Journal* journal = nullptr;
    explicit InputProbe(Scene&) {}
    void inputUpdate() override {
        if (journal && Input::pointerDown()) journal->push_back("input");
    }
};

struct World {
    Engine& engine;
    Scene& scene;
    Journal& journal;

    Recorder& object(const std::string& name, Transform* parent = nullptr) {
        return scene.createObject(name, parent).addComponent<Recorder>(journal, name);
    }
    // A kinematic trigger sphere and a static box that overlap from the first step.
    Recorder& triggerOverlapping(Recorder& other) {
        other.gameObject().addComponent<BoxCollider>().setSize({1, 1, 1});
        auto& go = scene.createObject("t");
        auto& sphere = go.addComponent<SphereCollider>();
        sphere.setRadius(0.5f);
        sphere.setTrigger(true);
        go.addComponent<RigidBody>().setKinematic(true);
        return go.addComponent<Recorder>(journal, "t");
    }
    // A sequence that journals "<tag>.sequence" after a wait shorter than a
    // frame (so the next frame, on game time) and a tween shorter than a frame that journals "<tag>.tween" when it
    // completes, and then destroys its object if asked.
    void sequenceAndTween(Recorder& r, bool destroyWhenTweened = false) {
        r.StartSequence([](Recorder* self) -> Sequence {
            co_await WaitSeconds{0.001f};
            self->note("sequence");
        }(&r));
        Tween::moveY(r.transform(), 1.0f, 0.001f).onComplete([ref = Ref<Recorder>(r), destroyWhenTweened] {
            if (!ref) return;
            ref->note("tween");
            if (destroyWhenTweened) Destroy(ref->gameObject());
        });
    }
};

struct FrameCase {
    const char* name;
    std::function<void(World&)> build;
    int frames;
    Journal expected;
};

const std::vector<FrameCase> kCases = {
    {"AllPhasesInOneFrame",
     [](World& w) {
         Recorder& wall = w.object("wall");
         // The destroy is asked in the tween phase and done at the end of the frame.
         w.sequenceAndTween(w.triggerOverlapping(wall), true);
     },
     1,
     {"wall.Awake", "t.Awake", "frame 1",                     //
      "wall.FixedUpdate", "t.FixedUpdate",                    // fixed step, then its callbacks
      "wall.OnTriggerEnter", "t.OnTriggerEnter",              //
      "wall.Update", "t.Update", "t.sequence",                // sequences after every Update
      "wall.LateUpdate", "t.LateUpdate", "t.tween",           // tweens after every LateUpdate
      "t.OnDestroy"}},                                        // destruction last
    {"ADestroyAskedInATriggerCallbackEndsTheFrame",
     [](World& w) {
         Recorder& wall = w.object("wall");
         Recorder& t = w.triggerOverlapping(wall);
         t.onTrigger = [](Recorder&, Collider& other) { Destroy(other.gameObject()); };
     },
     2,
     {"wall.Awake", "t.Awake", "frame 1",                     //
      "wall.FixedUpdate", "t.FixedUpdate",                    //
      "wall.OnTriggerEnter", "t.OnTriggerEnter",              // the wall heard first, then was doomed
      "wall.Update", "t.Update", "wall.LateUpdate", "t.LateUpdate",  // the rest of the frame sees it
      "wall.OnDestroy", "frame 2",                            //
      "t.FixedUpdate", "t.Update", "t.LateUpdate"}},
    {"ASceneLoadAskedInUpdateComesAfterTheOldScenesDestruction",
     [](World& w) {
         SceneManager::registerScene("FrameOrderNext", [j = &w.journal](Scene& s) {
             s.createObject("next").addComponent<Recorder>(*j, "next");
         });
         Recorder& old = w.object("old");
         old.onUpdate = [asked = false](Recorder&) mutable {
             if (!asked) asked = SceneManager::loadScene("FrameOrderNext");
         };
     },
     2,
     {"old.Awake", "frame 1",                                 //
      "old.FixedUpdate", "old.Update", "old.LateUpdate",      // the frame ends as usual
      "old.OnDestroy", "next.Awake", "frame 2",               // then the old scene goes, then the new comes
      "next.FixedUpdate", "next.Update", "next.LateUpdate"}},
    {"TimeScaleZeroRunsInputAndUpdatesOnly",
     [](World& w) {
         w.scene.system<InputProbe>().journal = &w.journal;
         Recorder& r = w.object("r");
         w.sequenceAndTween(r);
         Time::timeScale = 0.0f;
         Input::queue({PointerEvent::Type::Down, Input::kMouse, {10, 10}});
     },
     2,
     {"r.Awake", "frame 1",                                   //
      "input", "r.Update", "r.LateUpdate", "frame 2",         // no fixed step, no wait ends, no tween
      "r.Update", "r.LateUpdate"}},
    {"ATreeWakesFromTheRootAndIsDestroyedFromTheLeaves",
     [](World& w) {
         GameObject* a = nullptr;
         {
             Scene::BuildScope scope(w.scene);
             a = &w.scene.createObject("a");
             GameObject& b = w.scene.createObject("b", &a->transform());
             GameObject& c = w.scene.createObject("c", &b.transform());
             // Added leaf first: the wake order follows the tree, not the calls.
             for (GameObject* go : {&c, &b, a}) go->addComponent<Recorder>(w.journal, go->name());
         }
         Destroy(*a);
     },
     1,
     {"a.Awake", "b.Awake", "c.Awake", "frame 1",             //
      "c.FixedUpdate", "b.FixedUpdate", "a.FixedUpdate",      // callbacks in the order added
      "c.Update", "b.Update", "a.Update",                     //
      "c.LateUpdate", "b.LateUpdate", "a.LateUpdate",         //
      "c.OnDestroy", "b.OnDestroy", "a.OnDestroy"}},
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class FrameOrder : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameOrder, TheJournalFollowsTheFrame) {
    const FrameCase& c = GetParam();
    Journal journal;  // outlives the engine, whose teardown still reports OnDestroy
    Engine engine;
    Input::reset();
    World world{engine, engine.scene(), journal};
    c.build(world);
    for (int f = 1; f <= c.frames; ++f) {
        journal.push_back("frame " + std::to_string(f));
        engine.frame(1.0f / 60.0f);
    }
    const Journal seen = journal;
    Time::timeScale = 1.0f;
    EXPECT_EQ(seen, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameOrder, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

}  // namespace
