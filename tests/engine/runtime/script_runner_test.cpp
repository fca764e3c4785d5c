// The script runner against a small menu scene, through the real input and event system.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/runtime/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/runtime/ScriptRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

using namespace eng;
using namespace eng::ui;

namespace {

// A button at `at` (reference px from the canvas centre, or from its corner when `anchor` is given).
Button& addButton(Scene& s, GameObject& parent, const std::string& name, glm::vec2 at, glm::vec2 anchor = {0.5f, 0.5f}) {
    // Anchor and pivot are the same point, so a corner anchor puts the button flush inside that
    // corner. With {0, 1} and no offset, the 120 px square has its centre 60 px from the left and
    // top edges, which is where the script's press 60 60 lands.
    auto& go = s.createObject(name, &parent.transform());
    auto& r = go.addComponent<RectTransform>();
    r.setAnchors(anchor, anchor);
    r.setPivot(anchor);
    r.setSizeDelta({120.0f, 120.0f});
    r.setAnchoredPosition(at);
    // The Image gives the button an area that can be hit. Cover, further down, has an Image and no
    // Button and still takes the tap.
    go.addComponent<Image>();
    return go.addComponent<Button>();
}

// "ScriptMenu": a coin counter with a button that adds to it, a hidden pause panel
// with its own button, a button covered by a panel, a corner button, a button
// that loads "ScriptGame" and one below the bottom of the screen.
void buildMenu(Scene& s) {
    // Each counting button adds its own power of ten, so the total shows which ones were hit and
    // how often: 12 is BtnCoins twice and BtnCorner once.
    auto& canvas = s.createObject("Canvas");
    canvas.addComponent<Canvas>();
    auto& coins = s.createObject("tCoins", &canvas.transform());
    coins.addComponent<RectTransform>().setAnchoredPosition({0.0f, 400.0f});
    auto& label = coins.addComponent<Text>("0");
    // The callbacks keep a Ref instead of a pointer, and add does nothing once the Ref gives null.
    Ref<Text> text(label);
    auto add = [text](int n) {
        // The label is the counter itself. Its text must stay a whole number, since std::stoi
        // throws on anything else.
        if (Text* t = text.get()) t->setText(std::to_string(std::stoi(t->text()) + n));
    };
    addButton(s, canvas, "BtnCoins", {-400.0f, 0.0f}).onClick.add([add] { add(1); });
    auto& pause = s.createObject("PauseScreen", &canvas.transform());
    addButton(s, pause, "BtnResume", {0.0f, 0.0f}).onClick.add([add] { add(100); });
    // Just the panel is switched off. BtnResume is inactive through its ancestor, which is the
    // case the runner's messages have to explain.
    pause.setActive(false);
    addButton(s, canvas, "BtnCovered", {400.0f, 0.0f}).onClick.add([add] { add(1000); });
    // Created after BtnCovered under the same parent and at the same position, so it lies on top.
    // Moving it above that button's line would uncover the button.
    auto& cover = s.createObject("Cover", &canvas.transform());
    cover.addComponent<RectTransform>().setAnchoredPosition({400.0f, 0.0f});
    cover.addComponent<Image>();
    addButton(s, canvas, "BtnCorner", {0.0f, 0.0f}, {0.0f, 1.0f}).onClick.add([add] { add(10); });
    addButton(s, canvas, "BtnPlay", {0.0f, -300.0f}).onClick.add([] { SceneManager::loadScene("ScriptGame"); });
    // 900 px below the centre of a 1080 px screen is 540 + 900 = 1440 px from the top, well past
    // the bottom edge.
    addButton(s, canvas, "BtnOffScreen", {0.0f, -900.0f}).onClick.add([add] { add(10000); });
}

struct ScriptTest : ::testing::Test {
    // The engine member is built before this body runs, so there is a scene manager state to load
    // into. The screen size is set before the menu loads, because the positions expected in the
    // tests rest on 1920x1080.
    ScriptTest() {
        Screen::width = 1920;
        Screen::height = 1080;
        SceneManager::registerScene("ScriptMenu", buildMenu);
        SceneManager::registerScene("ScriptGame", [](Scene& s) { s.createObject("GameManager"); });
        (void)SceneManager::loadNow("ScriptMenu");
    }
    // Screen is static, so its size would otherwise leak into the tests that follow.
    ~ScriptTest() override { Screen::reset(); }

    // The output streams are emptied for each run but the scene is kept, so coins add up over
    // several runs in one test. Without hooks, screenshot and profile lines fail.
    ScriptStatus run(const std::string& script, ScriptHooks hooks = {}) {
        out.str("");
        err.str("");
        ScriptRunner runner(engine, {.frameSeconds = 1.0f / 60.0f, .hooks = std::move(hooks)}, out, err);
        return runner.run(script, "menu.txt");
    }
    // Needs the menu to be the current scene: ScriptGame has no tCoins to find.
    [[nodiscard]] std::string coins() { return engine.scene().find("tCoins")->getComponent<Text>()->text(); }

    Engine engine;
    std::ostringstream out, err;
};

}  // namespace

TEST_F(ScriptTest, TapsReachTheButtonsAPlayerCanTapAndChecksPass) {
    // The two taps make 2 and the corner press adds 10, hence 12. The last line follows the tap on
    // BtnPlay with no wait between, so the scene load asked by that tap must be done before the
    // next command.
    const auto status = run(R"(# a player's first steps
tap BtnCoins
tap Canvas/BtnCoins        # by its ancestors' names too
press 60 60
release 60 60              # the corner button, in top-left pixels
expect-text tCoins 12
expect-inactive BtnResume
expect-active BtnCoins
expect-scene ScriptMenu
tap BtnPlay
expect-scene ScriptGame
)");
    EXPECT_EQ(status, ScriptStatus::Passed) << err.str();
    EXPECT_EQ(err.str(), "");
}

TEST_F(ScriptTest, AFailedExpectationNamesTheLineSaysWhatItFoundAndStops) {
    struct Case {
        const char* script;
        const char* message;
    };
    // Each script ends with a tap on BtnCoins after the failing line, and a coin gained from it
    // would show that the run had gone on.
    const Case cases[] = {
        {"tap BtnCoins\nexpect-text tCoins 5\ntap BtnCoins", "menu.txt:2: expect-text: found \"1\", expected \"5\""},
        {"frames 2\nexpect-active BtnResume\ntap BtnCoins",
         "menu.txt:2: expect-active: 'BtnResume' is inactive (hidden by its ancestor 'PauseScreen')"},
        {"expect-inactive BtnCoins\ntap BtnCoins", "menu.txt:1: expect-inactive: 'BtnCoins' is active"},
        {"expect-scene Game\ntap BtnCoins", "menu.txt:1: expect-scene: the scene is \"ScriptMenu\", expected \"Game\""},
        {"\n\ntap NoSuchButton\ntap BtnCoins", "menu.txt:3: tap: no object matches 'NoSuchButton'"},
        {"expect-text BtnCoins 0\ntap BtnCoins", "menu.txt:1: expect-text: 'BtnCoins' has no text"},
        {"screenshot shot.png\ntap BtnCoins", "menu.txt:1: screenshot: this build has no renderer"},
        {"profile\ntap BtnCoins", "menu.txt:1: profile: this build has no profile store"},
        // Taps that no player could make.
        {"tap BtnOffScreen\ntap BtnCoins",
         "menu.txt:1: tap: 'BtnOffScreen' has its centre at (960, 1440), off the 1920x1080 screen, so no player can tap it"},
        {"tap BtnCovered\ntap BtnCoins", "menu.txt:1: tap: 'BtnCovered' is covered at its centre by 'Cover', so no player"},
        {"tap PauseScreen/BtnResume\ntap BtnCoins",
         "menu.txt:1: tap: 'PauseScreen/BtnResume' is hidden by its ancestor 'PauseScreen', so no player"},
        {"tap tCoins\ntap BtnCoins", "menu.txt:1: tap: 'tCoins' has nothing at its centre that takes a tap"},
    };
    for (const auto& c : cases) {
        // Read afresh for each case, since the first case leaves one coin behind.
        const std::string before = coins();
        EXPECT_EQ(run(c.script), ScriptStatus::Failed) << c.script;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        // A script that opens with a tap on BtnCoins earns that one coin before it fails; the
        // others must leave the total alone.
        EXPECT_EQ(coins(), std::to_string(std::stoi(before) + (std::string(c.script).starts_with("tap BtnCoins") ? 1 : 0)))
            << "the run stops at the failed line: " << c.script;
    }
}

TEST_F(ScriptTest, ABadLineRejectsTheWholeScriptBeforeAnythingRuns) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Covers the command name, the number of arguments, the form and range of numbers, and
    // quoting. A nan is refused as not being a number, while -1 is a number and fails the range.
    const Case cases[] = {
        {"tapp BtnCoins", "unknown command 'tapp'"},
        {"wait", "wait takes 1 argument, not 0"},
        {"wait soon", "wait: 'soon' is not a number"},
        {"wait -1", "wait: seconds must be within"},
        {"wait nan", "wait: 'nan' is not a number"},
        {"frames 2.5", "frames: the count must be a whole number"},
        {"press 10", "press takes 2 arguments, not 1"},
        {"drag 0 0 10 10", "drag takes 5 arguments, not 4"},
        {"expect-text tCoins", "expect-text needs a path and a text"},
        {"expect-text tCoins \"open", "a quoted word is not closed"},
        {"print \"a\\q\"", "unknown escape"},
        {"profile now", "profile takes 0 arguments, not 1"},
    };
    for (const auto& c : cases) {
        const std::string before = coins();
        // The bad line comes third, after a valid tap. A runner that read and ran line by line
        // would add a coin first. The comment line counts towards the reported line number.
        EXPECT_EQ(run(std::string("tap BtnCoins\n# fine so far\n") + c.line + "\n"), ScriptStatus::Invalid) << c.line;
        EXPECT_NE(err.str().find(std::string("menu.txt:3: ") + c.message), std::string::npos) << err.str();
        EXPECT_EQ(coins(), before) << "nothing ran: " << c.line;
    }
}

TEST_F(ScriptTest, PointerCommandsUseTopLeftPixelsAndDragMovesEveryFrame) {
    // Takes one sample per frame in which the pointer is down, so the number of samples is the
    // number of held frames.
    struct Recorder : Behaviour {
        std::vector<glm::vec2> seen;
        void Update() override {
            if (Input::pointerHeld()) seen.push_back(Input::pointerPosition());
        }
    };
    auto& rec = engine.scene().createObject("recorder").addComponent<Recorder>();
    // 0.05 s at 60 frames a second is three moves. The 120 px are split into steps of 40: 880 at
    // the press, then 920, 960 and 1000.
    ASSERT_EQ(run("drag 100 200 100 80 0.05"), ScriptStatus::Passed) << err.str();
    // y from the top 200 -> 120 px above the bottom of a 1080 screen: 880, then up to 1000.
    ASSERT_EQ(rec.seen.size(), 4u) << "the press frame and three move frames";
    EXPECT_EQ(rec.seen.front(), glm::vec2(100.0f, 880.0f));
    EXPECT_EQ(rec.seen[1], glm::vec2(100.0f, 920.0f));
    EXPECT_EQ(rec.seen.back(), glm::vec2(100.0f, 1000.0f));
    EXPECT_FALSE(Input::pointerHeld()) << "released at the end";
}

TEST_F(ScriptTest, PrintQuotedTextsAndHooks) {
    std::vector<std::string> shots;
    ScriptHooks hooks;
    // A hook reports success with an empty string and failure with a message, which the runner
    // prints after the script name, line number and command.
    hooks.screenshot = [&](const std::string& f) {
        shots.push_back(f);
        return f == "bad.png" ? std::string("cannot write bad.png") : std::string();
    };
    hooks.profile = [](std::ostream& o) {
        o << "player_data {}\n";
        return std::string();
    };
    // Printing a hidden or missing object is not a failure, so the script passes with both in it.
    EXPECT_EQ(run("print tCoins\nprint PauseScreen\nprint Nowhere\nscreenshot \"menu one.png\"\nprofile", hooks),
              ScriptStatus::Passed)
        << err.str();
    // The tCoins centre is 400 px above the middle, 540 - 400 = 140 from the top, and its box is
    // 100 px square, hence 90 to 190. The profile hook writes to the same stream, so its line
    // comes in script order.
    EXPECT_EQ(out.str(),
              "tCoins: active, text \"0\", rect (910, 90)-(1010, 190)\n"
              "PauseScreen: inactive, rect (0, 0)-(1920, 1080)\n"
              "Nowhere: not found\n"
              "player_data {}\n");
    // The quotes keep the name with its space as one argument and are not part of it.
    EXPECT_EQ(shots, (std::vector<std::string>{"menu one.png"}));
    EXPECT_EQ(run("screenshot bad.png", hooks), ScriptStatus::Failed);
    EXPECT_NE(err.str().find("menu.txt:1: screenshot: cannot write bad.png"), std::string::npos) << err.str();
}
